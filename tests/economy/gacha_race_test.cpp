// Wishes and rolls raced by several game processes on one store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "economy/gacha_commands.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Several processes commit the same kind of command on one shared store, and only one of them may
// be paid in each round. The parent test seeds a user per round and starts the peers through Race;
// each peer works through the rounds and reports its grants. The parent then counts the reports
// and compares them with the stored documents. Both sides build the user names with RoundUser and
// share kRounds, so they agree on which documents are raced.
constexpr int kPeers = 3;
constexpr int kRounds = 8;
constexpr int kWishGold = 500;

// Each round is a player of its own, so the peers meet on every round's document at once.
std::string RoundUser(int round) { return "user_GachaRace" + std::to_string(round); }

// A single entry fixes the reward whatever the seed, so a second grant would show as 1000 gold
// instead of 500.
GachaTerms Gold(int amount) {
    SOGachaReward entry;
    entry.probability = 1;
    entry.type = GachaRewardType::Gold;
    entry.intValue = amount;
    return GachaTerms{{entry}, {}};
}

std::shared_ptr<const Command> PeerCommand(const std::string& script, int round, int peer) {
    // Gives each peer a seed of its own in each round: with indexes 0 to 2, round 0 uses 1 to 3
    // and round 1 uses 4 to 6.
    const std::uint64_t seed = static_cast<std::uint64_t>(round * kPeers + peer + 1);
    if (script == "wish") return std::make_shared<const WishingTreeWish>(RoundUser(round), Gold(kWishGold), seed);
    return std::make_shared<const GachaRoll>(RoundUser(round), 1, Gold(kWishGold), seed);
}

// The parent names this fixture and its test in a string passed to Race, so renaming either means
// changing both calls.
class GachaRacePeer : public GameWorld {};

TEST_F(GachaRacePeer, PeerProcessPostsEveryRound) {
    // An ordinary run of the test binary gets no peer here and skips.
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a gacha race";
    for (int round = 0; round < kRounds; ++round) {
        peer->Ready();
        // The callback writes into this local, so the round waits for the answer before it goes
        // out of scope.
        std::optional<CommandResult> answer;
        CommandPath::Commit(*sharedStore, PeerCommand(peer->script(), round, peer->index()),
                            [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        // Losing the race is a normal refusal and lets the peer go on; only Failed ends it.
        ASSERT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        if (answer->status == CommandResult::Status::Done) peer->Report("granted " + std::to_string(round));
    }
}

class GachaRace : public SharedStoreRace {
protected:
    // Must run before Race, because the peers expect every round's user to exist.
    void SeedRounds(const docdb::Document& user) {
        for (int round = 0; round < kRounds; ++round) ASSERT_TRUE(db().Set("users/" + RoundUser(round), user).ok());
    }
    docdb::Document User(int round) { return *db().Get("users/" + RoundUser(round)).value.data; }
};

TEST_P(GachaRace, TheDaysWishPressedOnSeveralDevicesIsGrantedOnce) {
    SeedRounds({{"device_id", Peer::kDeviceId}, {"gold", 0}, {"metadata", docdb::Map{{"wishing_tree", 1}}}});
    const auto peers = Race("GachaRacePeer.PeerProcessPostsEveryRound", kPeers, "wish");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "granted " + std::to_string(round)), 1);
        const docdb::Document user = User(round);
        EXPECT_EQ(docdb::FieldOrNull(user, "gold").ToInt32(), kWishGold);
        EXPECT_EQ(docdb::FindPath(user, WishingTreeWish::kAllowanceField)->ToInt32(), 0);
    }
}

TEST_P(GachaRace, TokensForOneRollRollOnce) {
    // 150 tokens at the lowest accepted level: one roll costs 100 and leaves 50, too little for a
    // second.
    SeedRounds({{"device_id", Peer::kDeviceId}, {"level", 10}, {"gold", 0}, {"token", GachaRoll::CostOf(1) + 50}});
    const auto peers = Race("GachaRacePeer.PeerProcessPostsEveryRound", kPeers, "roll");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "granted " + std::to_string(round)), 1);
        const docdb::Document user = User(round);
        EXPECT_EQ(docdb::FieldOrNull(user, "token").ToInt32(), 50);
        EXPECT_EQ(docdb::FieldOrNull(user, "gold").ToInt32(), kWishGold);
    }
}

// Runs each race once for every kind of store in kBothStores.
INSTANTIATE_TEST_SUITE_P(BothStores, GachaRace, kBothStores, SharedKindParamName);

}  // namespace
