// Access layer: the ninja tower's daily energy and the once-only claim of a season's reward.
#include <chrono>
#include <memory>
#include <utility>

#include "backend/firebase_manager.h"
#include "backend/tower_commands.h"

namespace {

// Turns server time into a day number, reads the energy left for that day from the user document,
// and posts energy spending and reward claims as commands. The day number ties the energy parts
// together: energy is stored beside the day it belongs to, and the spend command carries the same
// kind of number. A command's answer status picks the callback that runs.
constexpr std::chrono::hours kServerDayOffset{8};

}  // namespace

// The offset starts a new day at 16:00 server time: 1 January 1970 at 15:59 gives 0, at 16:00
// gives 1.
int FirebaseManager::NinjaTowerDay(docdb::Timestamp::DateTime serverTime) {
    const auto local = std::chrono::floor<std::chrono::days>(serverTime + kServerDayOffset);
    return static_cast<int>(local.time_since_epoch().count());
}

int FirebaseManager::NinjaTowerEnergyOf(const docdb::Document& user, int day) {
    const docdb::Value* energy = docdb::FindPath(user, std::string("metadata.") + kNinjaTowerEnergyField);
    const docdb::Value* stored = docdb::FindPath(user, std::string("metadata.") + kNinjaTowerEnergyDayField);
    // The day's refill needs no write: energy stored under another day, or not stored at all,
    // counts as the full daily amount.
    if (!energy || !stored || stored->ToInt64() != day) return kNinjaTowerDailyEnergy;
    const std::int64_t left = energy->ToInt64();
    return left < 0 ? 0 : left > kNinjaTowerDailyEnergy ? kNinjaTowerDailyEnergy : static_cast<int>(left);
}

void FirebaseManager::SpendNinjaTowerEnergy(int day, IntCallback onSpent, Action onEmpty, Action onFailed) {
    CommandPath::PostOn(firestoreDb, std::make_shared<const TowerEnergySpend>(OwnUserPath(), day),
                        [onSpent = std::move(onSpent), onEmpty = std::move(onEmpty),
                         onFailed = std::move(onFailed)](const CommandResult& answer) {
                            if (answer.status == CommandResult::Status::Failed) {
                                if (onFailed) onFailed();
                            } else if (answer.status == CommandResult::Status::Refused) {
                                if (onEmpty) onEmpty();
                            } else if (onSpent) {
                                onSpent(docdb::FieldOrNull(answer.result, TowerEnergySpend::kEnergyField).ToInt32());
                            }
                        });
}

void FirebaseManager::ClaimNinjaTowerReward(int tower, const std::string& item, BoolCallback onClaimed,
                                            Action onFailed) {
    CommandPath::PostOn(firestoreDb, std::make_shared<const TowerRewardClaim>(tower, OwnUserId(), item),
                        [onClaimed = std::move(onClaimed), onFailed = std::move(onFailed)](const CommandResult& answer) {
                            if (answer.status == CommandResult::Status::Failed) {
                                if (onFailed) onFailed();
                            } else if (onClaimed) {
                                // A refusal is an answer, not a failure: onClaimed gets false and
                                // onFailed is not called.
                                onClaimed(answer.status == CommandResult::Status::Done);
                            }
                        });
}
