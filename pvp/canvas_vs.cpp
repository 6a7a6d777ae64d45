// The versus intro's wait.
#include "pvp/canvas_vs.h"

#include "battle/atb_system.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_speed.h"
#include "battle/spawn_system.h"
#include "engine/debug_log.h"
#include "engine/time.h"
#include "shell/game_manager.h"

void CanvasVs::Show() {
    gameObject()->SetActive(true);
    StopAllRoutines();
    StartRoutine(WaitForEnemies());
}

engine::Routine CanvasVs::WaitForEnemies() {
    waiting_ = true;
    if (GameManager::Instance) GameManager::Instance->ShowLoading(kWaitingText);
    const double until = engine::Time::realtimeSinceStartup() + kEnemyWaitSeconds;
    while (!(SpawnSystem::Instance && SpawnSystem::Instance->GetEnemyCount() > 0)) {
        if (engine::Time::realtimeSinceStartup() > until) {
            engine::DebugLog::Error("versus intro: no enemy reached the field");
            break;
        }
        co_await engine::NextFrame{};
    }
    waiting_ = false;
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    // The stage begins: the meters run and the speed control is offered.
    if (BattleSystem* battle = BattleSystem::Instance; battle && SpawnSystem::Instance && SpawnSystem::Instance->GetEnemyCount() > 0) {
        if (battle->atbSystem) battle->atbSystem->StartAllAtbMeters();
        if (battle->canvasBattleSpeed) battle->canvasBattleSpeed->Show(true);
    }
    gameObject()->SetActive(false);
}
