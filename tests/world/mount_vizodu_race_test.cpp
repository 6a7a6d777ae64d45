// Mt. Vizodu's free search raced by several game processes on one store.
#include <gtest/gtest.h>

#include "content/template.h"
#include "game_world.h"
#include "world/mount_vizodu_screen.h"

using namespace testing_support;

namespace {

// Races several processes for one free search per round and checks that exactly one of them gets
// it. The parent test seeds a user document for each round, launches the peers on the fixture test
// named by its string, and counts their reports. A peer opens the screen, sees full energy,
// signals ready, confirms the search, and reports the round only if its claim went through.
constexpr int kPeers = 4;
// Each round is a player of its own, whose one free search the peers claim together.
constexpr int kRounds = 8;

std::string RoundUser(int round) { return "user_Vizodu" + std::to_string(round); }

class MountVizoduRacePeer : public GameWorld {
public:
    MountVizoduRacePeer() : GameWorld(kServices | kWallet) { MountVizoduScreen::RegisterTemplate(); }
};

TEST_F(MountVizoduRacePeer, PeerProcessSearchesForFree) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a Mt. Vizodu race";
    SetServerTime(Utc(2024, 3, 1, 10));
    engine::Random random{7};
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(RoundUser(round));
        auto* screen = content::Instantiate(MountVizoduScreen::kTemplate, nullptr)->GetComponent<MountVizoduScreen>();
        screen->random = &random;
        // The energy read has answered once the label agrees with it (it opens saying full).
        ASSERT_TRUE(UntilReal([&] { return screen->energy() == (screen->lblEnergy->text == MountVizoduScreen::kEnergyFull); }))
            << "round " << round;
        // A peer that already saw the energy spent would get the no-energy popup without
        // contesting the claim, so the round would prove nothing.
        ASSERT_TRUE(screen->energy()) << "round " << round << " starts with its energy";
        peer->Ready();
        screen->SearchMonsters();
        ASSERT_TRUE(Answer(true));
        bool searched = false;
        ASSERT_TRUE(UntilReal([&] {
            // Winning takes the spent label with neither overlay nor popup left; a refused peer
            // ends the wait through its popup instead.
            searched = screen->lblEnergy->text == MountVizoduScreen::kEnergyEmpty && !LoadingShown() && !PopupShown();
            return searched || Popup() == MountVizoduScreen::kNoEnergy;
        }));
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
        if (searched) peer->Report("searched " + std::to_string(round));
        DismissPopup();
        engine::Destroy(screen->gameObject());
        Frames(2);
    }
}

class MountVizoduRace : public SharedStoreRace {};

TEST_P(MountVizoduRace, OneProcessGetsTheFreeSearch) {
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(db().Set("users/" + RoundUser(round), {{"device_id", Peer::kDeviceId}, {"token", 0}}).ok());
    }
    // The string must match the fixture and test name above.
    const auto peers = Race("MountVizoduRacePeer.PeerProcessSearchesForFree", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_EQ(CountReports(peers, "searched " + std::to_string(round)), 1) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, MountVizoduRace, kBothStores, SharedKindParamName);

}  // namespace
