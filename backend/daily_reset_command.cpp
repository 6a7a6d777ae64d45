// The plans of the daily reset's two writes.
#include "backend/daily_reset_command.h"

#include <utility>

namespace {

const docdb::Timestamp* StoredReset(const docdb::Document& user) {
    return docdb::FieldOrNull(user, daily_reset::kField).if_timestamp();
}

CommandChange Write(const std::string& userPath, const docdb::Timestamp& now) {
    CommandChange change;
    change.Merge(userPath, {{daily_reset::kField, now}, {"metadata", daily_reset::Refill()}});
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

bool daily_reset::Written(const CommandResult& answer) {
    return answer.status == CommandResult::Status::Done && docdb::FieldOrNull(answer.result, kWrittenField).ToBool();
}

std::optional<daily_reset::DateTime> daily_reset::Stored(const CommandResult& answer) {
    const docdb::Timestamp* stored = docdb::FieldOrNull(answer.result, kStoredField).if_timestamp();
    return stored ? std::optional<DateTime>(stored->ToDateTime()) : std::nullopt;
}

DailyResetFirst::DailyResetFirst(std::string userPath, daily_reset::DateTime now)
    : userPath_(std::move(userPath)), now_(docdb::Timestamp::FromDateTime(now)) {}

CommandPlan DailyResetFirst::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    if (const docdb::Timestamp* stored = StoredReset(*user)) {
        CommandChange kept;
        kept.result = {{daily_reset::kWrittenField, false}, {daily_reset::kStoredField, *stored}};
        return kept;
    }
    return Write(userPath_, now_);
}

DailyResetClaim::DailyResetClaim(std::string userPath, std::optional<daily_reset::DateTime> seen,
                                 daily_reset::DateTime now)
    : userPath_(std::move(userPath)), seen_(seen), now_(docdb::Timestamp::FromDateTime(now)) {}

CommandPlan DailyResetClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const docdb::Timestamp* stored = StoredReset(*user);
    const bool unchanged = stored ? seen_ && stored->ToDateTime() == *seen_ : !seen_;
    if (unchanged) return Write(userPath_, now_);
    CommandChange kept;
    kept.result = {{daily_reset::kWrittenField, false}};
    return kept;
}
