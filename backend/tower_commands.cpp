// The plans of the ninja tower's energy spend and reward claim.
#include "backend/tower_commands.h"

#include <utility>

#include "backend/firebase_manager.h"

TowerEnergySpend::TowerEnergySpend(std::string userPath, int day) : userPath_(std::move(userPath)), day_(day) {}

CommandPlan TowerEnergySpend::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const int energy = FirebaseManager::NinjaTowerEnergyOf(*user, day_);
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
