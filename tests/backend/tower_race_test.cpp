// The tower's energy and reward claim raced by several game processes on one store.
#include <gtest/gtest.h>

#include "game_world.h"

using namespace testing_support;

namespace {

// The tower's day now: a world server holds the day its callers name to its own clock.
int Today() {
    return FirebaseManager::NinjaTowerDay(
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()));
}
constexpr int kPeers = 4;
// Each round is a player of its own, so the peers meet on every round's document at once.
constexpr int kRounds = 12;

std::string RoundUser(int round) { return "user_Tower" + std::to_string(round); }
// The season whose reward the config opens; every round's player is among its top 50.
constexpr int kSeason = 4;

class TowerRacePeer : public GameWorld {
public:
    TowerRacePeer() : GameWorld(kAccess) {}
    // Spends the round's energy until the tower says there is none; the number spent.
    int SpendAll(int day) {
        int spent = 0;
        for (bool empty = false; !empty;) {
            bool answered = false;
            access->SpendNinjaTowerEnergy(day, [&](int) { ++spent, answered = true; },
                                          [&] { empty = answered = true; }, [&] { empty = answered = true; });
            EXPECT_TRUE(UntilReal([&] { return answered; }));
            if (!answered || ErrorShown()) break;
        }
        return spent;
    }
    bool Claim(int tower) {
        std::optional<bool> recorded;
        access->ClaimNinjaTowerReward(tower, "Back:1", [&](bool r) { recorded = r; });
        EXPECT_TRUE(UntilReal([&] { return recorded.has_value() || ErrorShown(); }));
        return recorded.value_or(false);
    }
};

TEST_F(TowerRacePeer, PeerProcessSpendsOrClaims) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a tower race";
    peer->Ready();
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(RoundUser(round));
        // "energy <day>": the parent's day, the same for every peer even across midnight.
        if (peer->script().rfind("energy ", 0) == 0) {
            for (int i = SpendAll(std::stoi(peer->script().substr(7))); i > 0; --i) peer->Report("spent " + std::to_string(round));
        } else if (Claim(kSeason)) {
            peer->Report("claimed " + std::to_string(round));
        }
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
    }
}

class TowerRace : public SharedStoreRace {};

TEST_P(TowerRace, EveryRoundsEnergyIsSpentThreeTimesAndEachRewardClaimedOnce) {
    struct Case {
        std::string script;
        const char* report;
        int perRound;
    };
    for (const Case& c : {Case{"energy " + std::to_string(Today()), "spent ", 3}, Case{"claim", "claimed ", 1}}) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(db().Set("system/config", {{"ninja_tower_season", kSeason}, {"ninja_tower_allow_claim", true}}).ok());
        for (int round = 0; round < kRounds; ++round) {
            ASSERT_TRUE(db().Set("users/" + RoundUser(round), {{"device_id", Peer::kDeviceId}, {"token", 1}}).ok());
            ASSERT_TRUE(db().Set("ninja_tower/" + std::to_string(kSeason) + "/leaderboard/" + RoundUser(round),
                                 {{"floor", 10 + round}, {"name", "Aki"}})
                            .ok());
        }
        const auto peers = Race("TowerRacePeer.PeerProcessSpendsOrClaims", kPeers, c.script);
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(CountReports(peers, c.report + std::to_string(round)), c.perRound) << "round " << round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllStores, TowerRace, kAllStores, SharedKindParamName);

}  // namespace
