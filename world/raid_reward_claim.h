// The claim of a past raid's reward tier by a player of its top 50, written once.
#pragma once

#include <string>

#include "docdb/store.h"

// A finished raid pays its leaderboard's top 50 by tier: places 1 to 10 "top10", 11 to 20
// "top20", 21 to 30 "top30" and 31 to 50 "top40to50". The tier's tokens reach the user
// document in the same transaction that marks the leaderboard entry "rewards_claimed", so a
// claim pressed twice, or from two processes, pays once.
struct RaidRewardClaim {
    static constexpr int kPaidPlaces = 50;
    static constexpr const char* kClaimed = "Rewards claimed: {0} tokens.";
    static constexpr const char* kAlreadyClaimed = "You have already claimed the rewards of this raid.";
    static constexpr const char* kNotInTop = "Only the top 50 of a raid receive its rewards.";
    static constexpr const char* kStillRunning = "The rewards are handed out once the raid is over.";
    static constexpr const char* kNoRewards = "This raid has no rewards.";

    std::string raid;    // document id in "raids"
    std::string userId;  // the claimer, whose user document and entry are written
    int place = 0;       // 1 based, from the leaderboard read before

    enum class Verdict { Claimed, AlreadyClaimed, NotInTop, StillRunning, NoRewards };
    struct Answer {
        Verdict verdict = Verdict::Claimed;
        int tokens = 0;
        int balance = 0;
    };

    // The tier document of a place; empty outside the paid places.
    static std::string TierOf(int place);
    // The body may run several times; it only fills `answer` and buffers writes.
    docdb::Outcome Run(docdb::Transaction& t, Answer& answer) const;
};
