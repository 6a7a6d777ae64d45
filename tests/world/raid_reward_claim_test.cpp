// A past raid's reward claim: the tier by place, and one payment however often it is claimed.
#include <gtest/gtest.h>

#include <thread>

#include "game_world.h"
#include "world/raid_reward_claim.h"

using namespace testing_support;

namespace {

class RaidRewardClaimTest : public GameWorld {
protected:
    RaidRewardClaimTest() : GameWorld(kAccess) {}
    void SetUp() override {
        ASSERT_TRUE(store->Set("raids/kyuubi", {{"active", false}, {"hp", 0}, {"maxHp", 1000}}).ok());
        ASSERT_TRUE(store->Set("raids/kyuubi/rewards/top20", {{"token", 250}, {"wpn", 1}}).ok());
        ASSERT_TRUE(store->Set("raids/kyuubi/leaderboard/u1", {{"score", 900}, {"name", "Aki"}}).ok());
        ASSERT_TRUE(store->Set("users/u1", {{"token", 10}}).ok());
    }
    static RaidRewardClaim::Answer Claim(docdb::Store& db, int place) {
        RaidRewardClaim claim;
        claim.raid = "kyuubi";
        claim.userId = "u1";
        claim.place = place;
        RaidRewardClaim::Answer answer;
        docdb::TransactionOptions options;
        options.max_attempts = 100;
        EXPECT_TRUE(db.RunTransaction([&](docdb::Transaction& t) { return claim.Run(t, answer); }, options).ok());
        return answer;
    }
};

TEST_F(RaidRewardClaimTest, EachPlaceHasItsTier) {
    const std::pair<int, const char*> cases[] = {{0, ""},       {1, "top10"},  {10, "top10"},     {11, "top20"},
                                                 {30, "top30"}, {31, "top40to50"}, {50, "top40to50"}, {51, ""}};
    for (const auto& [place, tier] : cases) EXPECT_EQ(RaidRewardClaim::TierOf(place), tier) << place;
}

TEST_F(RaidRewardClaimTest, ARunningRaidAPlaceOutsideTheTopOrATierWithoutTokensPaysNothing) {
    using V = RaidRewardClaim::Verdict;
    EXPECT_EQ(Claim(*store, 51).verdict, V::NotInTop);
    EXPECT_EQ(Claim(*store, 5).verdict, V::NoRewards);
    ASSERT_TRUE(store->Merge("raids/kyuubi", {{"active", true}}).ok());
    EXPECT_EQ(Claim(*store, 15).verdict, V::StillRunning);
    EXPECT_EQ(IntAt("users/u1", "token"), 10);
}

// Two processes claim the same reward at the same moment: it is paid once.
TEST_F(RaidRewardClaimTest, TwoProcessesClaimingTogetherArePaidOnce) {
    auto other = OpenStore(storeFile);
    RaidRewardClaim::Answer answers[2];
    std::thread first([&] { answers[0] = Claim(*store, 15); });
    std::thread second([&] { answers[1] = Claim(*other, 15); });
    first.join();
    second.join();
    const int paid = (answers[0].verdict == RaidRewardClaim::Verdict::Claimed) + (answers[1].verdict == RaidRewardClaim::Verdict::Claimed);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(IntAt("users/u1", "token"), 260);
    EXPECT_EQ(Claim(*store, 15).verdict, RaidRewardClaim::Verdict::AlreadyClaimed);
    EXPECT_EQ(IntAt("users/u1", "token"), 260);
}

}  // namespace
