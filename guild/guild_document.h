// The guild document and the member's guild fields of a user document as the guild screens
// read them: one reader each, so every screen counts a missing field the same way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/guild_position.h"
#include "docdb/value.h"

// "guilds"/{guild id}. Texts come from other players and are shown as they are stored;
// numbers are read with a numeric conversion, a missing one as 0.
struct GuildDocument {
    using DateTime = docdb::Timestamp::DateTime;

    std::string guildId;
    std::string name;
    std::string desc;
    std::string passcode;
    bool isPrivate = false;
    bool isRestricted = false;
    std::string icon;
    std::string leader;
    std::vector<std::string> members;
    int maxMembers = 15;
    std::int64_t points = 0;
    std::int64_t provisions = 0;
    std::int64_t warfund = 0;
    std::optional<std::string> announcement;
    int warSeason = 0;
    bool isEliminated = false;
    // Oldest first; empty when the field is missing.
    std::vector<std::string> activities;

    static GuildDocument Read(const docdb::Document& stored);
};

// "users"/{user id}: "guild" and "guild_data" (and the refill time kept in "metadata").
struct GuildMemberData {
    using DateTime = docdb::Timestamp::DateTime;

    // Empty for a player without a guild (the field empty or absent).
    std::string guildId;
    // A stored number outside the enumeration counts as Member.
    GuildPosition position = GuildPosition::Member;
    std::int64_t provisions = 0;
    // None while the record has none (the bar writes the full stock then).
    std::optional<std::int64_t> onigiri;
    std::int64_t provisionsContribution = 0;
    std::int64_t dailyContribution = 0;
    std::optional<DateTime> lastDateContributed;
    std::optional<DateTime> lastDateGuildLeave;
    std::optional<DateTime> lastOnline;
    std::int64_t warPoints = 0;
    int warSeason = 0;
    std::int64_t crystal = 0;
    // "metadata.last_onigiri_refresh": when the NEXT refill is due.
    std::optional<DateTime> nextOnigiriRefill;

    static GuildMemberData Read(const docdb::Document& user);
};
