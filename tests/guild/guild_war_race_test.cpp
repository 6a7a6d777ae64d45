// A war battle's end reached from several game processes at once: each battle pays its award
// and drains its defeated defender once, however the settlements meet.
#include <gtest/gtest.h>

#include <optional>

#include "game_world.h"
#include "guild/guild_war_commands.h"

using namespace testing_support;

namespace {

constexpr int kPeers = 3;
constexpr int kRounds = 5;
constexpr int kWin = 550;
constexpr int kDrain = 6;
// Five drains of 6 bring 100 down to 70. The distance from zero matters: one extra drain shows up
// as 64 and cannot be hidden by a lower limit.
constexpr int kStamina = 100;
constexpr const char* kGuild = "guild_WarRaceOwn01";
constexpr const char* kTarget = "guild_WarRaceFoe01";
constexpr const char* kDefender = "user_WarDefender";

// Each round has its own attacker, so a doubled award shows in that round's user record as well as
// in the guild's total.
std::string Attacker(int round) { return "user_WarAttacker" + std::to_string(round); }
std::string AttackId(int round) { return "attack_WarRace" + std::to_string(round); }

class GuildWarRacePeer : public GameWorld {
public:
    GuildWarRacePeer() : GameWorld(kAccess | kLoadingKeptUp) {}
};

TEST_F(GuildWarRacePeer, PeerProcessSettlesEveryRoundsBattle) {
    // In an ordinary test run there is no race to join and the pointer is null, so the body is
    // skipped. The race below starts this test by name in several processes.
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a war settlement race";
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(Attacker(round));
        peer->Ready();
        std::optional<CommandResult> answer;
        GuildWarOperations::Settle(AttackId(round), kGuild, kTarget, true, {kDefender},
                                   [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); })) << "round " << round;
        EXPECT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        // Only the process whose settlement was Done reports the round. The others must be refused
        // because the battle is already settled; a Failed answer is an error even for a process
        // that lost the race.
        if (answer->status == CommandResult::Status::Done) peer->Report("settled " + std::to_string(round));
        if (answer->status == CommandResult::Status::Refused) {
            EXPECT_EQ(answer->reason, GuildWarRules::kSettled);
        }
    }
}

class GuildWarRace : public SharedStoreRace {
protected:
    // Gives -1 when the document or the field is missing, so an absent value is not mistaken for a
    // real 0.
    int IntAt(const std::string& path, const std::string& fieldPath) {
        const auto read = db().Get(path);
        if (!read.ok() || !read.value.exists()) return -1;
        const docdb::Value* v = docdb::FindPath(*read.value.data, fieldPath);
        return v ? v->ToInt32() : -1;
    }
};

// A settlement that read the battle's mark and then wrote apart would let every process that
// met the same end pay the award and drain the defender again.
TEST_P(GuildWarRace, EachBattleSettlesOnce) {
    docdb::List members;
    for (int round = 0; round < kRounds; ++round) {
        members.push_back(Attacker(round));
        ASSERT_TRUE(db().Set("users/" + Attacker(round), {{"device_id", Peer::kDeviceId},
                                                          {"guild", kGuild},
                                                          {"guild_data", docdb::Map{{"war_points", 0}, {"war_season", 4}}}})
                        .ok());
        // The award and the drain are stored with the battle. The peers pass only ids, the outcome
        // and the defenders, so the expected amounts come from this document.
        ASSERT_TRUE(db().Set(std::string(GuildWarRules::kAttacksCollection) + "/" + AttackId(round),
                             {{"attacker", Attacker(round)}, {"guild", kGuild}, {"target", kTarget}, {"season", 4},
                              {"settled", false}, {"win", kWin}, {"fall", 55},
                              {"posts", docdb::List{docdb::Map{{"post", 1}, {"user_id", kDefender}, {"drain", kDrain}}}}})
                        .ok());
    }
    ASSERT_TRUE(db().Set(std::string("guilds/") + kGuild, {{"members", members}, {"points", 0}, {"war_season", 4}}).ok());
    ASSERT_TRUE(db().Set(std::string("guilds/") + kTarget,
                         {{"war_season", 4}, {"defender_player_1", docdb::Map{{"user_id", kDefender}, {"stamina", kStamina}}}})
                    .ok());
    shared->AdoptCharacters();
    const auto peers = Race("GuildWarRacePeer.PeerProcessSettlesEveryRoundsBattle", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Three processes try each round, and exactly one may report it. Zero would mean that
        // nobody settled the battle, two that it was paid twice.
        EXPECT_EQ(CountReports(peers, "settled " + std::to_string(round)), 1);
        EXPECT_EQ(IntAt("users/" + Attacker(round), "guild_data.war_points"), kWin);
    }
    // Every round pays into the same guild and drains the same post, so these totals also catch
    // updates lost between rounds: 5 * 550 = 2750 points.
    EXPECT_EQ(IntAt(std::string("guilds/") + kGuild, "points"), kRounds * kWin);
    EXPECT_EQ(IntAt(std::string("guilds/") + kTarget, "defender_player_1.stamina"), kStamina - kRounds * kDrain);
}

INSTANTIATE_TEST_SUITE_P(AllStores, GuildWarRace, kAllStores, SharedKindParamName);

}  // namespace
