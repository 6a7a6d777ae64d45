// The plans of the ninja tower's energy spend and reward claim.
#include "backend/tower_commands.h"

#include <utility>

#include "backend/firebase_manager.h"

TowerEnergySpend::TowerEnergySpend(std::string userPath, int day) : userPath_(std::move(userPath)), day_(day) {}

// Refusals and errors leave before `change` is built, so energy is only lowered from a count this
// transaction has read.
CommandPlan TowerEnergySpend::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const int energy = FirebaseManager::NinjaTowerEnergyOf(*user, day_);
    // With 3 left the plan writes and answers 2, with 1 left it writes 0, and at 0 it refuses, so
    // the stored count never goes below zero here.
    if (energy < 1) return CommandRefusal{kNoEnergy};
    CommandChange change;
    change.Merge(userPath_, {{"metadata", docdb::Map{{FirebaseManager::kNinjaTowerEnergyField, energy - 1},
                                                     {FirebaseManager::kNinjaTowerEnergyDayField, day_}}}});
    change.result = {{kEnergyField, energy - 1}};
    return change;
}

// Members are initialised in the order the class declares them, so path_ copies userId before
// userId_ moves it away. Declaring userId_ ahead of path_ would build the path from a moved-from
// string.
TowerRewardClaim::TowerRewardClaim(int tower, std::string userId, std::string item, std::optional<Earned> earned)
    : tower_(tower),
      path_("ninja_tower/" + std::to_string(tower) + "/claims/" + userId),
      userId_(std::move(userId)),
      item_(std::move(item)),
      earned_(earned) {}

// Plan finds these by position: the claim must stay first and the config second.
std::vector<std::string> TowerRewardClaim::Reads() const {
    if (!earned_) return {path_};
    return {path_, FirebaseManager::kSystemConfigPath};
}

CommandPlan TowerRewardClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.empty()) return docdb::Outcome{docdb::Status::InvalidArgument, "the claim's reads do not match"};
    // Checked before the season, so a repeated claim is answered with kClaimed even after claiming
    // has closed.
    if (read.front().exists()) return CommandRefusal{kClaimed};
    if (earned_) {
        if (read.size() != 2) return docdb::Outcome{docdb::Status::InvalidArgument, "the claim's reads do not match"};
        const docdb::Document config = read[1].exists() ? *read[1].data : docdb::Document{};
        // The screen offers the claim only for the season the config names, while it allows one.
        if (!docdb::FieldOrNull(config, "ninja_tower_allow_claim").ToBool() ||
            docdb::FieldOrNull(config, "ninja_tower_season").ToInt64(-1) != tower_) {
            return CommandRefusal{kNotOpen};
        }
        if (!earned_->ranked) return CommandRefusal{kNotRanked};
    }
    CommandChange change;
    change.Set(path_, {{"user_id", userId_}, {"item", item_}});
    return change;
}
