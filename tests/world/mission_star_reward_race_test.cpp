// A grade's star reward claimed by several game processes of one account on one store.
#include <gtest/gtest.h>

#include <string>

#include "data/local_save_store.h"
#include "game_world.h"
#include "world/mission_star_reward.h"
#include "world/missions_group.h"

using namespace testing_support;

namespace {

constexpr int kPeers = 4;
// Each round is a player of its own, whose reward the peers claim together.
constexpr int kRounds = 10;
constexpr int kStartTokens = 50;
// Every mission of grade D won with three stars, as the stored save holds them: a world server
// counts the stars from there, not from what the game says it has.
constexpr const char* kGradeDStars = R"({"Terrace Patrol":3,"Ditch Bandits":3,"Boar Hunt":3})";

std::string RoundUser(int round) { return "user_Stars" + std::to_string(round); }

class StarRewardRacePeer : public GameWorld {
public:
    // Signed in to the saved games, as the save after a claim opens them.
    StarRewardRacePeer() : GameWorld(kAccess | kWallet | kLoadingKeptUp) {
        services::PlayGames::LocalAccounts()->SignInAs(kEmail);
    }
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
        // A character in a save slot: the claim saves the game after its write.
        PlayerData played;
        played.id = RoundUser(round);
        Play(std::move(played));
        panel->Show({"token:200", "wpn:1", "hair:2"}, "D");
        peer->Ready();
        panel->TryClaim(index);
        const std::string granted = index == 0 ? "You received 200 tokens!" : "You received Emberfang Tanto!";
        ASSERT_TRUE(UntilReal([&] {
            return !panel->claiming() && (Popup() == granted || Popup() == MissionStarReward::kAlreadyClaimed);
        })) << "round " << round << ": " << Popup() << ShownTitle();
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
        if (Popup() == granted) {
            peer->Report("claimed " + std::to_string(round));
            // The claim's save ends before the next round plays another character: its slot
            // holds this one, and the mirror it writes has reached the store.
            ASSERT_TRUE(UntilReal([&] {
                const auto saved = LocalSaveStore::ReadSlot(0);
                return saved && saved->id == RoundUser(round);
            })) << "round " << round;
            SettleShared();
        }
        DismissPopup();
    }
}

class StarRewardRace : public SharedStoreRace {};

// A claim that read the marks and then wrote its own, apart, would let several peers of a
// round through: each would be told of the reward and the tokens would be paid again.
TEST_P(StarRewardRace, OneProcessIsGrantedEachRoundsReward) {
    struct Case {
        const char* script;
        int tokensGranted;
    };
    for (const Case& c : {Case{"0", 200}, Case{"1", 0}}) {
        SCOPED_TRACE(c.script);
        for (int round = 0; round < kRounds; ++round) {
            ASSERT_TRUE(db().Set("users/" + RoundUser(round), {{"device_id", Peer::kDeviceId},
                                                               {"token", kStartTokens},
                                                               {"mission_stars", kGradeDStars}})
                            .ok());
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

INSTANTIATE_TEST_SUITE_P(AllStores, StarRewardRace, kAllStores, SharedKindParamName);

}  // namespace
