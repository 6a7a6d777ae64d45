// Settlement buffs of the guild buildings.
#include "guild/guild_status.h"

#include <array>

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
