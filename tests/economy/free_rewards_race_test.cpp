// The day's roulette rolls and the login day raced by several game processes on one store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "economy/free_rewards.h"
#include "engine/random.h"
#include "game_world.h"

using namespace testing_support;

namespace {

constexpr int kPeers = 4;
// Each peer's tries at a roll: together far more than the rolls left.
constexpr int kTries = 4;
constexpr int kRollsLeft = 5;
// One player per round, all peers claiming that player's day 1 together.
constexpr int kRounds = 6;
constexpr const char* kRoller = "user_Roller";

std::string Claimer(int round) { return "user_Claimer" + std::to_string(round); }

class FreeRewardsRacePeer : public GameWorld {
public:
    FreeRewardsRacePeer() : GameWorld(kAccess | kLoadingKeptUp) {}

    CommandResult Run(std::shared_ptr<const Command> command) {
        std::optional<CommandResult> answer;
        CommandPath::Post(std::move(command), [&](const CommandResult& r) { answer = r; });
        EXPECT_TRUE(UntilReal([&] { return answer.has_value(); }));
        gameManager->HideLoading();
        return answer.value_or(CommandResult{});
    }
};

// Each won entry is reported, so what all of them won adds up.
TEST_F(FreeRewardsRacePeer, PeerProcessRollsTheWheel) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a roulette race";
    PlayAs(kRoller);
    for (int roll = 0; roll < kTries; ++roll) {
        peer->Ready();
        const CommandResult answer = Run(std::make_shared<const RewardRoll>(FirebaseManager::OwnUserPath(), engine::Random().NextBits()));
        if (answer.status == CommandResult::Status::Done) {
            peer->Report("rolled");
            peer->Report("prize " + std::to_string(docdb::FieldOrNull(answer.result, RewardRoll::kPrizeField).ToInt32()));
        } else {
            EXPECT_EQ(answer.reason, RewardRoll::kNoRolls);
        }
    }
}

TEST_F(FreeRewardsRacePeer, PeerProcessClaimsTheLoginDay) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a login reward race";
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(Claimer(round));
        peer->Ready();
        const CommandResult answer = Run(std::make_shared<const DailyLoginClaim>(FirebaseManager::OwnUserPath(), 1, engine::Random().NextBits()));
        if (answer.status == CommandResult::Status::Done) peer->Report("claimed " + std::to_string(round));
        else EXPECT_EQ(answer.reason, DailyLoginClaim::kAlreadyClaimed);
    }
}

class FreeRewardsRace : public SharedStoreRace {
protected:
    int IntAt(const std::string& path, const char* field) {
        const auto read = db().Get(path);
        const docdb::Value* value = read.ok() && read.value.exists() ? docdb::FindPath(*read.value.data, field) : nullptr;
        return value ? value->ToInt32() : -1;
    }
};

// The rolls left are spent exactly, never below 0, and each one's prize is paid with it. A
// roll that read the count and wrote apart would let two processes spend the last one twice.
TEST_P(FreeRewardsRace, TheDaysRollsAreSpentExactlyOnce) {
    ASSERT_TRUE(db().Set(std::string("users/") + kRoller,
                         {{"device_id", Peer::kDeviceId}, {"token", 0}, {"metadata", docdb::Map{{"reward_rolls", kRollsLeft}}}})
                    .ok());
    const auto peers = Race("FreeRewardsRacePeer.PeerProcessRollsTheWheel", kPeers);
    EXPECT_EQ(CountReports(peers, "rolled"), kRollsLeft);
    EXPECT_EQ(IntAt(std::string("users/") + kRoller, "metadata.reward_rolls"), 0);
    std::map<std::string, int> won;
    const auto wheel = free_rewards::Wheel();
    for (int entry = 0; entry < static_cast<int>(wheel.size()); ++entry) {
        won[wheel[entry].name] += CountReports(peers, "prize " + std::to_string(entry)) * wheel[entry].Qty;
    }
    for (const char* balance : {"Token", "Gold", "TP"}) {
        SCOPED_TRACE(balance);
        std::string field = balance;
        for (char& c : field) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(std::max(IntAt(std::string("users/") + kRoller, field.c_str()), 0), won[balance]);
    }
}

// Each player's day is claimed once among all the processes, its tokens paid once.
TEST_P(FreeRewardsRace, EachLoginDayIsClaimedOnce) {
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(db().Set("users/" + Claimer(round), {{"device_id", Peer::kDeviceId}, {"token", 10}}).ok());
    }
    const auto peers = Race("FreeRewardsRacePeer.PeerProcessClaimsTheLoginDay", kPeers);
    const int dayOne = free_rewards::TokenAmount(free_rewards::Calendar()[0]);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CountReports(peers, "claimed " + std::to_string(round)), 1);
        EXPECT_EQ(IntAt("users/" + Claimer(round), "token"), 10 + dayOne);
    }
}

INSTANTIATE_TEST_SUITE_P(AllStores, FreeRewardsRace, kAllStores, SharedKindParamName);

}  // namespace
