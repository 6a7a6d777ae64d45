// The current player's guild as the guild screens last saw it: its id and its name.
#pragma once

#include <string>

// The guild screens set both when the player's guild is known and empty them when the player
// leaves; the access layer reads them for the guild's share of war points and dungeon kills.
// Main thread only.
struct GuildStatus {
    // Empty when the player has no guild.
    static inline std::string GuildId;
    static inline std::string GuildName;
};
