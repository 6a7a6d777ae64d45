// Instant battles from missions.
#include "battle/to_battle.h"

#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "hub/hub_navigation.h"
#include "pvp/live_pvp_system.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "world/canvas_dialogue.h"
#include "world/village_screen.h"

void ToBattle::StartInstantBattle() {
    MissionData copy = msnData;
    BattleSystem::missionData = copy;
    if (!copy.dialogue || !CanvasDialogue::Instance) return GoToBattle(copy);
    CanvasDialogue::Instance->Show(*copy.dialogue, true, [copy] { GoToBattle(copy); });
}

void ToBattle::GoToBattle(const MissionData& copy) {
    GameManager* manager = GameManager::Instance;
    if (!manager) return;
    BattleData record = copy.battleData;
    auto covered = [record] {
        HubNavigation* m = HubNavigation::Instance;
        if (!m) return;
        const bool lobby = record.Is(BattleMode::OnlinePvp) && LivePvpSystem::Instance && LivePvpSystem::Instance->useLobby;
        if (lobby) {
            if (m->villageScreen) m->villageScreen->gameObject()->SetActive(false);
        } else {
            m->ToggleVillageScreen();
        }
        m->StartBattle(record);
    };
    BehindTransition(std::move(covered));
}

void ToBattle::BehindTransition(std::function<void()> covered, std::function<void()> begin) {
    auto opened = [] {
        if (HubNavigation::Instance && HubNavigation::Instance->battleScreen)
            HubNavigation::Instance->battleScreen->ShowCanvasVs();
    };
    GameManager* manager = GameManager::Instance;
    if (manager && manager->canvasTransition) {
        manager->canvasTransition->ShowAndWaitForEvent(std::move(covered), std::move(begin), opened, kSlideSeconds,
                                                       kHoldSeconds);
        return;
    }
    if (begin) begin();
    covered();
    opened();
}
