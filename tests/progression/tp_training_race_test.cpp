// A TP training's once-a-day payment raced by several game processes on one store.
#include <gtest/gtest.h>

#include "game_world.h"
#include "backend/command_path.h"
#include "backend/user_change_command.h"
#include "progression/tp_mission_slot.h"

using namespace testing_support;

namespace {

// Races four processes for one payment per round. The parent test seeds a player for each round,
// runs the peer test by name in every process and reads their reports; each peer posts the same 3
// TP reward with the same once-a-day hook and reports the rounds in which it was paid. The seeding
// must be finished before the race starts.
constexpr int kPeers = 4;
// Each round is a player of its own, so the peers win the same training together each time.
constexpr int kRounds = 16;
constexpr const char* kDay = "2026-12-30";

std::string RoundUser(int round) { return "user_Tp" + std::to_string(round); }

class TpTrainingRacePeer : public GameWorld {
public:
    TpTrainingRacePeer() : GameWorld(kAccess) {}
};

TEST_F(TpTrainingRacePeer, PeerProcessWinsEveryRoundsTraining) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a TP training race";
    MissionData training;
    training.name = "Terrace Drill";
    training.SetTpReward(3);
    // Same id and same day in every peer, so they compete for one record in each player's
    // document.
    const MissionData mission = TpMissionSlot::Limited(training, "tp_terrace_drill", kDay);
    peer->Ready();
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(RoundUser(round));
        // Empty until the answer arrives, which keeps "not answered yet" apart from "answered, but
        // not paid".
        std::optional<bool> paid;
        CommandPath::Post(UserChangeCommand::Reward(RoundUser(round), {{"tp", 3}}, {}, mission.OnRewardWrite),
                          [&](const CommandResult& answer) {
                              // The losing peers get an answer too; only a written TP balance
                              // marks the one that was paid.
                              paid = UserChangeCommand::WrittenBalances(answer.result).contains("tp");
                          });
        ASSERT_TRUE(UntilReal([&] { return paid.has_value(); }));
        EXPECT_FALSE(ErrorShown()) << ShownTitle();
        if (*paid) peer->Report("paid " + std::to_string(round));
    }
}

class TpTrainingRace : public SharedStoreRace {};

TEST_P(TpTrainingRace, OneOfTheProcessesWinningOnOneDayIsPaid) {
    for (int round = 0; round < kRounds; ++round) {
        // The device id is the peers' own, so the device check does not decide the race. One
        // payment makes 7 + 3 = 10; a second would make 13.
        ASSERT_TRUE(db().Set("users/" + RoundUser(round), {{"device_id", Peer::kDeviceId}, {"tp", 7}}).ok());
    }
    const auto peers = Race("TpTrainingRacePeer.PeerProcessWinsEveryRoundsTraining", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_EQ(CountReports(peers, "paid " + std::to_string(round)), 1) << "round " << round;
        EXPECT_EQ(docdb::FieldOrNull(*db().Get("users/" + RoundUser(round)).value.data, "tp").ToInt32(), 10);
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, TpTrainingRace, kBothStores, SharedKindParamName);

}  // namespace
