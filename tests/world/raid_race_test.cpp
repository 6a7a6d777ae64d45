// The raid boss's settlements and a past raid's reward claim raced by several game processes
// on one store.
#include <gtest/gtest.h>

#include "battle/enemy_npc_raid_boss.h"
#include "data/text_format.h"
#include "game_world.h"
#include "shell/game_utility.h"
#include "world/raid_history.h"
#include "world/raid_reward_claim.h"

using namespace testing_support;

namespace {

constexpr int kPeers = 4;
// Each peer's battles, one a round: together they deal more than the boss has, and the HP
// (not a multiple of a battle's damage) runs out in the middle of a round.
constexpr int kBattles = 12;
constexpr int kDamage = 97;
constexpr int kBossHp = 3000;
constexpr int kBossMaxHp = 2000000;

// The claimers of the reward race, one a round, all placed in one paid tier.
constexpr int kClaimers = 10;

std::string Attacker(int index) { return "user_Raider" + std::to_string(index); }

class RaidSettlementRacePeer : public GameWorld {
public:
    RaidSettlementRacePeer() : GameWorld(kAccess | kLoadingKeptUp) {}
};

// Each battle hurts a boss still standing here; the player falls and the battle settles.
TEST_F(RaidSettlementRacePeer, PeerProcessFightsTheBossEveryRound) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a raid settlement race";
    PlayAs(Attacker(peer->index()));
    for (int battle = 0; battle < kBattles; ++battle) {
        auto* boss = engine::GameObject::Create("Boss")->AddComponent<EnemyNPCRaidBoss>();
        boss->documentName = "titan";
        boss->SetMaxHp(kBossMaxHp);
        boss->SetHp(kBossMaxHp);
        boss->initialHp = kBossMaxHp;
        boss->Hurt(kDamage, false, DamageEffectivity::None, Element::Fire);
        ASSERT_EQ(boss->TotalDamageTaken, kDamage);
        peer->Ready();
        bool finished = false;
        boss->ReduceEnemyHp([&] { finished = true; });
        // Settled: the result popup; the boss already down elsewhere: the error screen.
        ASSERT_TRUE(UntilReal([&] { return PopupShown() || ErrorShown(); })) << "battle " << battle;
        if (ErrorShown()) {
            // Only a boss that fell to the others first may end a battle this way.
            EXPECT_NE(ShownTitle().find(EnemyNPCRaidBoss::kConnectionErrorTitle), std::string::npos)
                << "battle " << battle << ": " << ShownTitle();
            EXPECT_EQ(boss->settledDamage(), -1);
            gameManager->canvasError->gameObject()->SetActive(false);
        } else {
            ASSERT_TRUE(PressYes());
            ASSERT_TRUE(UntilReal([&] { return finished; }));
            peer->Report("settled " + std::to_string(boss->settledDamage()));
        }
        engine::Destroy(boss->gameObject());
        Frames(2);
    }
}

// In each round every peer is the same account, whose place in the finished raid pays one tier.
TEST_F(RaidSettlementRacePeer, PeerProcessClaimsThePastRaidsRewards) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a raid reward race";
    auto* history = engine::GameObject::Create("History")->AddComponent<RaidHistory>();
    history->chosenIndex = 1;  // the first past raid
    for (int round = 0; round < kClaimers; ++round) {
        PlayAs(Attacker(round));
        peer->Ready();
        history->ClaimRewards();
        const std::string paid = TextFormat::Format(RaidRewardClaim::kClaimed, 250);
        ASSERT_TRUE(UntilReal([&] { return Popup() == paid || Popup() == RaidRewardClaim::kAlreadyClaimed || ErrorShown(); }))
            << "round " << round;
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
        if (Popup() == paid) peer->Report("paid " + std::to_string(round));
        DismissPopup();
    }
}

class RaidRace : public SharedStoreRace {
protected:
    int IntAt(const std::string& path, const char* field) {
        const auto read = db().Get(path);
        return read.ok() && read.value.exists() ? docdb::FieldOrNull(*read.value.data, field).ToInt32() : -1;
    }
};

// The shared HP falls by exactly what it had, each attacker's score is what it was told it
// dealt, and no battle is told of more than the HP left for it. A settlement that read the HP
// and then wrote apart would let the round that meets the last HP take more than it had.
TEST_P(RaidRace, TheBattlesSettleExactlyTheHpTheBossHad) {
    ASSERT_TRUE(db().Set("raids/titan", {{"hp", kBossHp}, {"maxHp", kBossMaxHp}, {"name", "Titan"}}).ok());
    for (int i = 0; i < kPeers; ++i) {
        ASSERT_TRUE(db().Set("users/" + Attacker(i), {{"device_id", Peer::kDeviceId}, {"token", 0}}).ok());
    }
    const auto peers = Race("RaidSettlementRacePeer.PeerProcessFightsTheBossEveryRound", kPeers);
    int total = 0;
    for (const PeerResult& p : peers) {
        int own = 0;
        for (const std::string& line : p.reports) own += std::stoi(line.substr(line.find(' ') + 1));
        EXPECT_EQ(IntAt("raids/titan/leaderboard/" + Attacker(p.index), "score"), own) << "peer " << p.index;
        total += own;
    }
    EXPECT_EQ(total, kBossHp);
    EXPECT_EQ(IntAt("raids/titan", "hp"), 0);
    EXPECT_EQ(CountReports(peers, "settled " + std::to_string(kBossHp % kDamage)), 1) << "one battle met the last HP";
}

// The entry's mark and the user's tokens are one claim: a second process finds the mark.
TEST_P(RaidRace, EachPlayersRewardIsPaidOnce) {
    const std::string raid = "raids/" + RaidHistory::raidBossDocNames.front();
    ASSERT_TRUE(db().Set(raid, {{"active", false}, {"hp", 0}, {"maxHp", 1000}}).ok());
    ASSERT_TRUE(db().Set(raid + "/rewards/top20", {{"token", 250}}).ok());
    // Ten others ahead, so the claimers take places 11 to 20: the second tier.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(db().Set(raid + "/leaderboard/user_Ahead" + std::to_string(i), {{"score", 100000 + i}}).ok());
    }
    for (int round = 0; round < kClaimers; ++round) {
        ASSERT_TRUE(db().Set(raid + "/leaderboard/" + Attacker(round), {{"score", 900 - round}}).ok());
        ASSERT_TRUE(db().Set("users/" + Attacker(round), {{"device_id", Peer::kDeviceId}, {"token", 10}}).ok());
    }
    const auto peers = Race("RaidSettlementRacePeer.PeerProcessClaimsThePastRaidsRewards", kPeers);
    for (int round = 0; round < kClaimers; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "paid " + std::to_string(round)), 1);
        EXPECT_EQ(IntAt("users/" + Attacker(round), "token"), 260);
    }
}

INSTANTIATE_TEST_SUITE_P(AllStores, RaidRace, kAllStores, SharedKindParamName);

}  // namespace
