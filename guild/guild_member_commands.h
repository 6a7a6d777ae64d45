// The hall's changes to other members: a defender put on a free post, and everyone's
// provisions contribution set back to 0. Each checks the actor's stored position in its own
// transaction, so an officer whose position changed meanwhile is held to the new one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "docdb/value.h"

// The post ("defender_player_{n}") whose "user_id" is `userId`, none when the member holds none.
std::optional<int> GuildDefenderPostOf(const docdb::Document& guild, const std::string& userId);

// The signed-in co-leader or leader puts `memberId`, a member of the same guild, on the first
// free defender post for GuildDefenderAssign::kCost of the guild's provisions: the post holds
// the member's "user_id", "stamina" 100 and "last_assigned" `when`, and "defenseless" goes
// back to 0, in one commit. Two officers at once never share a post: the second one's read
// sees the first one's member there. kPostField in the result names the post taken.
class GuildDefenderAssign : public Command {
public:
    static constexpr int kCost = 10000;
    static constexpr int kStamina = 100;
    static constexpr const char* kPostField = "post";

    GuildDefenderAssign(std::string guildId, std::string memberId, docdb::Timestamp::DateTime when,
                        std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildDefenderAssign; }
    std::vector<std::string> Reads() const override { return {memberPath_, guildPath_, actorPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string memberId_;
    std::string memberPath_;
    std::string actorPath_;
    docdb::Timestamp::DateTime when_;
};

// The signed-in leader sets "guild_data.provisions_contribution" back to 0 for each of
// `memberIds` that the guild still lists and whose record still names it (the ids the hall
// loaded; one who left since is passed over). kGuildCountField in the result: how many were
// above 0 and set back.
class GuildContributionReset : public Command {
public:
    GuildContributionReset(std::string guildId, std::vector<std::string> memberIds,
                           std::string actorId = FirebaseManager::OwnUserId());
    CommandKind Kind() const override { return CommandKind::GuildContributionReset; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

    std::vector<std::string> MemberIds() const;

private:
    std::string guildId_;
    std::string guildPath_;
    std::string actorId_;
    std::string actorPath_;
    // The others named, each once; the actor's own record is the actor's read.
    std::vector<std::string> memberIds_;
    bool resetsActor_ = false;
};

// Posting them from the hall, as of now. Main thread only.
struct GuildHallOperations {
    static void AssignDefender(const std::string& guildId, const std::string& memberId, CommandDone done);
    static void ResetContributions(const std::string& guildId, std::vector<std::string> memberIds, CommandDone done);
};
