// Where the guild keeps its documents, and the numbers its rules and list pages use.
#pragma once

struct GuildStore {
    static constexpr const char* kGuildsCollection = "guilds";
    static constexpr const char* kGuildDungeonsCollection = "guild_dungeons";
    static constexpr const char* kBattleEventsCollection = "battle_events";
    static constexpr const char* kVillageInvasionEvent = "village_invasion";
    // Below a dungeon or a battle event, one entry per guild or player.
    static constexpr const char* kLeaderboardCollection = "leaderboard";
    static constexpr int kGuildPageSize = 10;
    // The seats of a new guild, and of one that stores no "max_members".
    static constexpr int kGuildMaxMembers = 15;
    // "defenseless" above this puts a guild out of the war.
    static constexpr int kDefenselessLimit = 99;
    // How the guild list shows a restricted guild.
    static constexpr const char* kRestrictedNameFormat = "<color=red>(R)</color> {0}";
    static constexpr const char* kRestrictedDesc = "(Restricted)";
    static constexpr const char* kHiddenNumber = "?";
};
