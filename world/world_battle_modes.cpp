// What a mission, an expedition and the ninja tower do at the steps of a battle.
#include "world/world_battle_modes.h"

#include <string>
#include <utility>

#include "battle/battle_mode_hooks.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/canvas_battle_info.h"
#include "battle/enemy_stat_scaler.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "economy/ad_manager.h"
#include "hub/hub_navigation.h"
#include "shell/game_manager.h"
#include "world/canvas_dialogue.h"
#include "world/canvas_expedition.h"
#include "world/canvas_expedition_reward.h"
#include "world/canvas_mission_complete.h"
#include "world/mission_details.h"

namespace {
// Fills a set of callbacks for each of three battle modes and registers them, so the battle can
// run a mode's own steps at fixed points. Mission hooks share static state with other screens: the
// chosen mission's details are read for scaling and cleared on closing, and the gold total is paid
// out on leaving. The registration function also adds the result panels to the battle screen, and
// the hooks that use those panels check that they exist.
BattleModeHooks MissionHooks() {
    BattleModeHooks h;
    h.opened = [](BattleSystem& system) {
        if (AdManager::Instance) {
            AdManager::Instance->StartRoutine(AdManager::Instance->CreateRewardAdRequest(
                system.rewardIdMissionComplete, &CanvasMissionComplete::DoubleXpAndGold));
        }
    };
    // Clears the shared details so that a later battle is not scaled by this mission's difficulty.
    h.closed = [](BattleSystem&) {
        MissionDetails::missionDetailsValue.reset();
    };
    // Without mission details the context keeps the difficulty it came with.
    h.scaleEnemies = [](EnemyScalingContext& context) {
        if (MissionDetails::missionDetailsValue) context.difficulty = MissionDetails::missionDetailsValue->difficulty;
    };
    // A mission's closing lines come before its result.
    h.closing = [](BattleSystem& system, std::function<void()> then) {
        const auto& mission = system.state().mission;
        const bool closing = mission && mission->dialogue && !mission->dialogue->postDialogues.empty();
        // The battle goes on only through the continuation, so it has to run on both paths: at
        // once when there is nothing to show, otherwise by being handed to the dialogue.
        if (!closing || !CanvasDialogue::Instance) return then();
        CanvasDialogue::Instance->Show(*mission->dialogue, false, std::move(then));
    };
    h.result = BattleSystem::Result::Mission;
    h.resultPanel = [](BattleSystem& system) {
        BattleScreen* screen = HubNavigation::Instance ? HubNavigation::Instance->battleScreen : nullptr;
        if (!screen || !screen->canvasMissionComplete) return;
        // A battle started without a mission still ends on the result, with nothing to grant.
        screen->canvasMissionComplete->SetData(system.state().mission.value_or(MissionData{}));
        screen->canvasMissionComplete->Show();
    };
    h.opening = [](const MissionData& mission, std::function<void()> go) {
        // Follows the same rule as the closing lines: go is either called here or passed on to the
        // dialogue.
        if (!mission.dialogue || !CanvasDialogue::Instance) return go();
        CanvasDialogue::Instance->Show(*mission.dialogue, true, std::move(go));
    };
    h.wayIn = [](HubNavigation& navigation) { navigation.ToggleVillageScreen(); };
    h.leaving = [] {
        if (CanvasMissionComplete::totalGoldReward > 0) {
            // The total is set to zero as it is read, so it cannot be paid twice. With 120
            // pending, the first call takes 120 and leaves 0, and a second call fails the check
            // above.
            const int gold = std::exchange(CanvasMissionComplete::totalGoldReward, 0);
            if (CanvasFunds::Instance) CanvasFunds::Instance->AddGold(gold);
        }
    };
    h.wayBack = [](HubNavigation& navigation) { navigation.ToggleVillageScreen(); };
    return h;
}

BattleModeHooks ExpeditionHooks() {
    BattleModeHooks h;
    h.stageStarted = [](BattleSystem& system) {
        // Taken from the stage being set up, so a stage set up again does not count twice.
        if (system.canvasBattleInfo) {
            // On stage 2 of 5 this reads "Area: 2/5".
            system.canvasBattleInfo->SetInfo(
                TextFormat::Format("Area: {0}/{1}", system.state().ExpeditionStage(), CanvasExpedition::stages));
        }
    };
    h.stageWon = [](BattleSystem& system, bool next) {
        if (system.canvasExpeditionReward) system.canvasExpeditionReward->ShowRewards(next);
    };
    h.result = BattleSystem::Result::Expedition;
    // The reward panel is already open.
    h.resultPanel = [](BattleSystem&) {
        // With no save loaded the name stays empty. This hook opens nothing and only posts the
        // chat message.
        const SaveManager* saves = SaveManager::Instance;
        const std::string name = saves && saves->data ? saves->data->name : "";
        if (GameManager::Instance)
            GameManager::Instance->PostSystemChatMessage(name + " returned from an expedition and completed all stages!");
    };
    return h;
}

// The tower sets just its way back, to the tower's own screen where a mission returns to the
// village; its other hooks keep their defaults.
BattleModeHooks TowerHooks() {
    BattleModeHooks h;
    h.wayBack = [](HubNavigation& navigation) { navigation.ShowNinjaTowerScreen(); };
    return h;
}
}  // namespace

// Hooks are keyed by battle mode and screen parts by name. This has to run before a battle of
// these modes is set up, or its hooks and panels are not there to be found.
void RegisterWorldBattleModes() {
    BattleModeHooks::Register(BattleMode::Mission, MissionHooks());
    BattleModeHooks::Register(BattleMode::Expedition, ExpeditionHooks());
    BattleModeHooks::Register(BattleMode::NinjaTower, TowerHooks());
    // Its way out is Continue, which grants the rewards and goes back to the village.
    BattleModeHooks::RegisterScreenPart("CanvasMissionComplete", [](engine::GameObject& root, BattleScreen& screen) {
        // Kept on the battle screen, where the mission's result hook looks for it.
        screen.canvasMissionComplete = CanvasMissionComplete::Create(&root);
        screen.resultPanels.push_back(screen.canvasMissionComplete->gameObject());
    });
    // The expedition's reward choice after each of its stages, and its result.
    BattleModeHooks::RegisterScreenPart("CanvasExpeditionReward", [](engine::GameObject& root, BattleScreen& screen) {
        // This panel is stored on the battle system, because the stage-won hook receives only the
        // system; without one there is nowhere to keep it, so none is created.
        if (!screen.battleSystem) return;
        screen.battleSystem->canvasExpeditionReward = CanvasExpeditionReward::Create(&root);
        screen.resultPanels.push_back(screen.battleSystem->canvasExpeditionReward->gameObject());
    });
}
