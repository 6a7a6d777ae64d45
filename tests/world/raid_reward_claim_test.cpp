// A past raid's reward claim: the tier by place, and one payment however often it is claimed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "backend/command_path.h"
#include "game_world.h"
#include "world/raid_reward_claim.h"

using namespace testing_support;

namespace {

// Seeds a finished raid in which u1 has a score, and sends claims through CommandPath directly,
// with the place given by the test instead of worked out from the leaderboard.
class RaidRewardClaimTest : public GameWorld {
protected:
    RaidRewardClaimTest() : GameWorld(kAccess) {}
    void SetUp() override {
        ASSERT_TRUE(store->Set("raids/kyuubi", {{"active", false}, {"hp", 0}, {"maxHp", 1000}}).ok());
        // The one tier with a reward document, covering places 11 to 20. A successful claim
        // therefore takes the user from 10 to 260 tokens.
        ASSERT_TRUE(store->Set("raids/kyuubi/rewards/top20", {{"token", 250}, {"wpn", 1}}).ok());
        ASSERT_TRUE(store->Set("raids/kyuubi/leaderboard/u1", {{"score", 900}, {"name", "Aki"}}).ok());
        ASSERT_TRUE(store->Set("users/u1", {{"token", 10}}).ok());
    }
    // The claims' commits, started together on their stores; their answers once all came.
    std::vector<RaidRewardClaim::Answer> Claim(const std::vector<std::pair<docdb::Store*, int>>& claims) {
        // Sized once before any commit: each callback writes to its own index through a reference,
        // so the vector must neither move nor go away while answers are pending.
        std::vector<std::optional<CommandResult>> results(claims.size());
        for (std::size_t i = 0; i < claims.size(); ++i) {
            auto claim = std::make_shared<RaidRewardClaim>();
            claim->raid = "kyuubi";
            claim->userId = "u1";
            claim->place = claims[i].second;
            CommandPath::Commit(*claims[i].first, std::move(claim), [&results, i](const CommandResult& r) { results[i] = r; });
        }
        EXPECT_TRUE(UntilReal([&] { return std::all_of(results.begin(), results.end(), [](const auto& r) { return r.has_value(); }); }));
        std::vector<RaidRewardClaim::Answer> answers;
        for (const auto& r : results) {
            EXPECT_TRUE(r && r->status == CommandResult::Status::Done) << (r ? r->reason : "no answer");
            // A missing answer is recorded as a failure but still yields an entry, so callers can
            // index the answers by claim.
            answers.push_back(RaidRewardClaim::AnswerOf(r ? r->result : docdb::Document{}));
        }
        return answers;
    }
    RaidRewardClaim::Answer Claim(docdb::Store& db, int place) { return Claim({{&db, place}}).front(); }
};

TEST_F(RaidRewardClaimTest, EachPlaceHasItsTier) {
    // Both edges of the tiers are probed. Places 0 and 51 have no tier, and the last tier spans
    // twenty places, 31 to 50.
    const std::pair<int, const char*> cases[] = {{0, ""},       {1, "top10"},  {10, "top10"},     {11, "top20"},
                                                 {30, "top30"}, {31, "top40to50"}, {50, "top40to50"}, {51, ""}};
    for (const auto& [place, tier] : cases) EXPECT_EQ(RaidRewardClaim::TierOf(place), tier) << place;
}

TEST_F(RaidRewardClaimTest, ARunningRaidAPlaceOutsideTheTopOrATierWithoutTokensPaysNothing) {
    using V = RaidRewardClaim::Verdict;
    EXPECT_EQ(Claim(*store, 51).verdict, V::NotInTop);
    // Place 5 belongs to top10, for which no reward document was seeded.
    EXPECT_EQ(Claim(*store, 5).verdict, V::NoRewards);
    ASSERT_TRUE(store->Merge("raids/kyuubi", {{"active", true}}).ok());
    // Place 15 would be paid if the raid were over, so the running raid is the one reason left for
    // refusing.
    EXPECT_EQ(Claim(*store, 15).verdict, V::StillRunning);
    EXPECT_EQ(IntAt("users/u1", "token"), 10);
}

// Two processes claim the same reward at the same moment: it is paid once.
TEST_F(RaidRewardClaimTest, TwoProcessesClaimingTogetherArePaidOnce) {
    // A second store on the same file plays the other process.
    auto other = OpenStore(storeFile);
    const std::vector<RaidRewardClaim::Answer> answers = Claim({{store.get(), 15}, {other.get(), 15}});
    // Either claim may win the race, so the winners are counted instead of naming one.
    const int paid = (answers[0].verdict == RaidRewardClaim::Verdict::Claimed) + (answers[1].verdict == RaidRewardClaim::Verdict::Claimed);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(IntAt("users/u1", "token"), 260);
    // A later claim finds the reward taken, and the balance stays at 260.
    EXPECT_EQ(Claim(*store, 15).verdict, RaidRewardClaim::Verdict::AlreadyClaimed);
    EXPECT_EQ(IntAt("users/u1", "token"), 260);
}

}  // namespace
