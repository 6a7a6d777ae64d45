// The guild's activity lines as members read them in the log, one builder per event, and the
// separator that keeps equal lines of a dungeon log apart.
#pragma once

#include <string>
#include <string_view>

#include "data/guild_position.h"
#include "docdb/value.h"

// Every text from another player (a member's or a guild's name) goes in as plain text cut to
// kMaxName: a name holding a tag of its own would colour, or hide, the rest of the line for
// everyone who reads the log. The builders are pure, so a command's plan can make its line.
struct GuildActivityLines {
    using DateTime = docdb::Timestamp::DateTime;

    static constexpr std::string_view kDateColor = "#F8FF92";
    static constexpr std::size_t kMaxName = 40;
    // Lines shown as the count's denominator; a log holding more is cleared.
    static constexpr int kLimit = 150;
    static constexpr std::string_view kSeparator = "|@|";
    static constexpr int kKeyLength = 4;

    // The name as plain text: tag brackets dropped, cut to kMaxName characters.
    static std::string Plain(std::string_view name);
    // `name` (made plain) in the colour of `position`.
    static std::string Member(GuildPosition position, std::string_view name);
    // "<color=#F8FF92>[(UTC+0) {time}]</color> ".
    static std::string Prefix(DateTime when);

    static std::string Joined(DateTime when, std::string_view name);
    static std::string Left(DateTime when, GuildPosition position, std::string_view name);
    static std::string Kicked(DateTime when, GuildPosition actor, std::string_view actorName, GuildPosition kicked,
                              std::string_view kickedName);
    static std::string Donated(DateTime when, GuildPosition position, std::string_view name, int amount);
    static std::string SoldProvisions(DateTime when, GuildPosition position, std::string_view name, int provisions,
                                      int warfund, int rate);
    static std::string PositionChanged(DateTime when, GuildPosition actor, std::string_view actorName,
                                       GuildPosition newPosition, std::string_view memberName);
    static std::string DefenderAssigned(DateTime when, GuildPosition actor, std::string_view actorName,
                                        GuildPosition defender, std::string_view defenderName);
    static std::string BanditsDefeated(DateTime when, GuildPosition position, std::string_view name);
    static std::string BanditsAppeared(DateTime when);
    static std::string BanditsStole(DateTime when, int amount);
    static std::string LogCleared();
    static std::string DefenderRelieved(DateTime when, GuildPosition actor, std::string_view actorName,
                                        GuildPosition defender, std::string_view defenderName);
    static std::string GuildAttacked(DateTime when, std::string_view attackerGuild);

    // `line` + "|@|" + `key`, for a log whose equal lines must all be kept.
    static std::string Distinct(std::string_view line, std::string_view key);
    // Distinct with a fresh random key of kKeyLength letters and digits.
    static std::string Distinct(std::string_view line);
    // What a reader shows of a stored line: the part before the first "|@|".
    static std::string_view Shown(std::string_view stored);
};
