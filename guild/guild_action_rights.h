// What each guild action asks of the acting member's position, and what a member without it
// is told.
#pragma once

#include <optional>
#include <string_view>

#include "data/guild_position.h"

enum class GuildAction {
    Donate,
    RecruitTeammate,
    ViewMembersAndLog,
    PostAnnouncement,
    OpenMarket,
    UpgradeSettlement,
    RemoveDeletedCharacter,
    Kick,
    EditInfo,
    AssignDefender,
    RelieveDefender,
    ChangePosition,
    ResetContributions,
};

namespace guild_refusal {
inline constexpr const char* kElderOrHigher = "You must be Elder or higher rank to perform this action.";
inline constexpr const char* kCoLeaderOrHigher = "You must be Co-Leader or higher rank to perform this action.";
inline constexpr const char* kOnlyLeader = "Only leader can perform this action.";
inline constexpr const char* kKickPrivilege = "You don't have enough privilege to kick this user.";
inline constexpr const char* kKickRanked =
    "This character has rank on this guild. Player must be demoted to 'Member' before he can be kicked.";
inline constexpr const char* kNoNewLeader = "You cannot assign a new leader for the guild.";
inline constexpr const char* kLeaderAlone = "You must kick all other members before you can leave your own guild.";
inline constexpr const char* kKickDefender = "Unable to kick. This member is currently assigned as a defender.";
// The leader's own position: setting it down would leave the guild without one.
inline constexpr const char* kLeaderKeepsLead = "The leader's position cannot be changed.";
inline constexpr const char* kNoGuildProvisions = "Insufficient guild provisions.";
inline constexpr const char* kDefendersFull = "Defenders full";
// Member name + this.
inline constexpr const char* kAlreadyDefenderTail = " was already assigned as a defender.";
}  // namespace guild_refusal

struct GuildActionRight {
    GuildAction action;
    GuildPosition required;
    // Empty for an action any member may take.
    std::string_view refusal;
};

struct GuildActionRights {
    static constexpr GuildActionRight kTable[] = {
        {GuildAction::Donate, GuildPosition::Member, {}},
        {GuildAction::RecruitTeammate, GuildPosition::Member, {}},
        {GuildAction::ViewMembersAndLog, GuildPosition::Member, {}},
        {GuildAction::PostAnnouncement, GuildPosition::Elder, guild_refusal::kElderOrHigher},
        {GuildAction::OpenMarket, GuildPosition::Elder, guild_refusal::kElderOrHigher},
        {GuildAction::UpgradeSettlement, GuildPosition::Elder, guild_refusal::kElderOrHigher},
        {GuildAction::RemoveDeletedCharacter, GuildPosition::Elder, guild_refusal::kElderOrHigher},
        {GuildAction::Kick, GuildPosition::Elder, guild_refusal::kElderOrHigher},
        {GuildAction::EditInfo, GuildPosition::CoLeader, guild_refusal::kCoLeaderOrHigher},
        {GuildAction::AssignDefender, GuildPosition::CoLeader, guild_refusal::kCoLeaderOrHigher},
        {GuildAction::RelieveDefender, GuildPosition::CoLeader, guild_refusal::kCoLeaderOrHigher},
        {GuildAction::ChangePosition, GuildPosition::Leader, guild_refusal::kOnlyLeader},
        {GuildAction::ResetContributions, GuildPosition::Leader, guild_refusal::kOnlyLeader},
    };

    static constexpr const GuildActionRight& Of(GuildAction action) {
        for (const GuildActionRight& row : kTable) {
            if (row.action == action) return row;
        }
        return kTable[0];
    }
    // A position number outside the enumeration grants no right above a member's.
    static constexpr bool May(GuildAction action, GuildPosition actor) {
        const int held = static_cast<int>(actor);
        const int rank = held >= 0 && held <= static_cast<int>(GuildPosition::Leader) ? held : 0;
        return rank >= static_cast<int>(Of(action).required);
    }
    // What the member is told, none when the position is enough.
    static constexpr std::optional<std::string_view> Refusal(GuildAction action, GuildPosition actor) {
        if (May(action, actor)) return std::nullopt;
        return Of(action).refusal;
    }
    // The kick's own rule beyond the Elder right: the target below the actor, and a member.
    static constexpr std::optional<std::string_view> KickRefusal(GuildPosition actor, GuildPosition target) {
        if (!May(GuildAction::Kick, actor)) return guild_refusal::kElderOrHigher;
        if (static_cast<int>(target) >= static_cast<int>(actor)) return guild_refusal::kKickPrivilege;
        if (target != GuildPosition::Member) return guild_refusal::kKickRanked;
        return std::nullopt;
    }
};
