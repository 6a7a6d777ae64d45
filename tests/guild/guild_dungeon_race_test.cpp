// Members of two guilds fighting one dungeon from four game processes at once: every kill
// leaves the dungeon's stock exactly once and lands on its guild's entry, and the stock stops
// at none. And the dungeon screens' queries, answered alike by both stores.
#include <gtest/gtest.h>

#include <chrono>

#include "game_world.h"
#include "guild/guild_dungeon_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_status.h"

using namespace testing_support;

namespace {

// The four peers keep their fighter for all rounds, and each round they enter the dungeon and then
// claim a victory, both through the stored documents. A peer reports the kills its victory was
// credited with, which may be fewer than the battle's. The parent then compares three accounts of
// the same kills: the peers' reports, the dungeon's remaining stock and the guilds' leaderboard
// entries. The second part of the tests needs no peers and runs the screens' queries on seeded
// documents.
constexpr int kPeers = 4;
constexpr int kRounds = 6;
// Tier 3's battle kills six; the stock runs out in the last round.
constexpr int kKills = 6;
// 4 peers times 6 rounds times 6 kills would be 144, so a stock of 134 is ten short. That makes 22
// full victories, one that gets the last 2, and one battle left with nothing.
constexpr int kStock = kPeers * kRounds * kKills - 10;
constexpr const char* kDungeon = "dungeon_RaceCave01";
const char* const kGuilds[] = {"guild_RaceLeaf001", "guild_RaceOak0001"};

std::string Fighter(int peer) { return "user_Fighter" + std::to_string(peer); }
// Even peers fight for the first guild and odd ones for the second, so two processes write to each
// leaderboard entry.
const char* GuildOf(int peer) { return kGuilds[peer % 2]; }

docdb::Timestamp::DateTime Now() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

class GuildDungeonRacePeer : public GameWorld {
public:
    GuildDungeonRacePeer() : GameWorld(kAccess | kLoadingKeptUp) {}

    // Turns a callback into a return value. If no answer comes, the failure is recorded and a
    // default result is returned, so the empty optional is never read.
    CommandResult Await(const std::function<void(CommandDone)>& start) {
        std::optional<CommandResult> answer;
        start([&](const CommandResult& r) { answer = r; });
        EXPECT_TRUE(UntilReal([&] { return answer.has_value(); }));
        return answer.value_or(CommandResult{});
    }
};

TEST_F(GuildDungeonRacePeer, PeerProcessFightsEveryRound) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a dungeon race";
    PlayAs(Fighter(peer->index()));
    // Enter and Victory below are given no guild, so the process sets its current one before the
    // first of them.
    GuildStatus::GuildId = GuildOf(peer->index());
    for (int round = 0; round < kRounds; ++round) {
        // The id is unique to peer and round, and Victory must name the same battle that Enter was
        // given.
        const std::string battle = "battle_" + std::to_string(peer->index()) + "_" + std::to_string(round);
        peer->Ready();
        const CommandResult entered =
            Await([&](CommandDone done) { GuildDungeonWrites::Enter(kDungeon, battle, Now(), std::move(done)); });
        // The stock may be gone before this peer's turn of the last round.
        if (entered.status == CommandResult::Status::Refused) {
            EXPECT_EQ(entered.reason, guild_refusal::kDungeonCleared);
            continue;
        }
        ASSERT_EQ(entered.status, CommandResult::Status::Done) << entered.reason;
        peer->Ready();
        const CommandResult won =
            Await([&](CommandDone done) { GuildDungeonWrites::Victory(kDungeon, battle, Now(), std::move(done)); });
        // A victory is expected to be done even when other peers took the last monsters after this
        // one entered; it then counts fewer kills, down to none.
        ASSERT_EQ(won.status, CommandResult::Status::Done) << won.reason;
        // The number comes from the command's result, not from kKills, so a victory cut short by
        // the stock reports what it really took.
        peer->Report("slew " + std::to_string(docdb::FieldOrNull(won.result, kGuildCountField).ToInt32()));
    }
}

class GuildDungeonRace : public SharedStoreRace {
protected:
    // Gives -1 when the document or the field is missing, so a missing stock cannot pass for the
    // expected 0.
    std::int64_t IntAt(const std::string& path, const std::string& fieldPath) {
        const auto read = db().Get(path);
        if (!read.ok() || !read.value.exists()) return -1;
        const docdb::Value* v = docdb::FindPath(*read.value.data, fieldPath);
        return v ? v->ToInt64() : -1;
    }
};

// A victory that read the stock and wrote it back apart would lose the kills of another
// victory between its read and its write.
TEST_P(GuildDungeonRace, KillsFromFourProcessesSumExactlyAndStopAtNone) {
    for (const char* guild : kGuilds) {
        docdb::List members;
        for (int peer = 0; peer < kPeers; ++peer) {
            // This compares addresses, not texts, which works because both pointers come from
            // kGuilds.
            if (GuildOf(peer) == guild) members.push_back(Fighter(peer));
        }
        ASSERT_TRUE(db().Set(std::string("guilds/") + guild, {{"name", guild}, {"members", members}}).ok());
    }
    for (int peer = 0; peer < kPeers; ++peer) {
        // The same fighter enters in all six rounds, so it gets the onigiri for six entries; with
        // fewer, a later entry would be refused for a reason the peer does not accept.
        ASSERT_TRUE(db().Set("users/" + Fighter(peer),
                             {{"device_id", Peer::kDeviceId},
                              {"name", Fighter(peer)},
                              {"guild", GuildOf(peer)},
                              {"guild_data", docdb::Map{{"onigiri", kRounds * GuildDungeonRules::kEnterOnigiri}}}})
                        .ok());
    }
    ASSERT_TRUE(db().Set(std::string("guild_dungeons/") + kDungeon,
                         {{"name", "Race Cave"}, {"tier", 3}, {"monsters", kStock}, {"crystals", 1000}, {"is_open", true}})
                    .ok());
    shared->AdoptCharacters();
    const auto peers = Race("GuildDungeonRacePeer.PeerProcessFightsEveryRound", kPeers);

    int reported = 0;
    // Weighs each report by its kills: 22 reports of 6 and one of 2 give 134. A report of 0 adds
    // nothing and is allowed.
    for (int kills = 0; kills <= kKills; ++kills) reported += kills * CountReports(peers, "slew " + std::to_string(kills));
    EXPECT_EQ(reported, kStock);
    EXPECT_EQ(IntAt(std::string("guild_dungeons/") + kDungeon, "monsters"), 0);
    std::int64_t credited = 0, most = 0;
    for (const char* guild : kGuilds) {
        const std::int64_t slain = IntAt(std::string("guild_dungeons/") + kDungeon + "/leaderboard/" + guild, "monsters_slain");
        credited += slain;
        most = std::max(most, slain);
    }
    // Kills taken from the stock but not credited, or credited twice, would make this sum differ
    // from the stock.
    EXPECT_EQ(credited, kStock);
    // The dungeon keeps its own copy of the best count, which must match the larger entry after
    // all victories, whichever guild finished last.
    EXPECT_EQ(IntAt(std::string("guild_dungeons/") + kDungeon, GuildDungeonRules::kTopSlainField), most);
}

INSTANTIATE_TEST_SUITE_P(AllStores, GuildDungeonRace, kAllStores, SharedKindParamName);

// The dungeon screens' queries: one dungeon by its name, the leaderboard below a dungeon
// ordered by kills, and its leader.
class GuildDungeonQueries : public SharedStoreRace {};

// Two dungeons share the name Cavern, and dungeon_B has an entry with more kills than any in
// dungeon_A, so a query that strays from its own dungeon's leaderboard puts g_Ash on top.
TEST_P(GuildDungeonQueries, ByNameAndLeaderboardOrderAnswerAlikeOnBothStores) {
    const struct {
        const char* id;
        const char* name;
    } dungeons[] = {{"dungeon_A", "Cavern"}, {"dungeon_B", "Grotto"}, {"dungeon_C", "Cavern"}};
    for (const auto& d : dungeons) ASSERT_TRUE(db().Set(std::string("guild_dungeons/") + d.id, {{"name", d.name}, {"tier", 1}}).ok());
    const struct {
        const char* dungeon;
        const char* guild;
        int slain;
    } entries[] = {{"dungeon_A", "g_Leaf", 12}, {"dungeon_A", "g_Oak", 40}, {"dungeon_A", "g_Pine", 7}, {"dungeon_B", "g_Ash", 99}};
    for (const auto& e : entries) {
        ASSERT_TRUE(db().Set(std::string("guild_dungeons/") + e.dungeon + "/leaderboard/" + e.guild,
                             {{"monsters_slain", e.slain}, {"guild_name", e.guild}})
                        .ok());
    }
    // Keeps the order of the answer, which the leaderboard checks depend on. Each caller asserts
    // that the query succeeded first.
    auto ids = [](const docdb::Result<std::vector<docdb::Snapshot>>& found) {
        std::vector<std::string> out;
        for (const docdb::Snapshot& s : found.value) out.push_back(s.id);
        return out;
    };
    const auto grotto = db().RunQuery(docdb::Query("guild_dungeons").WhereEqual("name", "Grotto").Limit(1));
    ASSERT_TRUE(grotto.ok());
    EXPECT_EQ(ids(grotto), std::vector<std::string>{"dungeon_B"});
    const auto caverns = db().RunQuery(docdb::Query("guild_dungeons").WhereEqual("name", "Cavern").Limit(1));
    ASSERT_TRUE(caverns.ok());
    // Only the count is checked, as either of the two Caverns is a right answer.
    EXPECT_EQ(caverns.value.size(), 1u);
    const auto board =
        db().RunQuery(docdb::Query("guild_dungeons/dungeon_A/leaderboard").OrderBy("monsters_slain", docdb::Direction::Descending));
    ASSERT_TRUE(board.ok());
    EXPECT_EQ(ids(board), (std::vector<std::string>{"g_Oak", "g_Leaf", "g_Pine"}));
    const auto top = db().RunQuery(
        docdb::Query("guild_dungeons/dungeon_A/leaderboard").OrderBy("monsters_slain", docdb::Direction::Descending).Limit(1));
    ASSERT_TRUE(top.ok());
    // The limit must apply after the ordering: cutting first could keep g_Leaf with 12 instead of
    // g_Oak with 40.
    EXPECT_EQ(ids(top), std::vector<std::string>{"g_Oak"});
    // A filter on one field ordered by another, as a leaderboard of one guild name would read.
    const auto named = db().RunQuery(docdb::Query("guild_dungeons/dungeon_A/leaderboard")
                                      .WhereEqual("guild_name", "g_Leaf")
                                      .OrderBy("monsters_slain", docdb::Direction::Descending)
                                      .Limit(2));
    ASSERT_TRUE(named.ok());
    // The limit leaves room for two, so a second id here would mean the filter was not applied.
    EXPECT_EQ(ids(named), std::vector<std::string>{"g_Leaf"});
}

INSTANTIATE_TEST_SUITE_P(BothStores, GuildDungeonQueries, kBothStores, SharedKindParamName);

}  // namespace
