// The expedition's start and stage grants as one transaction each: once per 18 hours, once per
// grant, whatever presses, ways back or processes race for them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "game_world.h"
#include "world/expedition_ledger.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

using Verdict = CommandResult::Status;

// Runs the ledger's commands through the same commit path and reads the user document back. A run
// is known by its start moment, which a claim must repeat, and its claims are counted per stage
// under expedition_run.claims. The helpers take the store as an argument, so a command can be sent
// through any store opened on the account.
class ExpeditionLedgerTest : public GameWorld {
protected:
    void SetUp() override { ASSERT_TRUE(store->Set(UserPath(), {{"gold", 1000}, {"token", 5}}).ok()); }

    // Commit answers through a callback, so this waits in real time until the result is in and
    // lets the tests read as plain calls. Without an answer the expectation fails and a default
    // result is returned.
    CommandResult Commit(docdb::Store& on, std::shared_ptr<const Command> command) {
        std::optional<CommandResult> got;
        CommandPath::Commit(on, std::move(command), [&](const CommandResult& r) { got = r; });
        EXPECT_TRUE(UntilReal([&] { return got.has_value(); }));
        return got.value_or(CommandResult{});
    }
    CommandResult Start(docdb::Store& on, GameUtility::DateTime at) {
        return Commit(on, std::make_shared<const ExpeditionStart>(UserPath(), at));
    }
    // run is the start moment of the expedition claimed for, stage its stage, and grant is 0 for
    // the card and 1 for the doubled grant.
    Verdict Claim(docdb::Store& on, GameUtility::DateTime run, int stage, int grant, int gold) {
        return Commit(on, std::make_shared<const ExpeditionClaim>(UserPath(), run, stage, grant,
                                                                  ExpeditionClaim::Balances{{"gold", gold}}))
            .status;
    }
    int Gold() { return docdb::FieldOrNull(UserDoc(), "gold").ToInt32(); }

    const GameUtility::DateTime noon = Utc(2026, 3, 2, 12);
};

TEST_F(ExpeditionLedgerTest, AStartSpendsTheAttemptForEighteenHoursOfServerTime) {
    struct Case {
        const char* name;
        std::optional<GameUtility::TimeSpan> lastStartAgo;
        // The limit is inclusive: a start at 18:00 the day before lets noon through, one at 18:01
        // does not. A start of -1h lies at 13:00, ahead of the clock, and is refused like a recent
        // one.
        Verdict expected;
    } cases[] = {
        {"a first expedition", std::nullopt, Verdict::Done},
        {"17 h 59 min after the last start", 17h + 59min, Verdict::Refused},
        {"exactly 18 h after it", 18h, Verdict::Done},
        {"a last start ahead of the clock", -1h, Verdict::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins from a fresh document, so a start written by the case before does not
        // count.
        ASSERT_TRUE(store->Set(UserPath(), {{"gold", 1000}}).ok());
        if (c.lastStartAgo) {
            ASSERT_TRUE(store->Merge(UserPath(), {{"metadata", docdb::Map{{"last_expedition",
                                                                           docdb::Timestamp::FromDateTime(noon - *c.lastStartAgo)}}}})
                            .ok());
        }
        const CommandResult got = Start(*store, noon);
        EXPECT_EQ(got.status, c.expected);
        const docdb::Document user = UserDoc();
        const docdb::Value* last = docdb::FindPath(user, "metadata.last_expedition");
        // A stamp is there if one was stored beforehand or this start succeeded; this stops the
        // test before last is read through a null pointer.
        ASSERT_EQ(last != nullptr, c.lastStartAgo.has_value() || c.expected == Verdict::Done);
        if (c.expected == Verdict::Done) {
            EXPECT_EQ(last->if_timestamp()->ToDateTime(), noon);
            // Started() gives the start now in force in both outcomes: the new one after Done, the
            // standing one after a refusal.
            EXPECT_EQ(ExpeditionLedger::Started(got), noon);
        } else {
            EXPECT_EQ(last->if_timestamp()->ToDateTime(), noon - *c.lastStartAgo) << "a refusal writes nothing";
            EXPECT_EQ(ExpeditionLedger::Started(got), noon - *c.lastStartAgo) << "and tells the last start";
        }
    }
}

TEST_F(ExpeditionLedgerTest, AFirstVisitCountsADayAgoButNeverPushesBackAStart) {
    struct Case {
        const char* name;
        std::optional<GameUtility::TimeSpan> lastStartAgo;
        // With no start stored, the visit writes noon minus 24h, which is past the 18 hours, so a
        // first expedition can begin at once. A start already there stays, whether 0h or 30h old;
        // replacing the fresh one would give the attempt back.
        GameUtility::TimeSpan expectedAgo;
    } cases[] = {
        {"no start yet", std::nullopt, 24h},
        {"a start another process has just written", 0h, 0h},
        {"an older start", 30h, 30h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set(UserPath(), {{"gold", 1000}, {"metadata", docdb::Map{{"ninja_tower_energy", 3}}}}).ok());
        if (c.lastStartAgo) {
            // The dotted path touches this one field, so ninja_tower_energy is still in the
            // metadata for the check below.
            ASSERT_TRUE(store->Update(UserPath(), {{"metadata.last_expedition",
                                                    docdb::Timestamp::FromDateTime(noon - *c.lastStartAgo)}})
                            .ok());
        }
        const std::optional<GameUtility::DateTime> got =
            ExpeditionLedger::Started(Commit(*store, std::make_shared<const ExpeditionFirstVisit>(UserPath(), noon)));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, noon - c.expectedAgo);
        EXPECT_EQ(IntAt(UserPath(), "metadata.ninja_tower_energy"), 3) << "the other metadata stays";
        const docdb::Document user = UserDoc();
        const docdb::Value* last = docdb::FindPath(user, "metadata.last_expedition");
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->if_timestamp()->ToDateTime(), noon - c.expectedAgo);
    }
}

TEST_F(ExpeditionLedgerTest, EachStageGrantsItsCardAndOneDoubledGrantOnce) {
    ASSERT_EQ(Start(*store, noon).status, Verdict::Done);
    // The steps build on one another and must keep their order. A grant passes when its number
    // equals the grants the stage already has: the card needs 0, the doubled grant 1, and a third
    // is refused although its number would fit. Each Done adds 100 gold, so three of them take
    // 1000 to 1300.
    struct Step {
        const char* name;
        int stage, grant;
        Verdict expected;
        int goldAfter;
    } steps[] = {
        {"the card", 1, 0, Verdict::Done, 1100},
        {"the card pressed again", 1, 0, Verdict::Refused, 1100},
        {"the doubled grant", 1, 1, Verdict::Done, 1200},
        {"the doubled grant reached twice", 1, 1, Verdict::Refused, 1200},
        {"a third grant", 1, 2, Verdict::Refused, 1200},
        {"a doubled grant before its card", 2, 1, Verdict::Refused, 1200},
        {"the next stage's card", 2, 0, Verdict::Done, 1300},
        {"no stage 0", 0, 0, Verdict::Refused, 1300},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Claim(*store, noon, s.stage, s.grant, 100), s.expected);
        EXPECT_EQ(Gold(), s.goldAfter);
    }
    // The stored counts follow from the steps: stage 1 gave its card and the doubled grant, stage
    // 2 its card alone.
    EXPECT_EQ(IntAt(UserPath(), "expedition_run.claims.1"), 2);
    EXPECT_EQ(IntAt(UserPath(), "expedition_run.claims.2"), 1);
}

TEST_F(ExpeditionLedgerTest, ARunLeftUnfinishedEndsWhenTheNextOneStarts) {
    ASSERT_EQ(Start(*store, noon).status, Verdict::Done);
    ASSERT_EQ(Claim(*store, noon, 1, 0, 100), Verdict::Done);
    // Exactly 18 hours on, the earliest moment at which another start is accepted.
    const GameUtility::DateTime nextDay = noon + 18h;
    ASSERT_EQ(Start(*store, nextDay).status, Verdict::Done);
    EXPECT_EQ(Claim(*store, noon, 2, 0, 100), Verdict::Refused) << "the old run's stages grant nothing more";
    // Stage 1 was claimed in the old run as well, so Done shows that the counts do not carry over.
    EXPECT_EQ(Claim(*store, nextDay, 1, 0, 100), Verdict::Done) << "the new run starts with nothing claimed";
    // Two grants went through, the old run's card and the new run's: 1000 + 100 + 100.
    EXPECT_EQ(Gold(), 1200);
}

TEST_F(ExpeditionLedgerTest, AFailedWriteGrantsNothingAndTheRewardStaysClaimable) {
    ASSERT_EQ(Start(*store, noon).status, Verdict::Done);
    store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
    // Failed is kept apart from Refused: the write did not go through, so nothing is marked as
    // claimed and the same claim succeeds when sent again.
    EXPECT_EQ(Claim(*store, noon, 1, 0, 100), Verdict::Failed);
    EXPECT_EQ(Gold(), 1000);
    // IntAt gives -1 here because no count is stored for the stage.
    EXPECT_EQ(IntAt(UserPath(), "expedition_run.claims.1"), -1);
    EXPECT_EQ(Claim(*store, noon, 1, 0, 100), Verdict::Done);
    EXPECT_EQ(Gold(), 1100);

    store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
    // Twenty hours later the start would be allowed, so the injected failure is what stops it.
    const CommandResult failed = Start(*store, noon + 20h);
    EXPECT_EQ(failed.status, Verdict::Failed);
    EXPECT_EQ(Claim(*store, noon, 2, 0, 100), Verdict::Done) << "a failed start leaves the running one as it was";
}

// A second store on the same file stands for a second process holding the account.
TEST_F(ExpeditionLedgerTest, TwoProcessesRacingStartOnceAndGrantOnce) {
    std::unique_ptr<docdb::SqliteStore> other = OpenStore(storeFile);
    std::optional<Verdict> a, b;
    // Builds a callback that stores the verdict in the given optional, so both commits can be
    // under way before either is waited for.
    auto keep = [](std::optional<Verdict>& into) { return [&into](const CommandResult& r) { into = r.status; }; };
    CommandPath::Commit(*store, std::make_shared<const ExpeditionStart>(UserPath(), noon), keep(a));
    // The two starts lie a minute apart so that the winner's moment tells which run is now open;
    // the claims below have to name it.
    CommandPath::Commit(*other, std::make_shared<const ExpeditionStart>(UserPath(), noon + 1min), keep(b));
    ASSERT_TRUE(UntilReal([&] { return a && b; }));
    EXPECT_EQ((*a == Verdict::Done) + (*b == Verdict::Done), 1);
    // The loser must be refused by the rule and not fail on the contested write.
    EXPECT_EQ((*a == Verdict::Refused) + (*b == Verdict::Refused), 1);
    const GameUtility::DateTime run = *a == Verdict::Done ? noon : noon + 1min;

    for (int stage = 1; stage <= 10; ++stage) {
        // Old verdicts would satisfy the wait below before the new claims had answered.
        a.reset();
        b.reset();
        auto claim = [&](GameUtility::DateTime of) {
            return std::make_shared<const ExpeditionClaim>(UserPath(), of, stage, 0, ExpeditionClaim::Balances{{"gold", 10}});
        };
        CommandPath::Commit(*store, claim(run), keep(a));
        CommandPath::Commit(*other, claim(run), keep(b));
        ASSERT_TRUE(UntilReal([&] { return a && b; }));
        EXPECT_EQ((*a == Verdict::Done) + (*b == Verdict::Done), 1) << "stage " << stage;
    }
    // Ten stages at 10 gold each give 1100; had both processes been granted every stage, it would
    // be 1200.
    EXPECT_EQ(Gold(), 1000 + 10 * 10);
}

}  // namespace

// Made again on the server, a card grants no more than a card of the stored rank rolls at its
// best (the gold doubled), one balance at a time.
TEST_F(ExpeditionLedgerTest, TheServersClaimHoldsTheCardToTheStoredRanksBestRoll) {
    struct Case {
        const char* rank;  // none stored when empty
        ExpeditionClaim::Balances add;
        Verdict expected;
    } cases[] = {
        {"", {{"gold", 798}}, Verdict::Done},
        {"", {{"gold", 799}}, Verdict::Refused},
        {"Genin", {{"token", 3}}, Verdict::Done},
        {"NinjaTutor", {{"token", 4}}, Verdict::Refused},
        {"Jounin", {{"gold", 2394}}, Verdict::Done},
        {"Jounin", {{"gold", 2395}}, Verdict::Refused},
        {"NinjaTutor", {{"gold", 3990}}, Verdict::Done},
        {"Genin", {{"gold", 100}, {"token", 1}}, Verdict::Refused},
        {"Genin", {{"tp", 1}}, Verdict::Refused},
        {"Genin", {}, Verdict::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rank) + " " + (c.add.empty() ? "scroll" : c.add.front().first));
        // The run is written directly with empty claims, so stage 1's card is the next grant due
        // and a refusal can only come from what the claim adds.
        docdb::Document user{{"gold", 1000}, {"expedition_run", docdb::Map{{"started", docdb::Timestamp::FromDateTime(noon)},
                                                                          {"claims", docdb::Map{}}}}};
        // Tests the first character, so the empty string leaves the rank field out of the
        // document.
        if (*c.rank) user["rank"] = c.rank;
        ASSERT_TRUE(store->Set(UserPath(), user).ok());
        // Built here and not through Claim(), which adds gold alone and does not pass the final
        // true.
        const auto claim = std::make_shared<const ExpeditionClaim>(UserPath(), noon, 1, 0, c.add, true);
        EXPECT_EQ(Commit(*store, claim).status, c.expected);
        if (c.expected == Verdict::Refused) {
            EXPECT_EQ(Gold(), 1000);
        }
    }
}
