// A grade's star reward claimed by several game processes of one account on one store.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_world.h"
#include "world/mission_star_reward.h"
#include "world/missions_group.h"

using namespace testing_support;

namespace {

constexpr int kPeers = 4;
// Each round is a player of its own, whose reward the peers claim together.
constexpr int kRounds = 10;
constexpr int kStartTokens = 50;

std::string RoundUser(int round) { return "user_Stars" + std::to_string(round); }

class StarRewardRacePeer : public GameWorld {
public:
    StarRewardRacePeer() : GameWorld(kAccess | kWallet | kLoadingKeptUp) {}
};

// The script names the board's entry the peers claim: "0" the tokens, "1" the weapon.
TEST_F(StarRewardRacePeer, PeerProcessClaimsTheRewardOfEveryRound) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a star reward race";
    InstallCatalogues();
    MissionsGroup::MaxStars = 15;
    MissionsGroup::CurStars = 15;
    auto* panel = MissionStarReward::Create(engine::GameObject::Create("Board"));
    const int index = std::stoi(peer->script());
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(RoundUser(round));
        panel->Show({"token:200", "wpn:1", "hair:2"}, "D");
        peer->Ready();
        panel->TryClaim(index);
        const std::string granted = index == 0 ? "You received 200 tokens!" : "You received Emberfang Tanto!";
        ASSERT_TRUE(UntilReal([&] {
            return !panel->claiming() && (Popup() == granted || Popup() == MissionStarReward::kAlreadyClaimed);
        })) << "round " << round << ": " << Popup() << ShownTitle();
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
        if (Popup() == granted) peer->Report("claimed " + std::to_string(round));
        DismissPopup();
    }
}

class StarRewardRace : public SharedStoreRace {};

TEST_P(StarRewardRace, OneProcessIsGrantedEachRoundsReward) {
    struct Case {
        const char* script;
        int tokensGranted;
    };
    for (const Case& c : {Case{"0", 200}, Case{"1", 0}}) {
        SCOPED_TRACE(c.script);
        for (int round = 0; round < kRounds; ++round) {
            ASSERT_TRUE(db().Set("users/" + RoundUser(round), {{"device_id", Peer::kDeviceId}, {"token", kStartTokens}}).ok());
        }
        const auto peers = Race("StarRewardRacePeer.PeerProcessClaimsTheRewardOfEveryRound", kPeers, c.script);
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(CountReports(peers, "claimed " + std::to_string(round)), 1);
            const docdb::Document user = *db().Get("users/" + RoundUser(round)).value.data;
            EXPECT_EQ(docdb::FieldOrNull(user, "token").ToInt32(), kStartTokens + c.tokensGranted);
            const auto claims = star_reward_claims::FromMap(docdb::FieldOrNull(user, MissionStarReward::kClaimsField));
            ASSERT_EQ(claims.count("D"), 1u);
            EXPECT_TRUE(claims.at("D")[static_cast<std::size_t>(std::stoi(c.script))]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, StarRewardRace, kBothStores, SharedKindParamName);

}  // namespace
