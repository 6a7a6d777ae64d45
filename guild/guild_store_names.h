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

    // One document per guild name taken, named by the name's bytes in hexadecimal, so that a
    // transaction can read whether a name is free: a query cannot be part of one.
    static constexpr const char* kGuildNamesCollection = "guild_names";
    // The salted hash of a guild's passcode, beside the guild rather than in it: every signed-in
    // player reads guild documents, nobody reads these.
    static constexpr const char* kGuildSecretsCollection = "guild_secrets";
    static constexpr const char* kPasscodeHashField = "passcode_hash";
    // Guesses are checked inside a join's transaction, so the count stays well below an
    // account password's.
    static constexpr int kPasscodeIterations = 20000;

    static constexpr int kFoundingTokens = 1000;
    static constexpr int kFoundingLevel = 40;
    static constexpr int kRejoinHours = 48;
    // Other players read these, so they are plain text of a bounded length (in characters).
    static constexpr int kMinNameLength = 4;
    static constexpr int kMaxNameLength = 20;
    static constexpr int kMaxDescriptionLength = 200;
    static constexpr int kMaxAnnouncementLength = 300;
};
