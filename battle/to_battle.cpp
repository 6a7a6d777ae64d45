// Instant battles from missions.
#include "battle/to_battle.h"

#include "battle/battle_mode_hooks.h"
#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "hub/hub_navigation.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"

// Takes a mission into battle: registers it, plays the mode's opening if there is one, then starts
// the battle behind the canvas transition and shows the versus canvas.
void ToBattle::StartInstantBattle() {
    MissionData copy = msnData;
    BattleSystem::SetMission(copy);
    auto opening = BattleModeHooks::For(copy.battleData.mode).opening;
    if (!opening) return GoToBattle(copy);
    // The mission is captured by value, so the continuation does not depend on this object or its
    // msnData.
    opening(copy, [copy] { GoToBattle(copy); });
}

void ToBattle::GoToBattle(const MissionData& copy) {
    GameManager* manager = GameManager::Instance;
    if (!manager) return;
    BattleData record = copy.battleData;
    auto covered = [record] {
        HubNavigation* m = HubNavigation::Instance;
        if (!m) return;
        // The mode's way in runs before StartBattle, on the same navigation object.
        if (auto wayIn = BattleModeHooks::For(record.mode).wayIn) wayIn(*m);
        m->StartBattle(record);
    };
    BehindTransition(std::move(covered));
}

// begin may be empty, but covered must be callable.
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
    // Without a transition the three steps run at once, in order, before this returns.
    if (begin) begin();
    covered();
    opened();
}
