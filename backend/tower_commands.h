// The ninja tower's writes: a day's energy spent and a season's reward recorded once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/command_path.h"

// Spends one energy of server day `day` from the own user document ("metadata" ->
// ninja_tower_energy and ninja_tower_energy_day); refused with kNoEnergy when none is left.
// The answer's kEnergyField is what is left.
class TowerEnergySpend : public Command {
public:
    static constexpr const char* kNoEnergy = "no tower energy is left today";
    static constexpr const char* kEnergyField = "energy";
    TowerEnergySpend(std::string userPath, int day);
    CommandKind Kind() const override { return CommandKind::TowerEnergy; }
    std::vector<std::string> Reads() const override { return {userPath_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override;

private:
    std::string userPath_;
    int day_;
};

// Records the player's claim of tower `tower`'s season reward at "ninja_tower"/(tower)/
// "claims"/(user id); refused with kClaimed when a claim is there already.
class TowerRewardClaim : public Command {
public:
    static constexpr const char* kClaimed = "the reward was claimed already";
    static constexpr const char* kNotRanked = "the player is not in the season's top 50";
    static constexpr const char* kNotOpen = "the season's reward cannot be claimed now";
    // What the screen checked before posting, held by the server's own claim: the place the
    // server found on the season's leaderboard, and the season the world's config opens for
    // claims, read in the transaction.
    struct Earned {
        bool ranked = false;
    };
    TowerRewardClaim(int tower, std::string userId, std::string item, std::optional<Earned> earned = std::nullopt);
    CommandKind Kind() const override { return CommandKind::TowerClaim; }
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    // The item is the season's, which the server knows itself.
    std::optional<docdb::Document> Params() const override { return docdb::Document{{"tower", tower_}}; }

private:
    int tower_;
    std::string path_;
    std::string userId_;
    std::string item_;
    std::optional<Earned> earned_;
};
