// The raid reward claim's plan.
#include "world/raid_reward_claim.h"

#include <algorithm>
#include <limits>

#include "backend/collection_names.h"
#include "backend/firebase_manager.h"

// Plans the payout of a finished raid's reward tier and reads the answer back. Reads lists the
// document paths, and Plan takes their snapshots in that same order, returning either an error
// outcome or a change with its writes and a result document, which AnswerOf turns into a verdict
// with tokens and balance. TierOf ties the two together: for a place outside 1 to 50 it is empty,
// so Reads leaves out the fourth path and Plan answers NotInTop.
std::string RaidRewardClaim::TierOf(int place) {
    if (place < 1 || place > kPaidPlaces) return {};
    if (place <= 10) return "top10";
    if (place <= 20) return "top20";
    if (place <= 30) return "top30";
    return "top40to50";
}

namespace {

// Plan writes these keys and AnswerOf reads them, so a stored result stays readable only while
// both use the same names.
constexpr const char* kVerdict = "verdict";
constexpr const char* kTokens = "tokens";
constexpr const char* kBalance = "balance";

std::string RaidPath(const std::string& raid) { return FirebaseManager::DocumentPath(CollectionNames::Raids, raid); }

}  // namespace

RaidRewardClaim::Answer RaidRewardClaim::AnswerOf(const docdb::Document& result) {
    Answer answer;
    const int verdict = docdb::FieldOrNull(result, kVerdict).ToInt32();
    if (verdict >= 0 && verdict <= static_cast<int>(Verdict::NoRewards)) answer.verdict = static_cast<Verdict>(verdict);
    answer.tokens = docdb::FieldOrNull(result, kTokens).ToInt32();
    answer.balance = docdb::FieldOrNull(result, kBalance).ToInt32();
    return answer;
}

// Plan picks its snapshots by position, so the order here is fixed: raid, entry, user, tier. Place
// 25 adds "rewards/top30" as the fourth; place 51 adds nothing.
std::vector<std::string> RaidRewardClaim::Reads() const {
    const std::string raidPath = RaidPath(raid);
    std::vector<std::string> reads{raidPath, raidPath + "/leaderboard/" + userId,
                                   FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId)};
    if (const std::string tier = TierOf(place); !tier.empty()) reads.push_back(raidPath + "/rewards/" + tier);
    return reads;
}

CommandPlan RaidRewardClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    const std::vector<std::string> paths = Reads();
    // Guards the fixed indexes below: an unpaid place must bring three snapshots, a paid one four.
    if (read.size() != paths.size()) return docdb::Outcome{docdb::Status::InvalidArgument, "the claim's reads do not match"};
    const docdb::Snapshot& raidDoc = read[0];
    const docdb::Snapshot& entry = read[1];
    const docdb::Snapshot& user = read[2];
    if (!raidDoc.exists()) return docdb::Outcome{docdb::Status::NotFound, "the raid document is missing"};
    if (!user.exists()) return MissingOwnUser();
    CommandChange change;
    // Fills in the result and returns a copy of the change as it stands, so a verdict returned
    // before the Mark and Merge below carries no writes.
    auto answer = [&change](Verdict verdict, int tokens = 0, int balance = 0) {
        change.result = {{kVerdict, static_cast<int>(verdict)}, {kTokens, tokens}, {kBalance, balance}};
        return change;
    };
    // Tested before the place and the entry: while the raid is active, a player outside the top
    // also hears StillRunning.
    if (docdb::FieldOrNull(*raidDoc.data, "active").ToBool()) return answer(Verdict::StillRunning);
    if (paths.size() < 4 || !entry.exists()) return answer(Verdict::NotInTop);
    if (docdb::FieldOrNull(*entry.data, "rewards_claimed").ToBool()) return answer(Verdict::AlreadyClaimed);
    const docdb::Snapshot& rewards = read[3];
    // A missing tier document, a missing amount and a negative one all count as 0 tokens, which
    // ends as NoRewards with the entry left unmarked.
    const int tokens = rewards.exists() ? std::max(0, docdb::FieldOrNull(*rewards.data, "token").ToInt32()) : 0;
    if (tokens == 0) return answer(Verdict::NoRewards);
    // Summed in 64 bits and then capped, so the cast to int cannot overflow: 2147483600 plus 100
    // becomes 2147483647.
    const int balance = static_cast<int>(std::min<std::int64_t>(
        docdb::FieldOrNull(*user.data, "token").ToInt64() + tokens, std::numeric_limits<int>::max()));
    change.Mark(paths[1], "rewards_claimed", true);
    change.Merge(paths[2], {{"token", balance}});
    return answer(Verdict::Claimed, tokens, balance);
}
