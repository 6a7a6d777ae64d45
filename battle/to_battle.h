// Starts the battle of one mission with a single call: dialogue, transition, battle.
#pragma once

#include <functional>
#include <optional>

#include "engine/game_object.h"
#include "world/mission_data.h"

// Each call works on its own copy of `msnData`, which becomes the controller's mission; the
// authored mission is never changed by the battle. Main thread only.
class ToBattle : public engine::Behaviour {
public:
    static constexpr double kSlideSeconds = 0.75;
    static constexpr double kHoldSeconds = 2;

    // The mission to start, authored on the component or set by its owner before the call.
    MissionData msnData;

    // Returns at once; the battle begins after the opening dialogue (if any) and the covering
    // transition.
    void StartInstantBattle();

    // The one way into a battle's screen: the transition covers the screen, `covered` starts
    // the battle behind it, and the versus panel opens as it lifts. `begin` runs as the
    // transition starts. Without a transition all three run at once.
    static void BehindTransition(std::function<void()> covered, std::function<void()> begin = {});

private:
    static void GoToBattle(const MissionData& copy);
};
