// A member's position in a guild; guild documents store its number.
#pragma once

#include <string_view>

enum class GuildPosition : int { Member = 0, Elite = 1, Elder = 2, CoLeader = 3, Leader = 4 };

// The position's name; the empty text for a number that names no position.
constexpr std::string_view ToString(GuildPosition position) {
    switch (position) {
        case GuildPosition::Member: return "Member";
        case GuildPosition::Elite: return "Elite";
        case GuildPosition::Elder: return "Elder";
        case GuildPosition::CoLeader: return "CoLeader";
        case GuildPosition::Leader: return "Leader";
    }
    return {};
}
