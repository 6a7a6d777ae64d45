// The village invasion from several game processes at once: the shared pool of enemies loses
// exactly the kills the players were counted, never below 0, and a reward claimed from two
// processes at once is granted once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "game_world.h"
#include "guild/village_invasion_commands.h"

using namespace testing_support;

namespace {

constexpr const char* kEvent = "battle_events/village_invasion";
constexpr int kInvaders = 4;
constexpr int kBattles = 12;
// Fewer than the battles fight: the pool runs out while the players still fight.
constexpr int kEnemies = 100;
constexpr int kClaimers = 2;
constexpr int kClaimRounds = 6;

std::string Invader(int peer) { return "user_Invader" + std::to_string(peer); }
std::string Claimer(int round) { return "user_Claimer" + std::to_string(round); }
// 1 to 6 enemies, as generated battles hold.
int EnemiesOf(int battle) { return 1 + battle % VillageInvasionRules::kMostEnemies; }

docdb::Timestamp::DateTime Now() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

class VillageInvasionRacePeer : public GameWorld {
public:
    VillageInvasionRacePeer() : GameWorld(kAccess | kLoadingKeptUp) {}

    CommandResult Post(std::shared_ptr<const Command> command) {
        std::optional<CommandResult> answer;
        CommandPath::Post(std::move(command), [&](const CommandResult& r) { answer = r; });
        EXPECT_TRUE(UntilReal([&] { return answer.has_value(); }));
        return answer.value_or(CommandResult{});
    }
};

// Each peer is one player fighting its battles one after another, all peers at once.
TEST_F(VillageInvasionRacePeer, PeerProcessFightsEveryBattle) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of an invasion race";
    const std::string user = Invader(peer->index());
    PlayAs(user);
    peer->Ready();
    for (int battle = 0; battle < kBattles; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        const std::string key = "b" + std::to_string(peer->index()) + "x" + std::to_string(battle);
        const CommandResult begun =
            Post(std::make_shared<const VillageInvasionBattle>(user, key, EnemiesOf(battle), false, Now()));
        if (begun.status == CommandResult::Status::Refused) {
            // Another player took the last enemies before this battle began.
            EXPECT_EQ(begun.reason, invasion_text::kNoEnemies);
            peer->Report("taken 0");
            continue;
        }
        ASSERT_EQ(begun.status, CommandResult::Status::Done) << begun.reason;
        const CommandResult settled =
            Post(std::make_shared<const VillageInvasionReward>(user, "Aki", "FFFFFF", key, EnemiesOf(battle)));
        ASSERT_EQ(settled.status, CommandResult::Status::Done) << settled.reason;
        peer->Report("taken " + std::to_string(docdb::FieldOrNull(settled.result, kInvasionTakenField).ToInt32()));
    }
}

// Both peers claim the same reward for the round's one player at once.
TEST_F(VillageInvasionRacePeer, PeerProcessClaimsEveryRoundsReward) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a claim race";
    for (int round = 0; round < kClaimRounds; ++round) {
        PlayAs(Claimer(round));
        peer->Ready();
        for (const char* code : {"token-50", "salve-1"}) {
            const CommandResult answer =
                Post(std::make_shared<const VillageInvasionClaim>(Claimer(round), "Aki", code, 0, Now()));
            if (answer.status == CommandResult::Status::Done) peer->Report(code + std::string(" ") + std::to_string(round));
            else EXPECT_EQ(answer.reason, invasion_text::kAlreadyClaimed) << "round " << round;
        }
    }
}

class VillageInvasionRace : public SharedStoreRace {
protected:
    int IntAt(const std::string& path, const std::string& fieldPath) {
        const auto read = db().Get(path);
        if (!read.ok() || !read.value.exists()) return -1;
        const docdb::Value* v = docdb::FindPath(*read.value.data, fieldPath);
        return v ? v->ToInt32() : -1;
    }
    void SeedEvent() {
        ASSERT_TRUE(db().Set(kEvent, {{"name", "Invasion"}, {"event_name", "r1"}, {"enemies", kEnemies}}).ok());
        ASSERT_TRUE(db().Set(std::string(kEvent) + "/rewards/token-50", {{"kind", "Token"}, {"quantity", 50}, {"cost", 20}}).ok());
        ASSERT_TRUE(db().Set(std::string(kEvent) + "/rewards/salve-1", {{"kind", "Consumable"}, {"item", 4}, {"cost", 20}}).ok());
    }
};

// A settlement that read the pool and then wrote apart would take enemies that another
// battle took meanwhile, and the pool would fall below 0.
TEST_P(VillageInvasionRace, KillsFromEveryProcessSumToThePoolsLoss) {
    SeedEvent();
    for (int peer = 0; peer < kInvaders; ++peer) {
        ASSERT_TRUE(db().Set("users/" + Invader(peer), {{"device_id", Peer::kDeviceId},
                                                        {"name", "Aki"},
                                                        {"metadata", docdb::Map{{"village_invasion_energy", kBattles}}}})
                        .ok());
    }
    shared->AdoptCharacters();
    const auto peers = Race("VillageInvasionRacePeer.PeerProcessFightsEveryBattle", kInvaders);
    int reported = 0;
    for (int taken = 0; taken <= VillageInvasionRules::kMostEnemies; ++taken)
        reported += taken * CountReports(peers, "taken " + std::to_string(taken));
    int kills = 0;
    for (int peer = 0; peer < kInvaders; ++peer) {
        kills += std::max(IntAt(std::string(kEvent) + "/leaderboard/" + Invader(peer), "kills"), 0);
        EXPECT_LE(IntAt("users/" + Invader(peer), "metadata.village_invasion_energy"), kBattles);
        EXPECT_GE(IntAt("users/" + Invader(peer), "metadata.village_invasion_energy"), 0);
    }
    EXPECT_EQ(reported, kills);
    EXPECT_EQ(kills, kEnemies) << "more were fought than the pool held";
    EXPECT_EQ(IntAt(kEvent, "enemies"), kEnemies - kills);
}

// A claim that read the log and then wrote apart would grant both processes' claims: twice
// the tokens, and two pieces of a consumable (whose list is written whole).
TEST_P(VillageInvasionRace, AClaimFromTwoProcessesIsGrantedOnce) {
    SeedEvent();
    for (int round = 0; round < kClaimRounds; ++round) {
        ASSERT_TRUE(db().Set("users/" + Claimer(round), {{"device_id", Peer::kDeviceId}, {"name", "Aki"}, {"token", 10}}).ok());
        ASSERT_TRUE(db().Set(std::string(kEvent) + "/leaderboard/" + Claimer(round), {{"kills", 25}, {"event_name", "r1"}}).ok());
    }
    shared->AdoptCharacters();
    const auto peers = Race("VillageInvasionRacePeer.PeerProcessClaimsEveryRoundsReward", kClaimers);
    for (int round = 0; round < kClaimRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(CountReports(peers, "token-50 " + std::to_string(round)), 1);
        EXPECT_EQ(CountReports(peers, "salve-1 " + std::to_string(round)), 1);
        EXPECT_EQ(IntAt("users/" + Claimer(round), "token"), 60);
        const auto user = db().Get("users/" + Claimer(round));
        ASSERT_TRUE(user.ok() && user.value.exists());
        const docdb::List* pieces = docdb::FieldOrNull(*user.value.data, "all_items").if_list();
        EXPECT_EQ(pieces ? pieces->size() : 0u, 1u);
        const auto logs = db().Get("users_logs/" + Claimer(round));
        ASSERT_TRUE(logs.ok() && logs.value.exists());
        const docdb::List* entries = docdb::FieldOrNull(*logs.value.data, "logs_event_r1").if_list();
        ASSERT_NE(entries, nullptr);
        EXPECT_EQ(entries->size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(AllStores, VillageInvasionRace, kAllStores, SharedKindParamName);

}  // namespace
