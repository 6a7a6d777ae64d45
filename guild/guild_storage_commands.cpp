// Donations, onigiri and the log's clearing.
#include "guild/guild_storage_commands.h"

#include <algorithm>
#include <utility>

#include "data/text_format.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_document.h"
#include "guild/guild_operations.h"
#include "guild/guild_store_names.h"

namespace {

// Turns donations, onigiri refills and purchases, and clearing the activity log into commands.
// Each command's Plan works only from the document snapshots it is handed and answers with a
// refusal, a missing-document outcome, or a change holding writes and a result. The functions at
// the end build a command and post it to CommandPath with the caller's callback. Donations and
// onigiri take their time at construction, so Plan reads no clock. Constructors turn ids into
// paths, and an id that fails the document id check becomes an empty path.
std::string PathOf(const char* collection, const std::string& id) {
    return FirebaseManager::IsDocumentId(id) ? FirebaseManager::DocumentPath(collection, id) : std::string();
}

docdb::Outcome Missing(const std::string& what) { return {docdb::Status::NotFound, what + " is missing"}; }

bool Lists(const std::vector<std::string>& members, const std::string& userId) {
    return std::find(members.begin(), members.end(), userId) != members.end();
}

// Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole text is returned; an
// empty path gives an empty id.
std::string IdOfPath(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

std::int64_t GuildStorageRules::DailyContribution(const docdb::Document& user, docdb::Timestamp::DateTime now) {
    const GuildMemberData member = GuildMemberData::Read(user);
    // A total exactly one window old has already expired, and one without a date counts as 0. The
    // stored number stays until the next donation overwrites it.
    if (!member.lastDateContributed || now - *member.lastDateContributed >= kWindow) return 0;
    return member.dailyContribution;
}

// The order of the tests decides which refusal a player sees when several apply.
std::optional<std::string> GuildStorageRules::DonationRefusal(std::int64_t daily, std::int64_t amount, bool restricted) {
    if (amount <= 0) return std::string(guild_refusal::kInvalidAmount);
    if (daily < kMinimumWaivedFrom && amount < kMinimumDonation) return std::string(guild_refusal::kDonationMinimum);
    if (restricted) return std::string(guild_refusal::kDonationRestricted);
    // Subtracting from the cap avoids a sum that a huge amount could overflow. An amount equal to
    // what remains is accepted.
    if (kDailyCap - daily < amount) return std::string(guild_refusal::kDonationCap);
    return std::nullopt;
}

// The guild path is built from the member, because the parameter has already been moved from;
// guildId_ must therefore stay declared before guildPath_.
GuildDonation::GuildDonation(std::string guildId, int amount, docdb::Timestamp::DateTime now, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(PathOf(GuildStore::kGuildsCollection, guildId_)),
      actorPath_(PathOf(FirebaseManager::kUsersCollection, actorId)),
      amount_(amount),
      now_(now) {}

CommandPlan GuildDonation::Plan(const std::vector<docdb::Snapshot>& read) const {
    // Snapshots are matched by position: the user first, then the guild.
    if (read.size() != 2 || !read[0].exists()) return MissingOwnUser();
    if (!read[1].exists()) return Missing("the guild document");
    const docdb::Document& user = *read[0].data;
    const GuildMemberData member = GuildMemberData::Read(user);
    const GuildDocument guild = GuildDocument::Read(*read[1].data);
    // Membership must hold on both sides, in the user's record and in the guild's own list.
    if (member.guildId != guildId_ || !Lists(guild.members, IdOfPath(actorPath_)))
        return CommandRefusal{guild_refusal::kNotInGuild};
    const std::int64_t daily = GuildStorageRules::DailyContribution(user, now_);
    if (auto refusal = GuildStorageRules::DonationRefusal(daily, amount_, guild.isRestricted))
        return CommandRefusal{std::move(*refusal)};
    if (member.provisions < amount_) return CommandRefusal{guild_refusal::kNotEnoughProvisions};

    const std::string name = docdb::FieldOrNull(user, "name").ToText();
    // Starts from the windowed total, so after an expired 300 an accepted donation of 100 stores
    // 100, not 400.
    const std::int64_t after = daily + amount_;
    CommandChange change;
    change.Increment(actorPath_, "guild_data.provisions", -amount_);
    change.Increment(guildPath_, "provisions", amount_);
    // The daily figure is set outright because it can restart, while the lifetime contribution
    // only grows and is incremented.
    change.Merge(actorPath_, {{"guild_data", docdb::Map{{"last_date_contributed", docdb::Timestamp::FromDateTime(now_)},
                                                        {"daily_contribution", after},
                                                        {"provisions_contribution", docdb::Increment(amount_)}}}});
    change.Union(guildPath_, "z_activities", {GuildActivityLines::Donated(now_, member.position, name, amount_)});
    change.result = {{kGuildChangedField, true}, {kDailyContributionField, after}, {kGuildCountField, guild.provisions + amount_}};
    return change;
}

GuildOnigiri::GuildOnigiri(Op op, docdb::Timestamp::DateTime now, std::string actorId)
    : op_(op), actorPath_(PathOf(FirebaseManager::kUsersCollection, actorId)), now_(now) {}

CommandPlan GuildOnigiri::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const GuildMemberData member = GuildMemberData::Read(*user);
    const std::int64_t stock = member.onigiri.value_or(0);
    // An absent counter reads as a stock of 0 and is filled by either operation, even when no
    // refill is due.
    bool fill = !member.onigiri;
    CommandChange change;
    if (op_ == Op::Buy) {
        const std::int64_t tokens = docdb::FieldOrNull(*user, "token").ToInt64();
        if (tokens < GuildStorageRules::kOnigiriPrice)
            return CommandRefusal{TextFormat::Format(guild_refusal::kInsufficientTokens, std::to_string(tokens))};
        change.Increment(actorPath_, "token", -GuildStorageRules::kOnigiriPrice);
        change.result[kTokenField] = tokens - GuildStorageRules::kOnigiriPrice;
        fill = true;
    } else {
        const auto due = member.nextOnigiriRefill;
        // Flooring to whole seconds means a refill due 0.9 seconds ago has not passed yet; it
        // needs at least one full second.
        const bool passed = due && std::chrono::floor<std::chrono::seconds>(now_ - *due) > std::chrono::seconds(0);
        if (!due || passed) {
            // Despite its name, the field receives a future time, one refill period from now. A
            // user with no due time gets one here, without that alone refilling the stock.
            change.Merge(actorPath_, {{"metadata", docdb::Map{{"last_onigiri_refresh", docdb::Timestamp::FromDateTime(
                                                                                           now_ + GuildStorageRules::kRefillPeriod)}}}});
        }
        fill = fill || passed;
        change.result[kRefilledField] = passed;
    }
    // The stock is moved to the full one by an increment, never set, so the counter keeps one
    // way of changing however the spends beside it land.
    const std::int64_t lacking = fill ? GuildStorageRules::kFullOnigiri - stock : 0;
    if (fill && (lacking != 0 || !member.onigiri)) change.Increment(actorPath_, "guild_data.onigiri", lacking);
    change.result[kOnigiriField] = stock + lacking;
    // Must follow the last write. A refill that is not yet due, with the counter present, has no
    // writes and reports false.
    change.result[kGuildChangedField] = !change.writes.empty();
    return change;
}

GuildActivityClear::GuildActivityClear(std::string guildId, int seen, std::string newest, std::string actorId)
    : guildId_(std::move(guildId)),
      guildPath_(PathOf(GuildStore::kGuildsCollection, guildId_)),
      actorPath_(PathOf(FirebaseManager::kUsersCollection, actorId)),
      seen_(seen),
      newest_(std::move(newest)) {}

CommandPlan GuildActivityClear::Plan(const std::vector<docdb::Snapshot>& read) const {
    // Here the guild comes first and the user second, the reverse of a donation.
    if (read.size() != 2 || !read[0].exists()) return Missing("the guild document");
    if (!read[1].exists()) return MissingOwnUser();
    if (GuildMemberData::Read(*read[1].data).guildId != guildId_) return CommandRefusal{guild_refusal::kNotInGuild};
    const std::vector<std::string> lines = GuildDocument::Read(*read[0].data).activities;
    CommandChange change;
    // Clears only if the log still holds the caller's last seen line at the same place. The size
    // test comes before the lookup and keeps the index in range.
    const bool asRead = seen_ > GuildActivityLines::kLimit && static_cast<std::size_t>(seen_) <= lines.size() &&
                        lines[static_cast<std::size_t>(seen_) - 1] == newest_;
    change.result = {{kGuildChangedField, asRead}};
    // A log that has moved on is no refusal: the change has no writes and its result says false.
    if (!asRead) return change;
    // Leaving the limit aside, lines a, b, c, d, e with 3 seen and c as newest become the notice,
    // c, d, e.
    docdb::List kept{GuildActivityLines::LogCleared(), newest_};
    for (std::size_t i = static_cast<std::size_t>(seen_); i < lines.size(); ++i) {
        // A later line equal to the notice or the kept one is already there: the log keeps one copy.
        if (docdb::Value(lines[i]) != kept[0] && docdb::Value(lines[i]) != kept[1]) kept.push_back(lines[i]);
    }
    change.Update(guildPath_, {{"z_activities", std::move(kept)}});
    return change;
}

void GuildStorageWrites::Donate(const std::string& guildId, int amount, DateTime serverNow, CommandDone done) {
    // The actor is left to the constructor's default argument.
    CommandPath::Post(std::make_shared<const GuildDonation>(guildId, amount, serverNow), std::move(done));
}

void GuildStorageWrites::RefillOnigiri(DateTime serverNow, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildOnigiri>(GuildOnigiri::Op::Refill, serverNow), std::move(done));
}

void GuildStorageWrites::BuyOnigiri(DateTime serverNow, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildOnigiri>(GuildOnigiri::Op::Buy, serverNow), std::move(done));
}

// The caller passes the number of lines it read and the text of the last of them, both from the
// same reading.
void GuildStorageWrites::ClearActivities(const std::string& guildId, int seen, const std::string& newest, CommandDone done) {
    CommandPath::Post(std::make_shared<const GuildActivityClear>(guildId, seen, newest), std::move(done));
}
