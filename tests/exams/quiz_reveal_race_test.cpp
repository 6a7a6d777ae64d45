// The written quiz's reveal bought by several sessions of one account at once.
#include <gtest/gtest.h>

#include <optional>

#include "exams/canvas_chunin_exam_quiz.h"
#include "game_world.h"

using namespace testing_support;

namespace {

constexpr int kPeers = 4;
// Each round is an account of its own whose balance covers only two of the four reveals.
constexpr int kRounds = 12;
// Exactly two reveals' worth, so a spend that worked from a stale balance would show up as a third
// paid report or as tokens left over.
constexpr int kBalance = 2 * CanvasChuninExamQuiz::kRevealPrice;

// The race test seeds these accounts and the peers play them, so both sides must build the same
// name for a round.
std::string RoundUser(int round) { return "user_Reveal" + std::to_string(round); }

class QuizRevealRacePeer : public GameWorld {
public:
    QuizRevealRacePeer() : GameWorld(kAccess) {}
};

// The race test starts this one by its full name as a string, so renaming it here means changing
// that string too.
TEST_F(QuizRevealRacePeer, PeerProcessBuysARevealEachRound) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a reveal race";
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(RoundUser(round));
        peer->Ready();
        std::optional<std::string> refused;
        bool paid = false;
        CanvasChuninExamQuiz::SpendReveal([&] { paid = true; }, [&](const std::string& reason) { refused = reason; });
        // Exactly one outcome is needed to go on. Both callbacks write to locals of this round, so
        // the round has to wait for its answer.
        ASSERT_TRUE(UntilReal([&] { return paid || refused.has_value(); }));
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
        // The race test counts this exact text per round.
        if (paid) peer->Report("paid " + std::to_string(round));
        if (refused) {
            EXPECT_EQ(*refused, "Insufficient Tokens.");
        }
    }
}

class QuizRevealRace : public SharedStoreRace {};

TEST_P(QuizRevealRace, TheBalanceCoversExactlyTheRevealsItPaysFor) {
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(db().Set("users/" + RoundUser(round), {{"device_id", Peer::kDeviceId}, {"token", kBalance}}).ok());
    }
    const auto peers = Race("QuizRevealRacePeer.PeerProcessBuysARevealEachRound", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        // With four peers and money for two, two report a payment and the others get the refusal.
        EXPECT_EQ(CountReports(peers, "paid " + std::to_string(round)), 2) << "round " << round;
        // Two payments take 2 * kRevealPrice from the same amount, which leaves 0.
        EXPECT_EQ(docdb::FieldOrNull(*db().Get("users/" + RoundUser(round)).value.data, "token").ToInt32(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, QuizRevealRace, kBothStores, SharedKindParamName);

}  // namespace
