// The rewards of each level, from content.
#pragma once

#include <optional>
#include <string>
#include <vector>

// battle/level_rewards.json: {"levels": [{"level", "gold", "rewards": [reward codes]}]}. The
// codes are resolved when a level is reached, once the catalogues are loaded. Read whole or
// not at all: a malformed entry fails the read with its reason (logged). Main thread only.
class LevelUpRewardCatalogue {
public:
    static constexpr const char* kReference = "battle/level_rewards.json";

    struct Level {
        int level = 0;
        int gold = 0;
        std::vector<std::string> codes;
    };

    // The levels, read on first use; none when they cannot be read.
    static const std::vector<Level>* Get();
    static std::optional<std::vector<Level>> Parse(const std::string& text, std::string& error);
    static void Reset();
};
