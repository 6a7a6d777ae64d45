// Season reward claims and PvP shop purchases raced by several game processes on one store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "game_world.h"
#include "pvp/pvp_season_reward_claim.h"
#include "pvp/pvp_shop_purchase.h"

using namespace testing_support;

namespace {

// Races several processes over the same user documents and checks that each round's claim or
// purchase is granted once. The peer test runs inside every process: it calls Ready, commits the
// round's command, waits for the answer and reports "granted" with the round number when it was
// done. The race tests seed one user per round first, start the peers through Race with a script
// word that picks the command, and then compare the reports with the stored documents.
constexpr int kPeers = 3;
constexpr int kRounds = 8;
constexpr int kPrice = 40;

// Each round is a player of its own, so the peers meet on every round's document at once.
std::string RoundUser(int round) { return "user_PvpRace" + std::to_string(round); }

// The word "claim" gives every peer an identical claim of the 5-win reward; any other word gives a
// purchase, as "buy" does below.
std::shared_ptr<const Command> PeerCommand(const std::string& script, int round, int peer) {
    if (script == "claim")
        return std::make_shared<const PvpSeasonRewardClaim>(
            PvpSeasonRewardClaim::Request{RoundUser(round), "Aki", 5, "gold:500", {}});
    // Each peer buys another colour, with coins for one.
    static const char* kColors[] = {"#F8FF92", "#6AFD68", "#36D1FF"};
    // Three consecutive peer indexes give three different colours, so a single purchase must come
    // from the coins running out and not from the colour being owned already.
    return std::make_shared<const PvpShopPurchase>(
        PvpShopPurchase::NameColor(RoundUser(round), kColors[peer % 3], kPrice));
}

// The race tests start the peers by the full name of the test below, passed as a string, so
// renaming this class or that test means changing the string too.
class PvpRewardsRacePeer : public GameWorld {};

TEST_F(PvpRewardsRacePeer, PeerProcessPostsEveryRound) {
    Peer* peer = JoinPeers();
    // In an ordinary run there are no peers to join, so the test skips itself.
    if (!peer) GTEST_SKIP() << "only run as a peer of a PvP rewards race";
    for (int round = 0; round < kRounds; ++round) {
        peer->Ready();
        std::optional<CommandResult> answer;
        CommandPath::Commit(*sharedStore, PeerCommand(peer->script(), round, peer->index()),
                            [&](const CommandResult& r) { answer = r; });
        // The callback writes to this round's local variable, so the loop must not move on before
        // the answer is in.
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        // Being refused is the normal outcome for the peers that lose a round; only Failed counts
        // as an error.
        ASSERT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        if (answer->status == CommandResult::Status::Done) peer->Report("granted " + std::to_string(round));
    }
}

class PvpRewardsRace : public SharedStoreRace {
protected:
    void SeedRounds(const docdb::Document& user) {
        // Both documents name season 3, because a claim is refused when the track's season differs
        // from the configured one.
        ASSERT_TRUE(db().Set("pvp/seasonal_rewards",
                             {{"season", 3}, {"rewards", docdb::List{docdb::Map{{"wins", 5}, {"reward", "gold:500"}}}}})
                        .ok());
        ASSERT_TRUE(db().Set("system/config", {{"pvp_season", 3}}).ok());
        for (int round = 0; round < kRounds; ++round) ASSERT_TRUE(db().Set("users/" + RoundUser(round), user).ok());
    }
    docdb::Document User(int round) { return *db().Get("users/" + RoundUser(round)).value.data; }
};

TEST_P(PvpRewardsRace, TheSameRewardClaimedTogetherPaysOnce) {
    // 7 wins unlock the 5-win reward. One payment gives 100 + 500 = 600 gold, and a second would
    // show as 1100.
    SeedRounds({{"device_id", Peer::kDeviceId}, {"gold", 100}, {"online_pvp", docdb::Map{{"wins", 7}}}});
    const auto peers = Race("PvpRewardsRacePeer.PeerProcessPostsEveryRound", kPeers, "claim");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "granted " + std::to_string(round)), 1);
        const docdb::Document user = User(round);
        EXPECT_EQ(docdb::FieldOrNull(user, "gold").ToInt32(), 600);
        EXPECT_EQ(docdb::FindPath(user, PvpSeasonRewardClaim::kLastClaimedField)->ToInt32(), 5);
    }
}

TEST_P(PvpRewardsRace, PurchasesWithCoinsForOneBuyOnce) {
    // The seed is 40 + 20 = 60 coins. One purchase leaves 20, which cannot pay another 40.
    SeedRounds({{"device_id", Peer::kDeviceId}, {"metadata", docdb::Map{{"pvp_coin", kPrice + kPrice / 2}}}});
    const auto peers = Race("PvpRewardsRacePeer.PeerProcessPostsEveryRound", kPeers, "buy");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "granted " + std::to_string(round)), 1);
        const docdb::Document user = User(round);
        EXPECT_EQ(docdb::FindPath(user, PvpShopPurchase::kCoinField)->ToInt32(), kPrice / 2);
        // if_list gives null when the field is missing or is not a list, so the assertion has to
        // come before the size is read.
        const docdb::List* owned = docdb::FieldOrNull(user, "name_colors").if_list();
        ASSERT_NE(owned, nullptr);
        EXPECT_EQ(owned->size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, PvpRewardsRace, kBothStores, SharedKindParamName);

}  // namespace
