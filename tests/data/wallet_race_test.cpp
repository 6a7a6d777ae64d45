// The wallet's balance changes raced by several game processes on one store.
#include <gtest/gtest.h>

#include "game_world.h"

using namespace testing_support;

namespace {

constexpr const char* kUser = "user_wallet";
constexpr const char* kUserPath = "users/user_wallet";
constexpr int kPeers = 4;
constexpr int kChanges = 25;  // each peer's

class WalletRacePeer : public GameWorld {
public:
    WalletRacePeer() : GameWorld(kAccess) {}
};

TEST_F(WalletRacePeer, PeerProcessChangesTheBalance) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a wallet race";
    PlayAs(kUser);
    const bool spend = peer->script() == "spend";
    peer->Ready();
    for (int i = 0; i < kChanges; ++i) {
        bool written = false;
        access->AddToUserBalance("gold", spend ? -1 : 1, [&](int) { written = true; });
        ASSERT_TRUE(UntilReal([&] { return written || ErrorShown(); }));
        // A spend the balance no longer covers is refused on the error screen.
        if (written) peer->Report("written");
        else gameManager->canvasError->gameObject()->SetActive(false);
    }
}

class WalletRace : public SharedStoreRace {};

// Grants all count; spends of a balance smaller than they ask for take it to nothing and no
// further.
TEST_P(WalletRace, EveryGrantCountsAndSpendsStopAtNothing) {
    struct Case {
        const char* script;
        int start;
        int written, end;
    };
    for (const Case& c : {Case{"grant", 1000, kPeers * kChanges, 1000 + kPeers * kChanges}, Case{"spend", 60, 60, 0}}) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(db().Set(kUserPath, {{"device_id", Peer::kDeviceId}, {"gold", c.start}}).ok());
        const auto peers = Race("WalletRacePeer.PeerProcessChangesTheBalance", kPeers, c.script);
        EXPECT_EQ(CountReports(peers, "written"), c.written);
        EXPECT_EQ(docdb::FieldOrNull(*db().Get(kUserPath).value.data, "gold").ToInt32(), c.end);
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, WalletRace, kBothStores, SharedKindParamName);

}  // namespace
