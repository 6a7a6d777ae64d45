// Starts the battle of one mission with a single call: dialogue, transition, battle.
#pragma once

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

private:
    static void GoToBattle(const MissionData& copy);
};
