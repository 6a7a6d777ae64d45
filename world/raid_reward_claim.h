// The claim of a past raid's reward tier by a player of its top 50, written once.
#pragma once

#include <string>
#include <vector>

#include "backend/command.h"

// A finished raid pays its leaderboard's top 50 by tier: places 1 to 10 "top10", 11 to 20
// "top20", 21 to 30 "top30" and 31 to 50 "top40to50". The tier's tokens reach the user
// document in the same commit that marks the leaderboard entry "rewards_claimed", so a
// claim pressed twice, or from two processes, pays once.
struct RaidRewardClaim : Command {
    static constexpr int kPaidPlaces = 50;
    static constexpr const char* kClaimed = "Rewards claimed: {0} tokens.";
    static constexpr const char* kAlreadyClaimed = "You have already claimed the rewards of this raid.";
    static constexpr const char* kNotInTop = "Only the top 50 of a raid receive its rewards.";
    static constexpr const char* kStillRunning = "The rewards are handed out once the raid is over.";
    static constexpr const char* kNoRewards = "This raid has no rewards.";

    std::string raid;    // document id in "raids"
    std::string userId;  // the claimer, whose user document and entry are written
    // 1 based, from the leaderboard query made just before: a transaction reads documents
    // only, so the place is the one thing the commit does not check again.
    int place = 0;

    // Every verdict but Claimed writes nothing.
    enum class Verdict { Claimed, AlreadyClaimed, NotInTop, StillRunning, NoRewards };
    struct Answer {
        Verdict verdict = Verdict::Claimed;
        int tokens = 0;
        int balance = 0;
    };
    // The answer a command result holds.
    static Answer AnswerOf(const docdb::Document& result);

    // The tier document of a place; empty outside the paid places.
    static std::string TierOf(int place);

    CommandKind Kind() const override { return CommandKind::RaidClaim; }
    // The raid, the entry, the user document and, for a paid place, its tier.
    std::vector<std::string> Reads() const override;
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    // The server finds the place itself, on the raid's leaderboard.
    std::optional<docdb::Document> Params() const override { return docdb::Document{{"raid", raid}}; }
};
