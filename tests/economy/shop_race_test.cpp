// A once-only good bought at once by several game processes on one store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "economy/shop_purchase.h"
#include "game_world.h"
#include "shop_test_goods.h"

using namespace testing_support;

namespace {

// Races several peer processes for the same purchase and checks that one of them gets it. The
// ShopRace tests seed a user for each round, start the peers with a script word that picks the
// good, then count the peers' reports and read the users back. A peer goes through the same
// rounds: it calls Ready, commits its order, waits for the answer and reports a Done. Both sides
// derive the user from the round number, so seeding must come before the race.
constexpr int kPeers = 3;
constexpr int kRounds = 8;
constexpr int kPetPrice = 1500;

std::string RoundUser(int round) { return "user_ShopRace" + std::to_string(round); }

ShopPurchase::Order OrderOf(const std::string& script) {
    if (script == "set") return {ShopKind::ClothingSet, "new_set", 1, "token", shop_test::kToday};
    // Any script word other than "set" falls through to the pet order.
    return {ShopKind::Pet, "pet_fox", 1};
}

class ShopRacePeer : public GameWorld {};

TEST_F(ShopRacePeer, PeerProcessBuysEveryRound) {
    Peer* peer = JoinPeers();
    // In an ordinary test run there are no peers to join, so the body is skipped.
    if (!peer) GTEST_SKIP() << "only run as a peer of a shop race";
    const auto goods = std::make_shared<const ShopGoods>(shop_test::Goods());
    for (int round = 0; round < kRounds; ++round) {
        peer->Ready();
        std::optional<CommandResult> answer;
        CommandPath::Commit(*sharedStore, std::make_shared<const ShopPurchase>(RoundUser(round), OrderOf(peer->script()), goods),
                            [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        // Losing the race is a valid answer, so just Failed stops the peer. Since a report needs
        // Done, the parent's count equals the purchases that went through.
        ASSERT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        if (answer->status == CommandResult::Status::Done) peer->Report("bought " + std::to_string(round));
    }
}

class ShopRace : public SharedStoreRace {
protected:
    void SeedRounds() {
        // The user can afford several purchases, so a second one would show in the balance: 15000
        // gold less one pet leaves 13500, and two would leave 12000.
        const docdb::Document user = {{"device_id", Peer::kDeviceId}, {"level", 10}, {"gold", 10 * kPetPrice},
                                      {"token", 1000}, {"pets", ""}, {"all_clothing", docdb::List{0}}, {"all_hairs", docdb::List{0}}};
        for (int round = 0; round < kRounds; ++round) ASSERT_TRUE(db().Set("users/" + RoundUser(round), user).ok());
    }
    docdb::Document User(int round) { return *db().Get("users/" + RoundUser(round)).value.data; }
};

TEST_P(ShopRace, APetBoughtOnSeveralDevicesAtOnceIsBoughtAndPaidForOnce) {
    SeedRounds();
    const auto peers = Race("ShopRacePeer.PeerProcessBuysEveryRound", kPeers, "pet");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "bought " + std::to_string(round)), 1);
        const docdb::Document user = User(round);
        EXPECT_EQ(docdb::FieldOrNull(user, "gold").ToInt32(), 9 * kPetPrice);
        EXPECT_EQ(docdb::FieldOrNull(user, "pets").ToText(), R"({"pet_fox":[0,0]})");
    }
}

TEST_P(ShopRace, ALimitedSetBoughtOnSeveralDevicesAtOnceIsBoughtOnce) {
    SeedRounds();
    const auto peers = Race("ShopRacePeer.PeerProcessBuysEveryRound", kPeers, "set");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "bought " + std::to_string(round)), 1);
        const docdb::Document user = User(round);
        EXPECT_EQ(docdb::FieldOrNull(user, "token").ToInt32(), 1000 - 45);
        // The 0 was seeded and the 4 is the clothingMale of new_set.
        EXPECT_EQ(docdb::FieldOrNull(user, "all_clothing"), docdb::Value(docdb::List{0, 4}));
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, ShopRace, kBothStores, SharedKindParamName);

}  // namespace
