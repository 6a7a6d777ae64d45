// The versus intro's preparation and its wait.
#include "pvp/canvas_vs.h"

#include "battle/atb_system.h"
#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_speed.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "pvp/live_pvp_system.h"
#include "pvp/live_pvp_turn_order.h"
#include "shell/game_manager.h"

namespace {
bool EnemyOnField() { return SpawnSystem::Instance && SpawnSystem::Instance->GetEnemyCount() > 0; }
}  // namespace

void CanvasVs::Show() {
    gameObject()->SetActive(true);
    StopAllRoutines();
    turnOrderReady_ = false;
    if (BattleQuestions::IsOnlinePvp()) SetupLiveTurnOrder();
    if (SpawnSystem::Instance) {
        for (Character* fighter : SpawnSystem::Instance->characters) {
            if (auto* player = dynamic_cast<Player*>(fighter); player && player->IsPlayerLike())
                player->ShowSpeechBubble();
        }
    }
    StartAllAtbMeters();
}

void CanvasVs::StartAllAtbMeters() { StartRoutine(WaitForEnemiesThenStart()); }

bool CanvasVs::SetupLiveTurnOrder() {
    if (turnOrderReady_) return true;
    LivePvpSystem* pvp = LivePvpSystem::Instance;
    Player* local = Player::Instance;
    auto* opponent = pvp ? dynamic_cast<Player*>(pvp->opponent) : nullptr;
    if (!local || !opponent) return false;
    turnOrderReady_ = true;
    LivePvpTurnOrder::PrepareAgility(*local, *opponent, pvp->isHost);
    if (!pvp->turnOrder) {
        engine::DebugLog::Warning("versus intro: the live match has no turn order strip");
        return true;
    }
    pvp->turnOrder->SetTurnOrder({local, opponent}, pvp->isHost ? 0 : 1);
    return true;
}

engine::Routine CanvasVs::WaitForEnemiesThenStart() {
    waiting_ = true;
    const bool live = BattleQuestions::IsOnlinePvp();
    if (GameManager::Instance) GameManager::Instance->ShowLoadingNoDarkBg(kWaitingText);
    const double until = engine::Time::realtimeSinceStartup() + (live ? kLiveEnemyWaitSeconds : kEnemyWaitSeconds);
    while (!EnemyOnField()) {
        if (engine::Time::realtimeSinceStartup() > until) {
            engine::DebugLog::Error("versus intro: no enemy reached the field");
            break;
        }
        co_await engine::NextFrame{};
    }
    waiting_ = false;
    BattleSystem* battle = BattleSystem::Instance;
    if (!EnemyOnField()) {
        // No match can be played without the opponent: the room is closed as an abort.
        if (live && LivePvpSystem::Instance) LivePvpSystem::Instance->ShowSomethingWentWrong();
    } else if (live) {
        // The opponent may have come after the intro began; its turn order is made now.
        SetupLiveTurnOrder();
        if (LivePvpSystem::Instance) LivePvpSystem::Instance->SendCanvasVsFinishSignal(Player::Instance);
    } else if (battle && battle->atbSystem) {
        battle->atbSystem->StartAllAtbMeters();
    }
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    // Offered where the control allows it; it hides itself in a live match.
    if (battle && battle->canvasBattleSpeed && EnemyOnField()) battle->canvasBattleSpeed->Show(true);
    // Last: hiding the panel ends this routine.
    gameObject()->SetActive(false);
}
