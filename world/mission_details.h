// The mission the player chose, with its difficulty: what the battle and the rewards read.
#pragma once

#include <optional>
#include <string>

// The chosen mission as the mission screens hand it on; they grow its other fields.
struct MissionDetailsValue {
    std::string missionId;
    // 1 is normal; above 1 every enemy of the mission's battle is that many times stronger.
    float difficulty = 1;
};

// Main thread only.
class MissionDetails {
public:
    // The mission being played; none outside a mission.
    static inline std::optional<MissionDetailsValue> missionDetailsValue;
};
