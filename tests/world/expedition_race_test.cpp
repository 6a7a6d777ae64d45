// The expedition's start and its reward cards raced by several game processes on one store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game_world.h"
#include "world/expedition_ledger.h"

using namespace testing_support;

namespace {

// Parent and peers play opposite ends of one race. The parameterised test seeds a user with 1000
// gold for each round, launches kPeers processes that run the peer test by its full name, and then
// counts the lines they reported. A peer commits the start of a round's run, learns the start time
// from the result and claims the cards of the run with it. The parent then compares the reports
// with the gold left in the store.
constexpr int kPeers = 4;
// Each round is a player of its own, whose run the peers start and whose cards they take together.
constexpr int kRounds = 8;
constexpr int kStages = 5;

std::string RoundUser(int round) { return "user_Expedition" + std::to_string(round); }
std::string RoundPath(int round) { return "users/" + RoundUser(round); }

class ExpeditionRacePeer : public GameWorld {};

TEST_F(ExpeditionRacePeer, PeerProcessStartsAndTakesEveryCard) {
    Peer* peer = JoinPeers();
    // JoinPeers gives null when the binary runs its tests in the ordinary way, and the body is
    // then skipped.
    if (!peer) GTEST_SKIP() << "only run as a peer of an expedition race";
    using Verdict = CommandResult::Status;
    peer->Ready();
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(RoundUser(round));
        // A world server holds the start to its own clock.
        const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
        // Filled by the callback through a reference, so the wait below must see it set before the
        // status is read.
        std::optional<CommandResult> start;
        CommandPath::Commit(*sharedStore, std::make_shared<const ExpeditionStart>(RoundPath(round), now),
                            [&](const CommandResult& r) { start = r; });
        ASSERT_TRUE(UntilReal([&] { return start.has_value(); }));
        // Losing the start is a normal outcome, and a peer that lost it still goes on to the
        // cards.
        ASSERT_NE(start->status, Verdict::Failed) << start->reason;
        if (start->status == Verdict::Done) peer->Report("started " + std::to_string(round));
        // A peer that did not win the start also needs this time, as its own clock reading need
        // not be the one the run began with.
        const std::optional<GameUtility::DateTime> started = ExpeditionLedger::Started(*start);
        ASSERT_TRUE(started.has_value());
        for (int stage = 1; stage <= kStages; ++stage) {
            std::optional<Verdict> card;
            CommandPath::Commit(*sharedStore,
                                std::make_shared<const ExpeditionClaim>(RoundPath(round), *started, stage, 0,
                                                                        ExpeditionClaim::Balances{{"gold", 10}}),
                                [&](const CommandResult& r) { card = r.status; });
            ASSERT_TRUE(UntilReal([&] { return card.has_value(); }));
            ASSERT_NE(*card, Verdict::Failed);
            // The parent builds the same text to count it: round 3, stage 2 reads "card 3 2" on
            // both sides.
            if (*card == Verdict::Done) peer->Report("card " + std::to_string(round) + " " + std::to_string(stage));
        }
    }
}

class ExpeditionRace : public SharedStoreRace {};

TEST_P(ExpeditionRace, OneProcessStartsTheRunAndEachCardIsTakenOnce) {
    for (int round = 0; round < kRounds; ++round) ASSERT_TRUE(db().Set(RoundPath(round), {{"gold", 1000}}).ok());
    // The peer test is found by this string, so renaming its fixture or the test means changing it
    // here too.
    const auto peers = Race("ExpeditionRacePeer.PeerProcessStartsAndTakesEveryCard", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "started " + std::to_string(round)), 1);
        for (int stage = 1; stage <= kStages; ++stage) {
            EXPECT_EQ(CountReports(peers, "card " + std::to_string(round) + " " + std::to_string(stage)), 1) << stage;
        }
        // With five stages this is 1000 + 10 * 5 = 1050. A card paid twice would show as 1060 even
        // if one peer alone reported it.
        EXPECT_EQ(docdb::FieldOrNull(*db().Get(RoundPath(round)).value.data, "gold").ToInt32(), 1000 + 10 * kStages);
    }
}

INSTANTIATE_TEST_SUITE_P(AllStores, ExpeditionRace, kAllStores, SharedKindParamName);

}  // namespace
