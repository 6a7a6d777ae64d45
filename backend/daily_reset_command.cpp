// The plans of the daily reset's two writes.
#include "backend/daily_reset_command.h"

#include <utility>

namespace {

// Decides, inside the transaction that read the user document, whether a daily reset is written.
// Each plan compares the stored reset time with what its command expects, then either builds one
// merge through Write or returns a change that holds only a result. Written and Stored later read
// that result from the answer, so the field names set by the plans and read by these two must stay
// the same.
const docdb::Timestamp* StoredReset(const docdb::Document& user) {
    return docdb::FieldOrNull(user, daily_reset::kField).if_timestamp();
}

const docdb::Map* Metadata(const docdb::Document& user) { return docdb::FieldOrNull(user, "metadata").if_map(); }

CommandChange Write(const std::string& userPath, const docdb::Timestamp& now, const docdb::Document& user) {
    docdb::Map refill = daily_reset::Refill();
    // LoginAdvance may return an empty map; the merge then names neither login field.
    for (auto& [field, value] : daily_reset::LoginAdvance(user)) refill.insert_or_assign(field, std::move(value));
    CommandChange change;
    change.Merge(userPath, {{daily_reset::kField, now}, {"metadata", std::move(refill)}});
    change.result = {{daily_reset::kWrittenField, true}};
    return change;
}

}  // namespace

docdb::Map daily_reset::Refill() {
    return docdb::Map{{"reward_rolls", 5},
                      {"ninja_tower_energy", 3},
                      {"is_limited_event_daily_reward_claimed", false},
                      {"wishing_tree", 1},
                      {"village_invasion_energy", 3},
                      {"completed_challenges", docdb::List{}}};
}

int daily_reset::StoredLoginDay(const docdb::Document& user) {
    const docdb::Map* metadata = Metadata(user);
    return metadata ? docdb::FieldOrNull(*metadata, kLoginDayField).ToInt32() : 0;
}

bool daily_reset::StoredLoginClaimed(const docdb::Document& user) {
    const docdb::Map* metadata = Metadata(user);
    return metadata && docdb::FieldOrNull(*metadata, kLoginClaimedField).ToBool();
}

docdb::Map daily_reset::LoginAdvance(const docdb::Document& user) {
    if (!StoredLoginClaimed(user)) return {};
    int day = StoredLoginDay(user) + 1;
    // Days run from 0 to 29: a claimed day 28 moves to 29, and a claimed 29 becomes 30 and wraps
    // to 0. A stored number past the cycle also lands on 0.
    if (day > kLoginCycleDays - 1) day = 0;
    return docdb::Map{{kLoginDayField, day}, {kLoginClaimedField, false}};
}

bool daily_reset::Written(const CommandResult& answer) {
    // The status is tested as well, because a refused or failed answer may carry a result too.
    return answer.status == CommandResult::Status::Done && docdb::FieldOrNull(answer.result, kWrittenField).ToBool();
}

std::optional<daily_reset::DateTime> daily_reset::Stored(const CommandResult& answer) {
    // Only the branch of DailyResetFirst that keeps the stored time sets this field, so an answer
    // to DailyResetClaim gives none.
    const docdb::Timestamp* stored = docdb::FieldOrNull(answer.result, kStoredField).if_timestamp();
    return stored ? std::optional<DateTime>(stored->ToDateTime()) : std::nullopt;
}

DailyResetFirst::DailyResetFirst(std::string userPath, daily_reset::DateTime now)
    : userPath_(std::move(userPath)), now_(docdb::Timestamp::FromDateTime(now)) {}

CommandPlan DailyResetFirst::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    // A field of another kind than timestamp counts as no stored time and is overwritten by the
    // write below.
    if (const docdb::Timestamp* stored = StoredReset(*user)) {
        CommandChange kept;
        kept.result = {{daily_reset::kWrittenField, false}, {daily_reset::kStoredField, *stored}};
        return kept;
    }
    return Write(userPath_, now_, *user);
}

DailyResetClaim::DailyResetClaim(std::string userPath, std::optional<daily_reset::DateTime> seen,
                                 daily_reset::DateTime now)
    : userPath_(std::move(userPath)), seen_(seen), now_(docdb::Timestamp::FromDateTime(now)) {}

CommandPlan DailyResetClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const docdb::Timestamp* stored = StoredReset(*user);
    // True when both times exist and are equal, or when neither exists. If the client saw 08:00
    // and the document now holds 09:00, another reset came first and this one writes nothing; the
    // same goes for a time that has appeared or vanished since.
    const bool unchanged = stored ? seen_ && stored->ToDateTime() == *seen_ : !seen_;
    if (unchanged) return Write(userPath_, now_, *user);
    CommandChange kept;
    kept.result = {{daily_reset::kWrittenField, false}};
    return kept;
}
