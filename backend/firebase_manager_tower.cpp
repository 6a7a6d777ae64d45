// Access layer: the ninja tower's daily energy and the once-only claim of a season's reward,
// and the commands that write them.
#include <chrono>
#include <memory>
#include <utility>

#include "backend/tower_commands.h"

#include "backend/firebase_manager.h"

namespace {

constexpr std::chrono::hours kServerDayOffset{8};

}  // namespace

int FirebaseManager::NinjaTowerDay(docdb::Timestamp::DateTime serverTime) {
    const auto local = std::chrono::floor<std::chrono::days>(serverTime + kServerDayOffset);
    return static_cast<int>(local.time_since_epoch().count());
}

int FirebaseManager::NinjaTowerEnergyOf(const docdb::Document& user, int day) {
    const docdb::Value* energy = docdb::FindPath(user, std::string("metadata.") + kNinjaTowerEnergyField);
    const docdb::Value* stored = docdb::FindPath(user, std::string("metadata.") + kNinjaTowerEnergyDayField);
    if (!energy || !stored || stored->ToInt64() != day) return kNinjaTowerDailyEnergy;
    const std::int64_t left = energy->ToInt64();
    return left < 0 ? 0 : left > kNinjaTowerDailyEnergy ? kNinjaTowerDailyEnergy : static_cast<int>(left);
}

TowerEnergySpend::TowerEnergySpend(std::string userPath, int day) : userPath_(std::move(userPath)), day_(day) {}

CommandPlan TowerEnergySpend::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 1 || !read.front().exists())
        return docdb::Outcome{docdb::Status::NotFound, "the own user document is missing"};
    const int energy = FirebaseManager::NinjaTowerEnergyOf(*read.front().data, day_);
    if (energy < 1) return CommandRefusal{kNoEnergy};
    CommandChange change;
    change.Merge(userPath_, {{"metadata", docdb::Map{{FirebaseManager::kNinjaTowerEnergyField, energy - 1},
                                                     {FirebaseManager::kNinjaTowerEnergyDayField, day_}}}});
    change.result = {{kEnergyField, energy - 1}};
    return change;
}

TowerRewardClaim::TowerRewardClaim(int tower, std::string userId, std::string item)
    : path_("ninja_tower/" + std::to_string(tower) + "/claims/" + userId), userId_(std::move(userId)), item_(std::move(item)) {}

CommandPlan TowerRewardClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() == 1 && read.front().exists()) return CommandRefusal{kClaimed};
    CommandChange change;
    change.Set(path_, {{"user_id", userId_}, {"item", item_}});
    return change;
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
                                onClaimed(answer.status == CommandResult::Status::Done);
                            }
                        });
}
