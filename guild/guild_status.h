// The current player's guild as the guild screens last saw it, and the settlement buff rule.
#pragma once

#include <string>
#include <string_view>

#include "data/guild_position.h"

// The guild screens set both when the player's guild is known and empty them when the player
// leaves; the access layer reads them for the guild's share of war points and dungeon kills.
// Main thread only.
struct GuildStatus {
    // Empty when the player has no guild.
    static inline std::string GuildId;
    static inline std::string GuildName;
    // Read from the own record's "guild_data.position" each time the guild screen loads it.
    static inline GuildPosition position = GuildPosition::Member;
    // The guild's "is_restricted" as last loaded.
    static inline bool isRestricted = false;
    // Set once the announcement went to the guild menu since the start; cleared when a new
    // one is posted, so the next load shows it.
    static inline bool isAnnouncementShown = false;

    // The bonus a settlement building of that level gives in battle: "ramen" 0.2, "temple"
    // 0.08, "training_hall" 0.1 and "armory" 0.2 per level; 0 for any other building.
    static float GetSettlementBuff(std::string_view building, int level);
    // A building's top level; upgrades stop there.
    static constexpr int kMaxSettlementLevel = 5;
    // The war fund that raises a building to `level`: 2000 for the first, then 750 more for
    // each one after, up to 5000.
    static int GetSettlementUpgradeCost(int level);
};
