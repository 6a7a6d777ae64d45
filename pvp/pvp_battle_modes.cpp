// Who the opponent of a PvP battle stands for, and where a PvP battle comes from and goes to.
#include "pvp/pvp_battle_modes.h"

#include "backend/firebase_manager.h"
#include "battle/battle_mode_hooks.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/player_ai.h"
#include "battle/to_battle.h"
#include "data/resource_manager.h"
#include "shell/canvas_transition.h"
#include "hub/hub_navigation.h"
#include "shell/game_manager.h"
#include "ui/builder.h"
#include "pvp/canvas_arena.h"
#include "pvp/canvas_pvp_complete.h"
#include "pvp/canvas_pvp_timer.h"
#include "pvp/canvas_pvp_waiting.h"
#include "pvp/canvas_vs.h"
#include "pvp/live_pvp_system.h"
#include "pvp/live_pvp_turn_order.h"
#include "pvp/player_enemy_live.h"
#include "pvp/pvp_operations.h"
#include "world/village_screen.h"

namespace {
// The live match's record: the local player against the opponent's fighter, one stage.
MissionData LiveMatchMission() {
    MissionData mission;
    mission.name = "Live PvP";
    mission.battleType = BattleType::Misc;
    mission.battleData.mode = BattleMode::OnlinePvp;
    ResourceManager* resources = ResourceManager::Instance;
    AssetRef player = resources && resources->mainPlayer.IsSet() ? resources->mainPlayer : AssetRef{"objects/player/main"};
    mission.battleData.stages = {{-1, {Characters(player, WestMid), Characters(AssetRef{"objects/player/live_enemy"}, EastMid)}}};
    return mission;
}

// The one match controller lives beside the screens, not in the battle screen: a room is
// made and waited for while the village shows.
LivePvpSystem* EnsureLiveMatch() {
    if (LivePvpSystem::Instance) return LivePvpSystem::Instance;
    auto* object = engine::GameObject::Create("LivePvpSystem");
    engine::DontDestroyOnLoad(object);
    LivePvpSystem* match = object->AddComponent<LivePvpSystem>();
    match->useLobby = true;
    match->toBattle = object->AddComponent<ToBattle>();
    match->toBattle->msnData = LiveMatchMission();
    return match;
}

BattleModeHooks OfflineHooks() {
    BattleModeHooks h;
    // The arena's opponent is fought as an AI loaded from that player's document.
    h.placeFighter = [](BattleSetup&, Character& fighter) {
        if (auto* ai = dynamic_cast<PlayerAi*>(&fighter); ai && fighter.tag == "PlayerEnemyNPC")
            ai->userId = CanvasArena::GetAssignedOpponentId();
    };
    h.wayBack = [](HubNavigation& navigation) {
        if (navigation.villageScreen) navigation.villageScreen->gameObject()->SetActive(true);
        else navigation.ToggleVillageScreen();
        GameManager* manager = GameManager::Instance;
        if (manager && manager->canvasTransition) manager->canvasTransition->isEventDone = true;
    };
    return h;
}

BattleModeHooks OnlineHooks() {
    BattleModeHooks h;
    // A live match ends by the room's own signals (the fallen fighter's "death" among them) on
    // its own panel: the field emptying pays no mission and opens no mission result.
    h.result = BattleSystem::Result::None;
    h.reward = [](BattleSystem&, std::function<void()> written) { written(); };
    h.resultPanel = [](BattleSystem&) {};
    // The screen's Leave would drop the match without a word to the other side, which would
    // win only by silence and the leaver book nothing: a live match is left by Retreat.
    auto showLeave = [](bool shown) {
        BattleScreen* screen = HubNavigation::Instance ? HubNavigation::Instance->battleScreen : nullptr;
        if (screen && screen->btnLeave) screen->btnLeave->gameObject()->SetActive(shown);
    };
    h.stageStarted = [showLeave](BattleSystem&) { showLeave(false); };
    h.closed = [showLeave](BattleSystem&) { showLeave(true); };
    h.placeFighter = [](BattleSetup&, Character& fighter) {
        if (auto* live = dynamic_cast<PlayerEnemyLive*>(&fighter); live && LivePvpSystem::Instance) {
            live->userId = LivePvpSystem::Instance->enemyId;
            LivePvpSystem::Instance->opponent = live;
        }
    };
    // Leaving the app sends "run", whose end books this same room through the result panel:
    // whichever comes first counts the match, the other nothing.
    h.leftLoss = [] {
        LivePvpSystem* live = LivePvpSystem::Instance;
        FirebaseManager* access = FirebaseManager::Instance;
        if (!access) return;
        if (live && !live->roomId.empty()) PvpOperations(*access).BookLiveMatch(live->roomId, false, 0);
        else PvpOperations(*access).AddOnlinePvpLoss();
    };
    // A match found in the lobby leaves the village as it is, hidden behind the battle.
    h.wayIn = [](HubNavigation& navigation) {
        if (LivePvpSystem::Instance && LivePvpSystem::Instance->useLobby) {
            if (navigation.villageScreen) navigation.villageScreen->gameObject()->SetActive(false);
        } else {
            navigation.ToggleVillageScreen();
        }
    };
    return h;
}
}  // namespace

void RegisterPvpBattleModes() {
    BattleModeHooks::Register(BattleMode::OfflinePvp, OfflineHooks());
    BattleModeHooks::Register(BattleMode::OnlinePvp, OnlineHooks());
    // Every stage opens on the versus panel, which waits for the fighters to be in place.
    BattleModeHooks::RegisterScreenPart("CanvasVs", [](engine::GameObject& root, BattleScreen& screen) {
        namespace pal = ui::build::palette;
        auto* vs = ui::build::Panel(&root, "CanvasVs", {0, 0, 700, 220}, pal::kPanel);
        ui::build::Label(vs, "Text", {0, 0, 660, 160}, "VS", 110)->color = pal::kGold;
        CanvasVs* panel = vs->AddComponent<CanvasVs>();
        screen.canvasVs = panel;
        screen.showVersus = [panel] { panel->Show(); };
        vs->SetActive(false);
    });
    // The turn order strip of a live match, shown by the set-up only in one.
    BattleModeHooks::RegisterScreenPart("CanvasTurnOrder", [](engine::GameObject& root, BattleScreen&) {
        LivePvpTurnOrder* strip = LivePvpTurnOrder::Build(&root);
        strip->gameObject()->SetActive(false);
        LivePvpSystem* match = EnsureLiveMatch();
        match->turnOrder = strip;
        match->canvasTurnOrder = strip->gameObject();
    });
    // The live turn's timer and the waiting overlay sit at the top, clear of the command menu
    // along the bottom; both hidden until a live match shows them.
    BattleModeHooks::RegisterScreenPart("CanvasPvpTimer", [](engine::GameObject& root, BattleScreen& screen) {
        screen.canvasPvpTimer = CanvasPvpTimer::Build(&root);
        screen.hiddenWhenShown.push_back(screen.canvasPvpTimer->gameObject());
    });
    BattleModeHooks::RegisterScreenPart("CanvasPvpWaiting", [](engine::GameObject& root, BattleScreen& screen) {
        screen.canvasPvpWaiting = CanvasPvpWaiting::Build(&root);
        screen.hiddenWhenShown.push_back(screen.canvasPvpWaiting->gameObject());
    });
    BattleModeHooks::RegisterScreenPart("CanvasPvpComplete", [](engine::GameObject& root, BattleScreen& screen) {
        screen.canvasPvpComplete = CanvasPvpComplete::Create(&root);
        screen.resultPanels.push_back(screen.canvasPvpComplete->gameObject());
        screen.hiddenWhenShown.push_back(screen.canvasPvpComplete->gameObject());
    });
}
