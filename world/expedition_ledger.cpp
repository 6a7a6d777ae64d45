// The expedition's start and grant commands.
#include "world/expedition_ledger.h"

#include <algorithm>
#include <limits>

#include "backend/user_change_command.h"
#include "data/ninja_rank.h"
#include "world/expedition_reward.h"

namespace {

using DateTime = ExpeditionLedger::DateTime;

const std::string kLastPath = std::string("metadata.") + ExpeditionLedger::kLastField;
const std::string kRunStartedPath = std::string(ExpeditionLedger::kRunField) + ".started";

// A missing path and a value of another type both give null, so callers treat them alike. The
// pointer refers into the document and must not outlive it.
const docdb::Timestamp* TimestampAt(const docdb::Document& document, std::string_view path) {
    const docdb::Value* value = docdb::FindPath(document, path);
    return value ? value->if_timestamp() : nullptr;
}

// Passes the given time through the stored form before comparing, so precision lost in storing
// cannot make a run differ from itself.
bool SameTime(const docdb::Timestamp* stored, DateTime when) {
    return stored && stored->ToDateTime() == docdb::Timestamp::FromDateTime(when).ToDateTime();
}

}  // namespace

std::optional<DateTime> ExpeditionLedger::Started(const CommandResult& answer) {
    // Only a failed command is turned away here. A refused start also names the last start in its
    // details, so a status other than Failed still has its field looked up.
    if (answer.status == CommandResult::Status::Failed) return std::nullopt;
    const docdb::Timestamp* started = docdb::FieldOrNull(answer.result, kStartedField).if_timestamp();
    return started ? std::optional<DateTime>(started->ToDateTime()) : std::nullopt;
}

// Claims count only for the run they were made in: if the stored start differs, the answer is 0. A
// missing or non-integer count is also 0, and others are held within 0 and kGrantsPerStage.
int ExpeditionLedger::ClaimsTaken(const docdb::Document& user, DateTime runStarted, int stage) {
    if (!SameTime(TimestampAt(user, kRunStartedPath), runStarted)) return 0;
    const docdb::Value* taken = docdb::FindPath(user, std::string(kRunField) + ".claims." + std::to_string(stage));
    return taken && taken->if_int() ? static_cast<int>(std::clamp<std::int64_t>(*taken->if_int(), 0, kGrantsPerStage)) : 0;
}

ExpeditionFirstVisit::ExpeditionFirstVisit(std::string userPath, DateTime now)
    : userPath_(std::move(userPath)), now_(now) {}

CommandPlan ExpeditionFirstVisit::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    CommandChange change;
    // An existing time is reported back and nothing is written, so repeating the first visit
    // cannot move the cooldown.
    if (const docdb::Timestamp* stored = TimestampAt(*user, kLastPath)) {
        change.result = {{ExpeditionLedger::kStartedField, *stored}, {ExpeditionLedger::kWrittenField, false}};
        return change;
    }
    // Dated 24 hours back, beyond the 18-hour cooldown, so a first visit does not block the first
    // start.
    const docdb::Timestamp stamp = docdb::Timestamp::FromDateTime(now_ - std::chrono::hours(24));
    change.Update(userPath_, {{kLastPath, stamp}});
    change.result = {{ExpeditionLedger::kStartedField, stamp}, {ExpeditionLedger::kWrittenField, true}};
    return change;
}

ExpeditionStart::ExpeditionStart(std::string userPath, DateTime now) : userPath_(std::move(userPath)), now_(now) {}

CommandPlan ExpeditionStart::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const docdb::Timestamp* last = TimestampAt(*user, kLastPath);
    // The bound is strict: 17 hours after the last start is refused, exactly 18 is allowed. A user
    // with no recorded start passes.
    if (last && now_ - last->ToDateTime() < std::chrono::hours(ExpeditionLedger::kCooldownHours)) {
        return CommandRefusal{"the last expedition started less than 18 hours ago",
                              {{ExpeditionLedger::kStartedField, *last}}};
    }
    const docdb::Timestamp stamp = docdb::Timestamp::FromDateTime(now_);
    // One stamp goes into both the last start and the run, and back to the caller, who needs that
    // same time to claim from this run.
    CommandChange change;
    // The run is replaced whole, so an older run's claims go with it.
    change.Update(userPath_, {{kLastPath, stamp},
                              {ExpeditionLedger::kRunField, docdb::Map{{"started", stamp}, {"claims", docdb::Map{}}}}});
    change.result = {{ExpeditionLedger::kStartedField, stamp}};
    return change;
}

ExpeditionClaim::ExpeditionClaim(std::string userPath, DateTime runStarted, int stage, int grant, Balances add,
                                 bool bounded)
    : userPath_(std::move(userPath)),
      runStarted_(runStarted),
      stage_(stage),
      grant_(grant),
      add_(std::move(add)),
      bounded_(bounded) {}

CommandPlan ExpeditionClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (stage_ < 1 || grant_ < 0 || grant_ >= ExpeditionLedger::kGrantsPerStage) return CommandRefusal{"no such stage grant"};
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    if (!SameTime(TimestampAt(*user, kRunStartedPath), runStarted_))
        return CommandRefusal{"the expedition is no longer the one in progress"};
    // The grant is a zero-based index that must equal the number already taken, so grants go in
    // order and once each. After one claim only grant 1 passes; it stores 2, and repeating it is
    // refused.
    if (ExpeditionLedger::ClaimsTaken(*user, runStarted_, stage_) != grant_)
        return CommandRefusal{"this reward was claimed already"};
    if (bounded_) {
        // The limit follows the rank in the user's document, with an unreadable rank treated as
        // Genin. A bounded claim may name at most one balance.
        const NinjaRank rank = ParseNinjaRank(docdb::FieldOrNull(*user, "rank").ToText()).value_or(NinjaRank::Genin);
        if (add_.size() > 1) return CommandRefusal{kAboveCard};
        for (const auto& [field, amount] : add_) {
            if (amount > ExpeditionReward::MostOf(field, rank)) return CommandRefusal{kAboveCard};
        }
    }
    // The path names this stage's count alone, leaving the other stages' claims as they are.
    docdb::Document fields{{std::string(ExpeditionLedger::kRunField) + ".claims." + std::to_string(stage_), grant_ + 1}};
    docdb::Map balances;
    for (const auto& [field, amount] : add_) {
        const std::int64_t stored = docdb::FieldOrNull(*user, field).ToInt64();
        // Added in 64 bits, then clamped: 2147483000 + 1000 is stored as 2147483647 instead of
        // wrapping. A negative amount adds nothing, so a claim cannot take from a balance.
        const std::int64_t sum =
            std::clamp<std::int64_t>(stored + std::max(amount, 0), 0, std::numeric_limits<int>::max());
        balances[field] = static_cast<int>(sum);
        fields[field] = static_cast<int>(sum);
    }
    CommandChange change;
    // The count and the new balances go in one change, so a reward is not recorded without being
    // paid.
    change.Update(userPath_, std::move(fields));
    change.result = {{UserChangeCommand::kBalances, std::move(balances)}};
    return change;
}

std::optional<docdb::Document> ExpeditionClaim::Params() const {
    docdb::Map add;
    for (const auto& [field, amount] : add_) add[field] = amount;
    return docdb::Document{
        {"run", WireParams::TimeValue(runStarted_)}, {"stage", stage_}, {"grant", grant_}, {"add", std::move(add)}};
}
