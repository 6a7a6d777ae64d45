// The rate prompt answered on several game processes at once for one character.
#include <gtest/gtest.h>

#include "economy/rate_game.h"
#include "game_world.h"

using namespace testing_support;

namespace {

constexpr int kPeers = 4;
// Each peer presses twice in each round: one character per round.
constexpr int kPresses = 2;
constexpr int kRounds = 4;

std::string Rater(int round) { return "user_Rater" + std::to_string(round); }

class RateGameRacePeer : public GameWorld {
public:
    RateGameRacePeer() : GameWorld(kAccess | kLoadingKeptUp) {}
};

TEST_F(RateGameRacePeer, PeerProcessRatesTheGame) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a rating race";
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(Rater(round));
        for (int press = 0; press < kPresses; ++press) {
            peer->Ready();
            std::optional<CommandResult> answer;
            CommandPath::Post(std::make_shared<const RateGame>(Rater(round), false), [&](const CommandResult& r) { answer = r; });
            ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
            gameManager->HideLoading();
            if (answer->status == CommandResult::Status::Done) peer->Report("paid " + std::to_string(round));
            else EXPECT_EQ(answer->reason, RateGame::kAlreadyRated);
        }
    }
}

class RateGameRace : public SharedStoreRace {};

// One rating among all the presses of all the processes is paid, with its mark. A rating that
// read the mark and wrote apart would pay every process that read it absent.
TEST_P(RateGameRace, TheRatingIsPaidOncePerCharacter) {
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(db().Set("users/" + Rater(round), {{"device_id", Peer::kDeviceId}, {"token", 10}}).ok());
    }
    const auto peers = Race("RateGameRacePeer.PeerProcessRatesTheGame", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "paid " + std::to_string(round)), 1);
        const auto read = db().Get("users/" + Rater(round));
        ASSERT_TRUE(read.ok() && read.value.exists());
        EXPECT_EQ(docdb::FieldOrNull(*read.value.data, "token").ToInt32(), 10 + RateGame::kTokens);
        EXPECT_TRUE(docdb::FieldOrNull(*read.value.data, RateGame::kRatedField).ToBool());
    }
}

INSTANTIATE_TEST_SUITE_P(AllStores, RateGameRace, kAllStores, SharedKindParamName);

}  // namespace
