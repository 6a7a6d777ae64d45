// Officers of one guild posting different members onto the same empty post from several game
// processes at once: the post ends with one defender, the one whose posting was told done.
#include <gtest/gtest.h>

#include <chrono>

#include "game_world.h"
#include "guild/guild_gate_commands.h"

using namespace testing_support;

namespace {

// The parent test seeds the guilds of all rounds, then starts this many peer processes, each
// playing one officer per round who puts its own member on post 0. A peer reports only a posting
// it was told is done, and the parent holds those reports against the stored guild. Both sides
// build their ids from round and peer with the same helpers, so seeds, commands and reports agree
// without being passed around.
constexpr int kPeers = 3;
constexpr int kRounds = 5;
constexpr const char* kGuild = "guild_PostPostPost";

// Each round its own guild, its own officers and members.
std::string Officer(int round, int peer) { return "user_Officer" + std::to_string(round) + "x" + std::to_string(peer); }
// The x keeps the two numbers apart: round 1 with peer 11 gives 1x11, round 11 with peer 1 gives
// 11x1.
std::string Member(int round, int peer) { return "user_Post" + std::to_string(round) + "x" + std::to_string(peer); }
std::string GuildOf(int round) { return std::string(kGuild) + std::to_string(round); }

docdb::Timestamp::DateTime Now() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

class GuildDefenderRacePeer : public GameWorld {
public:
    GuildDefenderRacePeer() : GameWorld(kAccess | kLoadingKeptUp) {}
};

// The race below starts this test by its full name in a string, so a rename of fixture or test
// must change that string too.
TEST_F(GuildDefenderRacePeer, PeerProcessPostsItsMemberEveryRound) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a defender race";
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(Officer(round, peer->index()));
        peer->Ready();
        std::optional<CommandResult> answer;
        GuildGateWrites::Assign(GuildOf(round), 0, Member(round, peer->index()), Now(),
                                [&](const CommandResult& r) { answer = r; });
        // The callback fills a local of this round, so nothing reads it before this wait, and a
        // missing answer ends the test instead of dereferencing an empty optional.
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); })) << "round " << round;
        EXPECT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        if (answer->status == CommandResult::Status::Done) peer->Report("posted " + Member(round, peer->index()));
        if (answer->status == CommandResult::Status::Refused) {
            // A refusal for another reason, say from wrong seeding, must not pass for a lost race.
            EXPECT_EQ(answer->reason, guild_refusal::kPostHeld);
        }
    }
}

class GuildDefenderRace : public SharedStoreRace {};

// A posting that read the empty post and then wrote apart would let every officer's member in,
// each overwriting the last.
TEST_P(GuildDefenderRace, OnePostTakesOneDefender) {
    for (int round = 0; round < kRounds; ++round) {
        docdb::List members;
        for (int peer = 0; peer < kPeers; ++peer) {
            members.push_back(Officer(round, peer));
            members.push_back(Member(round, peer));
            ASSERT_TRUE(db().Set("users/" + Member(round, peer), {{"name", "Aki"}, {"guild", GuildOf(round)}}).ok());
            ASSERT_TRUE(db().Set("users/" + Officer(round, peer), {{"device_id", Peer::kDeviceId},
                                                                     {"name", "Bo"},
                                                                     {"guild", GuildOf(round)},
                                                                     {"guild_data", docdb::Map{{"position", 3}}}})
                            .ok());
        }
        // No defender_player_0 is stored, so post 0 starts empty in each round.
        ASSERT_TRUE(db().Set("guilds/" + GuildOf(round), {{"members", members}}).ok());
    }
    shared->AdoptCharacters();
    const auto peers = Race("GuildDefenderRacePeer.PeerProcessPostsItsMemberEveryRound", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto read = db().Get("guilds/" + GuildOf(round));
        ASSERT_TRUE(read.ok() && read.value.exists());
        const docdb::Value* held = docdb::FindPath(*read.value.data, "defender_player_0.user_id");
        ASSERT_NE(held, nullptr);
        int posted = 0;
        for (int peer = 0; peer < kPeers; ++peer) posted += CountReports(peers, "posted " + Member(round, peer));
        EXPECT_EQ(posted, 1);
        // The sum above shows that one officer was told done, this that it was the right one: if
        // Post2x0 were reported and Post2x1 stored, the sum would still be 1 but this count 0.
        EXPECT_EQ(CountReports(peers, "posted " + held->ToText()), 1) << held->ToText();
        // One line for the one posting.
        const docdb::List* lines = docdb::FieldOrNull(*read.value.data, "z_activities").if_list();
        // The refused postings must leave no line of their own.
        EXPECT_TRUE(lines && lines->size() == 1);
    }
}

INSTANTIATE_TEST_SUITE_P(AllStores, GuildDefenderRace, kAllStores, SharedKindParamName);

}  // namespace
