// Promotions claimed by several game processes at once on one store.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "exams/exam_promotion_command.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Seeds twelve user documents in a shared store and lets four peer processes claim the same Chunin
// promotion on each, so every round is a contest over one document. The race test starts the peer
// test by its name, and each peer reports "granted" with the round number when its claim ends as
// Done. Afterwards the race test counts those reports and reads the user and log documents, which
// must show the reward of a single grant.
constexpr int kPeers = 4;
// Each round is a character of its own, so the peers meet on every round's document at once.
constexpr int kRounds = 12;

std::string RoundUser(int round) { return "user_Exam" + std::to_string(round); }

class ExamPromotionRacePeer : public GameWorld {};

TEST_F(ExamPromotionRacePeer, PeerProcessClaimsEveryRoundsPromotion) {
    Peer* peer = JoinPeers();
    // JoinPeers yields null when the test was not started by a race, and the test then skips
    // instead of failing.
    if (!peer) GTEST_SKIP() << "only run as a peer of a promotion race";
    peer->Ready();
    for (int round = 0; round < kRounds; ++round) {
        ExamPromotionCommand::Request request{RoundUser(round), "Aki", Peer::kDeviceId, NinjaRank::Chunin, false,
                                              std::nullopt};
        std::optional<CommandResult> answer;
        // The answer arrives through the callback, so it may only be read after the wait below has
        // seen it.
        CommandPath::Commit(*sharedStore, std::make_shared<const ExamPromotionCommand>(std::move(request)),
                            [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        ASSERT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        // Losing is a normal outcome here, but the refusal must be kClaimed; any other reason
        // fails the peer.
        if (answer->status == CommandResult::Status::Done) peer->Report("granted " + std::to_string(round));
        else EXPECT_EQ(answer->reason, ExamPromotionCommand::kClaimed);
    }
}

class ExamPromotionRace : public SharedStoreRace {};

TEST_P(ExamPromotionRace, EachPromotionIsGrantedOnce) {
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(db().Set("users/" + RoundUser(round), {{"device_id", Peer::kDeviceId},
                                                           {"token", 20},
                                                           {"rank", "Genin"},
                                                           {"exam_chunin_stage", 5},
                                                           {"all_clothing", docdb::List{2}}})
                        .ok());
    }
    const auto peers = Race("ExamPromotionRacePeer.PeerProcessClaimsEveryRoundsPromotion", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "granted " + std::to_string(round)), 1);
        const docdb::Document user = *db().Get("users/" + RoundUser(round)).value.data;
        // 20 seeded tokens plus one grant of 250 make 270; a second grant would leave 520.
        EXPECT_EQ(docdb::FieldOrNull(user, "token").ToInt32(), 270);
        EXPECT_EQ(docdb::FieldOrNull(user, "all_clothing"), docdb::Value(docdb::List{2, 16}));
        EXPECT_EQ(docdb::FieldOrNull(user, "all_jutsus"), docdb::Value(docdb::List{"genjutsu-437"}));
        const docdb::Document logs = *db().Get("users_logs/" + RoundUser(round)).value.data;
        EXPECT_EQ(docdb::FieldOrNull(logs, "logs").if_list()->size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, ExamPromotionRace, kBothStores, SharedKindParamName);

}  // namespace
