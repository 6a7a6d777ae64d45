// The daily reset time of the own user document, written so that two clients entering
// together run the reset once between them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "docdb/value.h"

// Both commands answer Done whether or not they wrote: kWrittenField says which, and the
// first one's kStoredField is the time the document held already.
namespace daily_reset {
using DateTime = docdb::Timestamp::DateTime;
inline constexpr const char* kField = "last_daily_reset";
inline constexpr const char* kWrittenField = "written";
inline constexpr const char* kStoredField = "stored";

// What a day's reset gives back, merged into "metadata" in the same write as the reset time:
// the day's rolls, energies and claims are a balance, set once per reset by whoever wins it.
docdb::Map Refill();

// The login calendar's state in "metadata": days completed in the cycle and whether today's
// slot was claimed. A reset advances the day (back to 0 past the cycle) and clears the claim
// only when today's slot was claimed, so a missed day keeps its slot; nothing otherwise.
inline constexpr const char* kLoginDayField = "daily_login_day";
inline constexpr const char* kLoginClaimedField = "is_daily_login_claimed";
inline constexpr int kLoginCycleDays = 30;
int StoredLoginDay(const docdb::Document& user);
bool StoredLoginClaimed(const docdb::Document& user);
docdb::Map LoginAdvance(const docdb::Document& user);

bool Written(const CommandResult& answer);
// The stored time a first write found; none when it wrote its own.
std::optional<DateTime> Stored(const CommandResult& answer);
}  // namespace daily_reset

// Writes `now` (and the day's refill) while the document holds no reset time; a client that
// loses that race is answered with the winner's time.
class DailyResetFirst : public Command {
public:
    DailyResetFirst(std::string userPath, daily_reset::DateTime now);
    CommandKind Kind() const override { return CommandKind::DailyResetFirst; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userPath_;
    docdb::Timestamp now_;
};

// Writes `now` and the day's refill only while the stored reset time is still `seen` (none: no
// time stored).
class DailyResetClaim : public Command {
public:
    DailyResetClaim(std::string userPath, std::optional<daily_reset::DateTime> seen, daily_reset::DateTime now);
    CommandKind Kind() const override { return CommandKind::DailyResetClaim; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userPath_;
    std::optional<daily_reset::DateTime> seen_;
    docdb::Timestamp now_;
};
