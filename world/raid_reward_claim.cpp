// The raid reward claim's transaction.
#include "world/raid_reward_claim.h"

#include <algorithm>
#include <limits>

#include "backend/firebase_manager.h"
#include "shell/game_utility.h"

std::string RaidRewardClaim::TierOf(int place) {
    if (place < 1 || place > kPaidPlaces) return {};
    if (place <= 10) return "top10";
    if (place <= 20) return "top20";
    if (place <= 30) return "top30";
    return "top40to50";
}

docdb::Outcome RaidRewardClaim::Run(docdb::Transaction& t, Answer& answer) const {
    answer = {};
    const std::string raidPath = FirebaseManager::DocumentPath(GameUtility::RaidsCollection, raid);
    const std::string entryPath = raidPath + "/leaderboard/" + userId;
    const std::string userPath = FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId);
    const std::string tier = TierOf(place);
    docdb::Result<docdb::Snapshot> raidDoc = t.Get(raidPath);
    if (!raidDoc.ok()) return raidDoc.outcome();
    docdb::Result<docdb::Snapshot> entry = t.Get(entryPath);
    if (!entry.ok()) return entry.outcome();
    docdb::Result<docdb::Snapshot> user = t.Get(userPath);
    if (!user.ok()) return user.outcome();
    if (!raidDoc.value.exists()) return {docdb::Status::NotFound, "the raid document is missing"};
    if (!user.value.exists()) return {docdb::Status::NotFound, "the own user document is missing"};
    if (docdb::FieldOrNull(*raidDoc.value.data, "active").ToBool()) {
        answer.verdict = Verdict::StillRunning;
        return {};
    }
    if (tier.empty() || !entry.value.exists()) {
        answer.verdict = Verdict::NotInTop;
        return {};
    }
    if (docdb::FieldOrNull(*entry.value.data, "rewards_claimed").ToBool()) {
        answer.verdict = Verdict::AlreadyClaimed;
        return {};
    }
    docdb::Result<docdb::Snapshot> rewards = t.Get(raidPath + "/rewards/" + tier);
    if (!rewards.ok()) return rewards.outcome();
    const int tokens = rewards.value.exists() ? std::max(0, docdb::FieldOrNull(*rewards.value.data, "token").ToInt32()) : 0;
    if (tokens == 0) {
        answer.verdict = Verdict::NoRewards;
        return {};
    }
    const std::int64_t balance = std::min<std::int64_t>(
        docdb::FieldOrNull(*user.value.data, "token").ToInt64() + tokens, std::numeric_limits<int>::max());
    answer.tokens = tokens;
    answer.balance = static_cast<int>(balance);
    t.Merge(entryPath, {{"rewards_claimed", true}});
    t.Merge(userPath, {{"token", answer.balance}});
    return {};
}
