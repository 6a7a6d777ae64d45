// The raid boss's settlement: bounded damage, increments from two processes, once per battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/command_path.h"
#include "battle/enemy_npc_raid_boss.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Settles raid damage against a document store and checks the raid's HP, each player's leaderboard
// score and the answer given back. Some tests build a settlement and commit it directly; others
// hit a boss, let it settle by itself and read the popup, the error canvas and the stored
// documents. SetUp seeds the raid at 50000 HP before each test, so a test that needs another value
// merges it over the seed before it settles.
class RaidBossSettlement : public GameWorld {
protected:
    RaidBossSettlement() : GameWorld(kAccess | kLoadingKeptUp) {}
    void SetUp() override {
        Play();
        SeedUserDocument();
        // The maxHp here has to equal the one Request sends, because a settlement with a different
        // maximum is refused.
        ASSERT_TRUE(store->Set("raids/titan", {{"hp", 50000}, {"maxHp", 2000000}, {"name", "Titan"}}).ok());
    }
    // The battle key decides what counts as a repeat: a second settlement with the same key is
    // AlreadySettled, so a test that wants a new battle must pass a new key.
    static RaidSettlement Request(std::string battle, std::int64_t damage, std::string user = kUserId) {
        RaidSettlement s;
        s.raid = "titan";
        s.userId = std::move(user);
        s.battleKey = std::move(battle);
        s.name = "Aki";
        s.nameColor = "E0A030";
        s.damage = damage;
        s.maxHp = 2000000;
        return s;
    }
    // The settlements' commits, started together on their stores; their answers once all came.
    std::vector<RaidSettlement::Answer> Commit(const std::vector<std::pair<docdb::Store*, RaidSettlement>>& settlements) {
        // One slot per settlement exists before the first commit, so each callback writes to its
        // own index and the answers keep the input order, whichever commit finishes first.
        std::vector<std::optional<CommandResult>> results(settlements.size());
        for (std::size_t i = 0; i < settlements.size(); ++i) {
            CommandPath::Commit(*settlements[i].first, std::make_shared<const RaidSettlement>(settlements[i].second),
                                [&results, i](const CommandResult& r) { results[i] = r; });
        }
        // The callbacks hold a reference to the local results, so all of them have to arrive
        // before this function returns.
        EXPECT_TRUE(UntilReal([&] { return std::all_of(results.begin(), results.end(), [](const auto& r) { return r.has_value(); }); }));
        std::vector<RaidSettlement::Answer> answers;
        for (const auto& r : results) {
            EXPECT_TRUE(r && r->status == CommandResult::Status::Done) << (r ? r->reason : "no answer");
            // A missing result becomes an empty document, which keeps the answers aligned with the
            // settlements after the expectation above has reported it.
            answers.push_back(RaidSettlement::AnswerOf(r ? r->result : docdb::Document{}));
        }
        return answers;
    }
    RaidSettlement::Answer Run(docdb::Store& db, const RaidSettlement& s) { return Commit({{&db, s}}).front(); }
    // The defaults repeat the seeded raid document. A test that stores another HP passes the same
    // number here, so that the boss and its document start out equal.
    EnemyNPCRaidBoss* Boss(int hp = 50000, int maxHp = 2000000) {
        auto* boss = engine::GameObject::Create("Boss")->AddComponent<EnemyNPCRaidBoss>();
        boss->documentName = "titan";
        boss->SetMaxHp(maxHp);
        boss->SetHp(hp);
        boss->initialHp = hp;
        return boss;
    }
};

TEST_F(RaidBossSettlement, DamageIsBoundedByTheSharedHpAndCountsOncePerBattle) {
    struct Case {
        const char* what;
        int storedHp;
        std::int64_t damage;
        bool fallenLocally;
        RaidSettlement::Verdict verdict;
        int wantDamage, wantHp;
    };
    using V = RaidSettlement::Verdict;
    // Damage is the smaller of what was dealt and what is stored: 50000 - 12345 leaves 37655,
    // while 5000 against 1000 counts as 1000. At a stored 0 nothing is counted either way, and
    // only the local fall decides between Settled and FallenOnServerOnly.
    const Case cases[] = {
        {"a fall of the player", 50000, 12345, false, V::Settled, 12345, 37655},
        {"more than is left", 1000, 5000, true, V::Settled, 1000, 0},
        {"already down elsewhere", 0, 700, false, V::FallenOnServerOnly, 0, 0},
        {"down elsewhere and here", 0, 700, true, V::Settled, 0, 0},
    };
    int battle = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store->Merge("raids/titan", {{"hp", c.storedHp}}).ok());
        // IntAt gives -1 where no score exists yet, hence the floor of 0. The score grows from
        // case to case, so each case is checked by its difference.
        const int scoreBefore = std::max(0, IntAt("raids/titan/leaderboard/" + std::string(kUserId), "score"));
        RaidSettlement s = Request("b" + std::to_string(++battle), c.damage);
        s.bossFallenLocally = c.fallenLocally;
        const auto answer = Run(*store, s);
        EXPECT_EQ(answer.verdict, c.verdict);
        EXPECT_EQ(answer.damage, c.wantDamage);
        EXPECT_EQ(answer.hpLeft, c.wantHp);
        EXPECT_EQ(IntAt("raids/titan", "hp"), c.wantHp);
        EXPECT_EQ(std::max(0, IntAt("raids/titan/leaderboard/" + std::string(kUserId), "score")), scoreBefore + c.wantDamage);
        // The same battle once more writes nothing.
        const auto again = Run(*store, s);
        EXPECT_EQ(IntAt("raids/titan", "hp"), c.wantHp);
        if (c.verdict == V::Settled) {
            EXPECT_EQ(again.verdict, V::AlreadySettled);
        }
    }
}

TEST_F(RaidBossSettlement, ADifferentMaximumOrAForgedColourIsRefusedOrReplaced) {
    RaidSettlement s = Request("b1", 100);
    // One below the stored 2000000 is enough to be refused, and the HP stays untouched.
    s.maxHp = 1999999;
    EXPECT_EQ(Run(*store, s).verdict, RaidSettlement::Verdict::MaxHpDiffers);
    EXPECT_EQ(IntAt("raids/titan", "hp"), 50000);
    s = Request("b2", 100);
    // This is no plain six-digit colour like Request's, so the leaderboard gets white instead of
    // the given text.
    s.nameColor = "FF0000><b";
    Run(*store, s);
    EXPECT_EQ(docdb::FieldOrNull(Fields("raids/titan/leaderboard/" + std::string(kUserId)), "name_color").ToText(), "FFFFFF");
}

// Two game processes on one store file, many battles each: every settled amount counts.
TEST_F(RaidBossSettlement, TwoProcessesAddUpToTheirSettledDamage) {
    ASSERT_TRUE(store->Merge("raids/titan", {{"hp", 3000}}).ok());
    // A second store on the same file plays the other process; both sides write to one raid
    // document.
    auto other = OpenStore(storeFile);
    constexpr int kBattles = 20;
    std::vector<std::pair<docdb::Store*, RaidSettlement>> battles;
    for (int i = 0; i < kBattles; ++i) {
        for (int who = 0; who < 2; ++who) {
            // Key and user both carry the side, so none of the 40 settlements repeats another.
            battles.emplace_back(who == 0 ? store.get() : other.get(),
                                 Request("p" + std::to_string(who) + "_" + std::to_string(i), 97, "user_P" + std::to_string(who)));
        }
    }
    const std::vector<RaidSettlement::Answer> answers = Commit(battles);
    std::int64_t settled[2] = {0, 0};
    // The sides alternate in the list and the answers keep its order, so even indices belong to P0
    // and odd ones to P1.
    for (std::size_t i = 0; i < answers.size(); ++i) settled[i % 2] += answers[i].damage;
    // Offered are 40 * 97 = 3880, more than the raid has. Thirty full amounts take 2910, the next
    // is cut to 90 and the remaining nine add 0.
    EXPECT_EQ(settled[0] + settled[1], 3000) << "40 battles of 97 bring 3000 HP to 0, the last one bounded";
    EXPECT_EQ(IntAt("raids/titan", "hp"), 0);
    EXPECT_EQ(IntAt("raids/titan/leaderboard/user_P0", "score"), settled[0]);
    EXPECT_EQ(IntAt("raids/titan/leaderboard/user_P1", "score"), settled[1]);
}

TEST_F(RaidBossSettlement, TheBossSettlesWhatItLostOnceWhicheverEndComesAndShowsTheShare) {
    EnemyNPCRaidBoss* boss = Boss();
    boss->Hurt(12345, false, DamageEffectivity::None, Element::Fire);
    EXPECT_EQ(boss->TotalDamageTaken, 12345);
    int finished = 0;
    boss->ReduceEnemyHp([&] { ++finished; });
    // The second call comes before any frame has passed, while the first settlement is still under
    // way. It must neither write again nor run its callback in addition to the first.
    boss->ReduceEnemyHp([&] { ++finished; });
    ASSERT_TRUE(Until([&] { return PopupShown(); }));
    // The share is measured against the maximum, not the HP left: 12345 / 2000000 = 0.61725%.
    EXPECT_EQ(Popup(), "Raid finished\nTotal damage dealt <color=green>12345 (0.61725%)</color>.");
    EXPECT_FALSE(LoadingShown());
    PressYes();
    Frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(IntAt("raids/titan", "hp"), 37655);
    EXPECT_EQ(IntAt("raids/titan/leaderboard/" + std::string(kUserId), "score"), 12345);
    // The chat line is posted on its own write, after the settlement's.
    ASSERT_TRUE(UntilReal([&] { return Doc("system/global_chat").has_value(); }));
    const auto chat = Doc("system/global_chat");
    EXPECT_NE(docdb::FieldOrNull(*chat, "chat_log").ToText().find("attacked world boss and dealt 12345 (0.61725%) damage"),
              std::string::npos);
}

// The boss falls with little HP left, then the player falls too: one settlement, of what the
// boss had, and the player's fall goes on once the result was confirmed.
TEST_F(RaidBossSettlement, TheBossFallsThenThePlayerFallsAndTheBattleSettlesOnce) {
    ASSERT_TRUE(store->Merge("raids/titan", {{"hp", 800}}).ok());
    EnemyNPCRaidBoss* boss = Boss(800);
    boss->Hurt(5000, false, DamageEffectivity::None, Element::Fire);
    EXPECT_EQ(boss->TotalDamageTaken, 800) << "no more than the boss had";
    EXPECT_FALSE(boss->settlementStarted()) << "the settlement waits 1.4 s after the fall";
    ASSERT_TRUE(Until([&] { return PopupShown(); }));
    EXPECT_EQ(boss->settledDamage(), 800);
    PressYes();
    Frames(2);
    int finished = 0;
    // The raid is already settled here, yet the call must still run its callback, or the player's
    // fall would never go on. HP and score stay as the first settlement left them.
    boss->ReduceEnemyHp([&] { ++finished; });
    Settle();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(IntAt("raids/titan", "hp"), 0);
    EXPECT_EQ(IntAt("raids/titan/leaderboard/" + std::string(kUserId), "score"), 800);
}

// A failed write tells of the update; a raid document gone before the settlement read it
// tells of the read.
TEST_F(RaidBossSettlement, AFailedSettlementWriteShowsItsCodeAndHidesTheOverlay) {
    const struct {
        const char* what;
        bool deleted;
        ErrorCode code;
    } cases[] = {{"a failed write", false, ErrorCode::FBFS_CantUpdateBossRaidData},
                 {"no raid document", true, ErrorCode::FBFS_CantGetBossRaidData}};
    // The deleting case comes last because nothing puts the raid document back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyNPCRaidBoss* boss = Boss();
        boss->Hurt(500, false, DamageEffectivity::None, Element::Fire);
        if (c.deleted) ASSERT_TRUE(store->Delete("raids/titan").ok());
        else store->InjectFailure(FailNext(docdb::kOpTransaction, "raids/titan"));
        boss->ReduceEnemyHp([] {});
        ASSERT_TRUE(Until([&] { return ErrorShown(); }));
        EXPECT_EQ(ShownCode(), CodeOf(c.code));
        EXPECT_FALSE(LoadingShown());
        // IntAt gives -1 for a document that is gone; the unchanged 50000 shows that the failed
        // transaction left nothing half written.
        EXPECT_EQ(IntAt("raids/titan", "hp"), c.deleted ? -1 : 50000);
        EXPECT_EQ(IntAt("raids/titan/leaderboard/" + std::string(kUserId), "score"), -1);
        // Closing the error canvas makes the next case wait for its own error instead of finding
        // this one still shown.
        gameManager->canvasError->gameObject()->SetActive(false);
        engine::Destroy(boss->gameObject());
    }
}

}  // namespace
