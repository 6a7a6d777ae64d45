// The offline PvP savings claim's plan and its answer to the peer.
#include "backend/offline_pvp_claim_command.h"

#include <limits>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "engine/debug_log.h"

namespace {

// Pays a user's offline PvP savings into the token balance and shapes the outcome as a status
// code, a text and two optional numbers. Claim turns the host's time into a UTC day and commits
// the command, whose Plan either refuses or builds one change from the user document. The numbers
// travel back in the command's result under the two names below, which Plan writes and Claim
// reads.
constexpr const char* kSavings = "savings";
constexpr const char* kToken = "token";

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // A sum can overflow only when both numbers have the same sign, so the sign of b tells which
    // end to stop at: the maximum plus 1 stays the maximum.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? std::numeric_limits<std::int64_t>::max()
                                                         : std::numeric_limits<std::int64_t>::min();
    return sum;
}

std::optional<std::int64_t> NumberOf(const docdb::Document& result, const char* field) {
    const docdb::Value* value = docdb::FindField(result, field);
    // A field the result lacks gives no value rather than 0, so the refusal for a missing user,
    // which carries no fields, answers without numbers.
    return value ? std::optional<std::int64_t>(value->ToInt64()) : std::nullopt;
}

}  // namespace

int OfflinePvpDay(docdb::Timestamp::DateTime serverTime) {
    // Floor rounds down on both sides of the epoch: 23:59 on 2 January 1970 is day 1, and an hour
    // before the epoch is day -1, not 0.
    return static_cast<int>(std::chrono::floor<std::chrono::days>(serverTime).time_since_epoch().count());
}

int OfflinePvpDay(std::chrono::system_clock::time_point serverTime) {
    return OfflinePvpDay(std::chrono::time_point_cast<std::chrono::microseconds>(serverTime));
}

OfflinePvpSavingsClaim::OfflinePvpSavingsClaim(const std::string& userId, int day)
    : path_(FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId)), day_(day) {}

CommandPlan OfflinePvpSavingsClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return CommandRefusal{services::kClaimNoUser};
    const docdb::Value* stored = docdb::FindPath(*user, "offline_pvp.savings");
    const std::int64_t savings = stored ? stored->ToInt64() : 0;
    const std::int64_t token = docdb::FieldOrNull(*user, kToken).ToInt64();
    const docdb::Value* paidDay = docdb::FindPath(*user, kClaimDayField);
    // Tested before the savings, so a repeated claim is told it was paid today even though its
    // savings are empty.
    if (paidDay && paidDay->ToInt64() == day_)
        return CommandRefusal{services::kClaimedToday, {{kSavings, std::int64_t{0}}, {kToken, token}}};
    if (savings <= 0) return CommandRefusal{services::kClaimNothing, {{kSavings, std::int64_t{0}}, {kToken, token}}};
    const std::int64_t balance = SaturatingAdd(token, savings);
    CommandChange change;
    // The balance, the emptied savings and the paid day belong in one change; a balance stored
    // without the other two could be paid again. With token 100 and savings 25 it writes 125 and
    // 0, and the result reports 25 and 125.
    change.Update(path_, {{kToken, balance}, {"offline_pvp.savings", std::int64_t{0}}, {kClaimDayField, std::int64_t{day_}}});
    change.result = {{kSavings, savings}, {kToken, balance}};
    return change;
}

services::ClaimAnswer OfflinePvpClaimer::Claim(docdb::Store& store, const std::string& userId,
                                               std::chrono::system_clock::time_point now) const {
    const CommandResult answer = CommandPath::CommitNow(store, OfflinePvpSavingsClaim(userId, OfflinePvpDay(now)));
    switch (answer.status) {
        case CommandResult::Status::Done:
            return {200, services::kClaimSuccess, NumberOf(answer.result, kSavings), NumberOf(answer.result, kToken)};
        case CommandResult::Status::Refused:
            // A refusal is a normal answer with code 200; the peer tells it from a payment by the
            // reason text.
            return {200, answer.reason, NumberOf(answer.result, kSavings), NumberOf(answer.result, kToken)};
        case CommandResult::Status::Failed: break;
    }
    if (answer.outcome.status == docdb::Status::InvalidArgument)
        return {400, services::kClaimBadRequest, std::nullopt, std::nullopt};
    engine::DebugLog::Error("offline PvP claim for " + userId + " failed: " + services::StoreFailureText(answer.outcome));
    return {500, services::kClaimFailed, std::nullopt, std::nullopt};
}

const OfflinePvpClaimer& OfflinePvpClaimer::Shared() {
    static const OfflinePvpClaimer claimer;
    return claimer;
}
