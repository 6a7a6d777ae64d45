// Settlement buffs of the guild buildings.
#include "guild/guild_status.h"

#include <algorithm>
#include <array>
#include <cmath>

// Computes a settlement building's battle bonus and its upgrade price from the level alone,
// without touching the guild state.
float GuildStatus::GetSettlementBuff(std::string_view building, int level) {
    struct Entry {
        std::string_view building;
        float perLevel;
    };
    static constexpr std::array kEntries{Entry{"ramen", 0.2f}, Entry{"temple", 0.08f}, Entry{"training_hall", 0.1f},
                                         Entry{"armory", 0.2f}};
    for (const Entry& e : kEntries) {
        if (e.building == building) return e.perLevel * static_cast<float>(level);
    }
    return 0;
}

int GuildStatus::GetSettlementUpgradeCost(int level) {
    // Level 3 gives a step of 0.5 and costs 3500; the clamp holds levels below 1 at 2000.
    const float step = std::clamp(static_cast<float>(level - 1) * 0.25f, 0.0f, 1.0f);
    return static_cast<int>(std::ceil(2000.0f + 3000.0f * step));
}
