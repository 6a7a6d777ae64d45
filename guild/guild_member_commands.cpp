/*
 * Decides, from documents already read, whether a guild officer may put a member on a defender
 * post or zero contributions, and which writes carry that out. A command lists its document paths
 * in Reads, and Plan gets the snapshots back in that same order, so the two must change together.
 * Plan itself writes nothing: it returns a refusal, a failed outcome or a CommandChange holding
 * the writes and a result. The two static functions at the end wrap a command in a shared pointer
 * and post it through CommandPath.
 */
#include "guild/guild_member_commands.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "data/guild_position.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_operations.h"
#include "guild/guild_store_names.h"

namespace {

// Posts are numbered from 0, so the fields looked at are "defender_player_0" to
// "defender_player_2".
constexpr int kPosts = 3;

// An id that is no document id gives an empty path instead of one that points somewhere else.
std::string PathOf(const char* collection, const std::string& id) {
    return FirebaseManager::IsDocumentId(id) ? FirebaseManager::DocumentPath(collection, id) : std::string();
}

std::string UserPath(const std::string& id) { return PathOf(FirebaseManager::kUsersCollection, id); }
std::string GuildPath(const std::string& id) { return PathOf(GuildStore::kGuildsCollection, id); }

std::string PostField(int post) { return "defender_player_" + std::to_string(post); }

std::string StoredGuild(const docdb::Document& user) { return docdb::FieldOrNull(user, "guild").ToText(); }

// A number naming no position grants nothing above a member's.
GuildPosition StoredPosition(const docdb::Document& user) {
    const docdb::Value* stored = docdb::FindPath(user, "guild_data.position");
    const int number = stored ? stored->ToInt32() : 0;
    return number >= 0 && number <= static_cast<int>(GuildPosition::Leader) ? static_cast<GuildPosition>(number)
                                                                              : GuildPosition::Member;
}

bool Lists(const docdb::Document& guild, const std::string& userId) {
    // A guild whose "members" is absent or not a list has no members here, so the answer is false.
    const docdb::List* members = docdb::FieldOrNull(guild, "members").if_list();
    return members && std::find(members->begin(), members->end(), docdb::Value(userId)) != members->end();
}

docdb::Outcome Missing(const std::string& what) { return {docdb::Status::NotFound, what + " is missing"}; }

// Where the guild and the acting member stop a plan; none when it goes on.
std::optional<CommandPlan> GuildAndActor(const docdb::Snapshot& guild, const docdb::Snapshot& actor,
                                         const std::string& guildId) {
    if (!guild.exists()) return Missing("the guild document");
    if (!actor.exists()) return MissingOwnUser();
    if (StoredGuild(*actor.data) != guildId) return CommandRefusal{guild_refusal::kNotInGuild};
    return std::nullopt;
}

}  // namespace

std::optional<int> GuildDefenderPostOf(const docdb::Document& guild, const std::string& userId) {
    for (int post = 0; post < kPosts; ++post) {
        const docdb::Map* held = docdb::FieldOrNull(guild, PostField(post)).if_map();
        const docdb::Value* holder = held ? docdb::FindField(*held, "user_id") : nullptr;
        if (holder && holder->ToText() == userId) return post;
    }
    return std::nullopt;
}

// The paths are built from the fields the ids were moved into, not from the parameters. This holds
// only while each id is declared before its path in the class.
GuildDefenderAssign::GuildDefenderAssign(std::string guildId, std::string memberId, docdb::Timestamp::DateTime when,
                                         std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(GuildPath(guildId_)),
      memberId_(std::move(memberId)),
      memberPath_(UserPath(memberId_)),
      actorPath_(UserPath(actorId)),
      when_(when) {}

CommandPlan GuildDefenderAssign::Plan(const std::vector<docdb::Snapshot>& read) const {
    // The count is checked before indexing: 0 is the member, 1 the guild, 2 the actor.
    if (read.size() != 3) return Missing("the guild document");
    if (auto stop = GuildAndActor(read[1], read[2], guildId_)) return std::move(*stop);
    const docdb::Document& guild = *read[1].data;
    if (auto refusal = GuildActionRights::Refusal(GuildAction::AssignDefender, StoredPosition(*read[2].data)))
        return CommandRefusal{std::string(*refusal)};
    // The guild's list and the member's own record must agree, so someone who is in only one of
    // them gets no post.
    if (!read[0].exists() || !Lists(guild, memberId_) || StoredGuild(*read[0].data) != guildId_)
        return CommandRefusal{guild_refusal::kNotYourGuild};
    const docdb::Value* provisions = docdb::FindField(guild, "provisions");
    // Exactly kCost is enough: 10000 leaves 0, while 9999 or a missing field is refused.
    if (!provisions || provisions->ToInt64() < kCost) return CommandRefusal{guild_refusal::kNoGuildProvisions};
    // Must come before the search for a free post, or a member already on post 0 could take post 1
    // as well.
    if (GuildDefenderPostOf(guild, memberId_))
        return CommandRefusal{docdb::FieldOrNull(*read[0].data, "name").ToText() + guild_refusal::kAlreadyDefenderTail};
    int post = 0;
    for (; post < kPosts; ++post) {
        const docdb::Map* held = docdb::FieldOrNull(guild, PostField(post)).if_map();
        // A post is free when it is no map or its map has no "user_id". With posts 0 and 1 held,
        // the loop stops at 2; with all held it ends at 3, which is kPosts.
        if (!held || !docdb::FindField(*held, "user_id")) break;
    }
    if (post == kPosts) return CommandRefusal{guild_refusal::kDefendersFull};
    CommandChange change;
    // The whole post is replaced: what a relieved defender left in it is not the new one's.
    change.Update(guildPath_, {{"provisions", provisions->ToInt64() - kCost},
                               {PostField(post), docdb::Map{{"user_id", memberId_},
                                                            {"stamina", kStamina},
                                                            {"last_assigned", docdb::Timestamp::FromDateTime(when_)}}},
                               {"defenseless", 0}});
    change.result = {{kGuildChangedField, true}, {kPostField, post}};
    return change;
}

GuildContributionReset::GuildContributionReset(std::string guildId, std::vector<std::string> memberIds,
                                               std::string actorId)
    : guildId_(std::move(guildId)), guildPath_(GuildPath(guildId_)), actorId_(std::move(actorId)), actorPath_(UserPath(actorId_)) {
    // The leader's own record is read once, as the actor's.
    for (std::string& id : memberIds) {
        // For the ids a, b, a and the actor b, memberIds_ becomes just a and resetsActor_ is set,
        // so no document is listed twice in Reads.
        if (id == actorId_) resetsActor_ = true;
        else if (std::find(memberIds_.begin(), memberIds_.end(), id) == memberIds_.end()) memberIds_.push_back(std::move(id));
    }
}

std::vector<std::string> GuildContributionReset::Reads() const {
    std::vector<std::string> reads{guildPath_, actorPath_};
    for (const std::string& id : memberIds_) reads.push_back(UserPath(id));
    return reads;
}

CommandPlan GuildContributionReset::Plan(const std::vector<docdb::Snapshot>& read) const {
    // The guild and the actor come first, so the record of memberIds_[i] is read[2 + i].
    if (read.size() != 2 + memberIds_.size()) return Missing("the guild document");
    if (auto stop = GuildAndActor(read[0], read[1], guildId_)) return std::move(*stop);
    if (auto refusal = GuildActionRights::Refusal(GuildAction::ResetContributions, StoredPosition(*read[1].data)))
        return CommandRefusal{std::string(*refusal)};
    CommandChange change;
    int count = 0;
    // Passes over an id without refusing the rest, so one departed member does not stop the reset
    // of the others.
    const auto reset = [&](const std::string& id, const docdb::Snapshot& member) {
        if (!Lists(*read[0].data, id) || !member.exists() || StoredGuild(*member.data) != guildId_) return;
        // Missing counts as 0, and a 0 needs no write.
        const docdb::Value* stored = docdb::FindPath(*member.data, "guild_data.provisions_contribution");
        if (!stored || stored->ToInt64() == 0) return;
        change.Merge(UserPath(id), {{"guild_data", docdb::Map{{"provisions_contribution", 0}}}});
        ++count;
    };
    if (resetsActor_) reset(actorId_, read[1]);
    for (std::size_t i = 0; i < memberIds_.size(); ++i) reset(memberIds_[i], read[2 + i]);
    // With nobody above 0 the change has no writes and the result says false and 0.
    change.result = {{kGuildChangedField, count > 0}, {kGuildCountField, count}};
    return change;
}

std::vector<std::string> GuildContributionReset::MemberIds() const {
    std::vector<std::string> ids = memberIds_;
    // The actor goes to the front, wherever the caller had named them.
    if (resetsActor_) ids.insert(ids.begin(), actorId_);
    return ids;
}

void GuildHallOperations::AssignDefender(const std::string& guildId, const std::string& memberId, CommandDone done) {
    // The time is taken when the command is posted, so what Plan writes does not depend on when or
    // how often it runs.
    CommandPath::Post(std::make_shared<const GuildDefenderAssign>(guildId, memberId, docdb::Timestamp::Now().ToDateTime()),
                      std::move(done));
}

void GuildHallOperations::ResetContributions(const std::string& guildId, std::vector<std::string> memberIds,
                                             CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildContributionReset>(guildId, std::move(memberIds)), std::move(done));
}
