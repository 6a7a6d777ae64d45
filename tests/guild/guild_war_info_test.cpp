// Guild, member and dungeon rules beyond the single request: paging, masking, missing
// documents, elimination, defender drain, concurrent writers and ids that are not ids.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/device.h"
#include "game_world.h"
#include "guild/guild_operations.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_records.h"
#include "guild/guild_war_info.h"
#include "guild/village_invasion_commands.h"
#include "shell/game_utility.h"

using namespace testing_support;

namespace social_test {
namespace {

using docdb::Document;
using docdb::List;
using docdb::Map;

// Each test plays as u1, seeds documents straight through `store`, then acts through GuildRecords,
// GuildOperations or the commands and waits with Until for the answer. Callbacks write into locals
// captured by reference, so a result is read only after its wait.
class GuildRulesTest : public GameWorld {
protected:
    GuildRulesTest() : GameWorld(kAccess | kLoadingKeptUp) {}
    void SetUp() override { PlayAs("u1"); }

    // Turns one asynchronous page load into a return value. The optional tells "no answer yet"
    // from "answered with an empty page", which the paging test needs for its last two calls. If
    // no answer comes, the expectation fails and an empty page is returned instead of reading an
    // unset optional.
    std::vector<Document> Page() {
        std::optional<std::vector<Document>> page;
        GuildRecords(*access).LoadGuildListPage([&page](std::vector<Document> p) { page = std::move(p); });
        EXPECT_TRUE(Until([&] { return page.has_value(); }));
        return page.value_or(std::vector<Document>{});
    }

    // Adds `amount` `times` times through an access layer of its own on a second store
    // handle, as another player's process would.
    void OtherProcess(std::unique_ptr<docdb::SqliteStore>& other, FirebaseManager*& layer) {
        // The caller owns the second store through `other`, while the layer is handed a plain
        // pointer to it. The store therefore has to outlive the layer.
        other = OpenStore(storeFile);
        layer = engine::GameObject::Create("OtherAccess")->AddComponent<FirebaseManager>();
        layer->UseStore(other.get());
    }
};

TEST_F(GuildRulesTest, TwentyThreeGuildsPageAsTenTenThreeThenEmptyUntilTheCursorIsReset) {
    for (int i = 0; i < 23; ++i) {
        char id[16];
        // Zero padding makes text order the same as number order. Without it guild_10 would sort
        // before guild_2 and the last id would be guild_9, not guild_22.
        std::snprintf(id, sizeof id, "guild_%02d", i);
        ASSERT_TRUE(store->Set(std::string("guilds/") + id, {{"guild_id", id}, {"name", id}}).ok());
    }
    std::vector<std::size_t> sizes;
    std::vector<std::string> seen;
    // Three calls use up the 23 guilds as 10 + 10 + 3. The fourth and fifth show that a spent
    // cursor stays spent and does not wrap round to the first guild.
    for (int call = 0; call < 5; ++call) {
        const auto page = Page();
        sizes.push_back(page.size());
        for (const auto& g : page) seen.push_back(docdb::FieldOrNull(g, "guild_id").ToText());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 10, 3, 0, 0}));
    ASSERT_EQ(seen.size(), 23u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "ordered by guild id, none twice";
    // Equal ids stand next to each other once the order is known to be sorted, so comparing
    // neighbours is enough to find a guild listed twice.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(GuildRecords::lastGuildName, "guild_22") << "the cursor stays on the last guild";

    // The cursor is a static member, so it carries over between the temporary GuildRecords objects
    // that Page() makes. Clearing it starts the list again from guild_00.
    GuildRecords::lastGuildName.clear();
    const auto again = Page();
    ASSERT_EQ(again.size(), 10u);
    EXPECT_EQ(docdb::FieldOrNull(again.front(), "guild_id").ToText(), "guild_00");
}

TEST_F(GuildRulesTest, RestrictedGuildIsMaskedInTheListButNotInTheStore) {
    const Document stored{{"guild_id", "g1"}, {"name", "Shade"}, {"desc", "Secret"}, {"warfund", 40},
                          {"provisions", 7},  {"is_restricted", true}};
    ASSERT_TRUE(store->Set("guilds/g1", stored).ok());
    ASSERT_TRUE(store->Set("guilds/g2", {{"guild_id", "g2"}, {"name", "Open"}, {"warfund", 1}, {"is_restricted", false}}).ok());
    const auto page = Page();
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(docdb::FieldOrNull(page[0], "name").ToText(), "<color=red>(R)</color> Shade");
    EXPECT_EQ(docdb::FieldOrNull(page[0], "desc").ToText(), "(Restricted)");
    // The amounts change type as well as value: 40 and 7 are stored as numbers but listed as the
    // text "?". A caller must not assume a number here for a restricted guild.
    EXPECT_EQ(docdb::FieldOrNull(page[0], "warfund"), docdb::Value("?"));
    EXPECT_EQ(docdb::FieldOrNull(page[0], "provisions"), docdb::Value("?"));
    EXPECT_EQ(docdb::FieldOrNull(page[1], "name").ToText(), "Open");
    EXPECT_EQ(docdb::FieldOrNull(page[1], "warfund").ToInt32(), 1);
    // Comparing the whole document would catch a masked value written back by the list load,
    // whichever field it was in.
    EXPECT_EQ(Fields("guilds/g1"), stored);
}

TEST_F(GuildRulesTest, NameCheckIsExactIncludingLetterCase) {
    ASSERT_TRUE(store->Set("guilds/g1", {{"name", "Leaf"}}).ok());
    std::vector<std::pair<std::string, bool>> answers;
    // `name` is captured by value because the loop variable has moved on by the time an answer
    // arrives. The string literals it points to last for the whole program.
    for (const char* name : {"Leaf", "leaf", "Lea"})
        GuildRecords(*access).CheckGuildNameTaken(name, [&answers, name](bool taken) { answers.emplace_back(name, taken); });
    EXPECT_TRUE(Until([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, bool>>{{"Leaf", true}, {"leaf", false}, {"Lea", false}}));
}

TEST_F(GuildRulesTest, AMissingGuildGivesNothingOrNullAndShowsNoError) {
    bool documentCalled = false, activitiesCalled = false;
    // The outer optional says whether the callback ran and the inner one whether a guild was
    // found. A single optional could not tell a null answer from no answer at all.
    std::optional<std::optional<Document>> loaded;
    GuildRecords(*access).LoadGuildDocument("nowhere", [&](const Document&) { documentCalled = true; });
    GuildRecords(*access).GetGuildActivities("nowhere", [&](std::vector<std::string>) { activitiesCalled = true; });
    GuildRecords(*access).LoadGuild("nowhere", [&](std::optional<Document> d) { loaded = d; });
    GuildOperations::DrainDefender("u1", "nowhere");
    EXPECT_TRUE(Until([&] { return loaded.has_value(); }));
    // Only LoadGuild answers for a missing guild. The other two loads and the drain give no sign,
    // so outstanding work gets time to run before the flags are taken as proof that nothing was
    // called.
    Settle();
    EXPECT_FALSE(documentCalled);
    EXPECT_FALSE(activitiesCalled);
    EXPECT_FALSE(loaded->has_value());
    EXPECT_FALSE(ErrorShown());
    EXPECT_TRUE(Missing("guilds/nowhere")) << "the drain wrote nothing";
}

TEST_F(GuildRulesTest, ActivityLogIsEmptyWithoutTheFieldAndKeepsOneCopyOfALine) {
    // This guild exists but has no activity field, so the callback runs with an empty list. For a
    // guild that does not exist it does not run at all, as the test above shows.
    ASSERT_TRUE(store->Set("guilds/g1", {{"name", "Leaf"}}).ok());
    std::optional<std::vector<std::string>> lines;
    GuildRecords(*access).GetGuildActivities("g1", [&](std::vector<std::string> l) { lines = std::move(l); });
    EXPECT_TRUE(Until([&] { return lines.has_value(); }));
    EXPECT_TRUE(lines->empty());

    ASSERT_TRUE(store->Set("users/u1", {{"guild", "g1"}}).ok());
    int done = 0;
    // The first and third lines are identical. All three calls are answered, so the wait counts to
    // 3, but the log holds two lines and the repeated one keeps its first place.
    for (const char* line : {"<color=#FF3636>[(UTC+0) 10:00]</color> Aki joined the guild!", "x",
                             "<color=#FF3636>[(UTC+0) 10:00]</color> Aki joined the guild!"})
        GuildOperations::AddActivity("g1", line, [&done](const CommandResult&) { ++done; });
    EXPECT_TRUE(Until([&] { return done == 3; }));
    lines.reset();
    GuildRecords(*access).GetGuildActivities("g1", [&](std::vector<std::string> l) { lines = std::move(l); });
    EXPECT_TRUE(Until([&] { return lines.has_value(); }));
    EXPECT_EQ(*lines, (std::vector<std::string>{"<color=#FF3636>[(UTC+0) 10:00]</color> Aki joined the guild!", "x"}));
}

// Attacks of another guild's members wear a guild down; past 99 it is out of the war, in the
// same commit as the attack that took it there. A member cannot raise their own guild's count.
TEST_F(GuildRulesTest, DefenselessOf99StaysInTheWarAndTheHundredthAttackEliminates) {
    // u1 belongs to g0, which makes g1 an opponent whose count may be raised and g0 the guild
    // whose count may not. Both cases below depend on this membership.
    ASSERT_TRUE(store->Set("users/u1", {{"guild", "g0"}}).ok());
    ASSERT_TRUE(store->Set("guilds/g1", {{"defenseless", 98}}).ok());
    std::vector<CommandResult> answers;
    // Sends one increment and waits for its answer, so the next attack starts from a committed
    // count. The answer is copied out before the list is cleared, and the clearing is what lets
    // the next call's wait for a non-empty list work.
    auto attack = [&](const std::string& guild) {
        GuildOperations::AddToCounter(guild, "defenseless", 1, [&](const CommandResult& r) { answers.push_back(r); });
        EXPECT_TRUE(Until([&] { return !answers.empty(); }));
        const CommandResult answer = answers.back();
        answers.clear();
        return answer;
    };
    EXPECT_EQ(attack("g1").status, CommandResult::Status::Done);
    EXPECT_EQ(IntAt("guilds/g1", "defenseless"), 99);
    // At 99 the flag is absent, not stored as false, so code that reads it has to treat a missing
    // field as still in the war.
    EXPECT_EQ(docdb::FindField(Fields("guilds/g1"), "is_eliminated"), nullptr);

    // 99 + 1 = 100 is the first count past 99. The answer carries the new count, and the flag is
    // already in the store when that answer arrives.
    EXPECT_EQ(docdb::FieldOrNull(attack("g1").result, kGuildCountField).ToInt32(), 100);
    EXPECT_TRUE(docdb::FieldOrNull(Fields("guilds/g1"), "is_eliminated").ToBool());

    ASSERT_TRUE(store->Set("guilds/g0", {{"defenseless", 3}}).ok());
    const CommandResult own = attack("g0");
    EXPECT_EQ(own.reason, guild_refusal::kNotAnOpponent);
    EXPECT_EQ(IntAt("guilds/g0", "defenseless"), 3);

    std::vector<bool> checks;
    // Neither guild has an is_eliminated field, so the check has to decide from the count alone:
    // 100 is out, 99 is not.
    ASSERT_TRUE(store->Set("guilds/g2", {{"defenseless", 100}}).ok());
    ASSERT_TRUE(store->Set("guilds/g3", {{"defenseless", 99}}).ok());
    GuildRecords(*access).CheckGuildEliminated("g2", [&](bool out) { checks.push_back(out); });
    GuildRecords(*access).CheckGuildEliminated("g3", [&](bool out) { checks.push_back(out); });
    EXPECT_TRUE(Until([&] { return checks.size() == 2; }));
    EXPECT_EQ(checks, (std::vector<bool>{true, false}));
}

TEST_F(GuildRulesTest, DrainLowersOnlyTheFirstPostTheUserHoldsByFourToSeven) {
    // u1 holds two posts behind one held by u9. That shows the drain picks a post by its user id
    // and not by its number, and stops after the first match.
    const Map post1{{"user_id", "u1"}, {"stamina", 100}};
    const Map post2{{"user_id", "u1"}, {"stamina", 100}};
    ASSERT_TRUE(store->Set("guilds/g1", {{"defender_player_0", Map{{"user_id", "u9"}, {"stamina", 100}}},
                                         {"defender_player_1", post1},
                                         {"defender_player_2", post2}})
                    .ok());
    ASSERT_TRUE(store->Set("guilds/g2", {{"defender_player_2", Map{{"user_id", "u9"}, {"stamina", 100}}}}).ok());
    // The drain is called without a callback, so a higher document version is the sign that it
    // wrote. The version has to be read before the call, or a quick write would already be
    // included and the wait would run out.
    const auto watched = store->Get("guilds/g1").value.version;
    GuildOperations::DrainDefender("u1", "g1");
    GuildOperations::DrainDefender("u1", "g2");
    EXPECT_TRUE(Until([&] { return store->Get("guilds/g1").value.version > watched; }));
    Settle();
    // The amount is not fixed, so the test accepts a range: the stamina of 100 must end between 93
    // and 96.
    const int drained = 100 - IntAt("guilds/g1", "defender_player_1.stamina");
    EXPECT_GE(drained, 4);
    EXPECT_LE(drained, 7);
    EXPECT_EQ(IntAt("guilds/g1", "defender_player_2.stamina"), 100);
    EXPECT_EQ(IntAt("guilds/g1", "defender_player_0.stamina"), 100);
    EXPECT_EQ(IntAt("guilds/g2", "defender_player_2.stamina"), 100) << "no post held: nothing written";
}

// An elder of one guild on two processes adds and spends at the same moment: every amount counts.
TEST_F(GuildRulesTest, CountersFromTwoProcessesAddUp) {
    // The war fund starts at exactly what will be spent: two handles each take 1 in 25 rounds, 50
    // in all. A lost or doubled withdrawal would leave it at something other than 0.
    ASSERT_TRUE(store->Set("users/u1", {{"guild", "g1"}, {"guild_data", Map{{"position", 2}}}}).ok());
    ASSERT_TRUE(store->Set("guilds/g1", {{"provisions", 0}, {"warfund", 2 * 25}}).ok());
    ASSERT_TRUE(store->Set("guild_dungeons/d1", {{"monsters", 1000}}).ok());
    // AddMonstersSlain takes no guild name, yet the leaderboard entry is expected to carry this
    // one. The direct GuildDungeonKills command below is given the same name as an argument.
    GuildStatus::GuildName = "Leaf";
    std::unique_ptr<docdb::SqliteStore> other;
    FirebaseManager* otherLayer = nullptr;
    OtherProcess(other, otherLayer);

    constexpr int kEach = 25;
    int actions = 0;
    for (int i = 0; i < kEach; ++i) {
        // Nothing waits inside the loop, so commands from both handles are outstanding on the same
        // documents at once. An increment worked out from a stale read would lose amounts under
        // this load.
        for (docdb::Store* on : {static_cast<docdb::Store*>(store.get()), static_cast<docdb::Store*>(other.get())}) {
            CommandPath::Commit(*on, std::make_shared<const GuildDungeonCounter>("d1", "monsters", -1),
                                [&actions](const CommandResult&) { ++actions; });
            CommandPath::Commit(*on, std::make_shared<const GuildCounter>("g1", "provisions", 2),
                                [&actions](const CommandResult&) { ++actions; });
            CommandPath::Commit(*on, std::make_shared<const GuildCounter>("g1", "warfund", -1),
                                [&actions](const CommandResult&) { ++actions; });
        }
        GuildOperations::AddMonstersSlain("d1", "g1", 1, [&actions](const CommandResult&) { ++actions; });
        CommandPath::Commit(*other, std::make_shared<const GuildDungeonKills>("d1", "g1", "Leaf", 1),
                            [&actions](const CommandResult&) { ++actions; });
    }
    // Two handles, 25 rounds and four actions each give 200 answers. The callbacks count an answer
    // whatever its status, so it is the totals below that prove every command took effect.
    EXPECT_TRUE(Until([&] { return actions == 2 * kEach * 4; }, 600));
    Settle();
    // Provisions reach 2 * 25 * 2 = 100, since each of the 50 commands adds 2. The monsters drop
    // by 50 to 950 and the leaderboard entry shows 50 kills.
    EXPECT_EQ(IntAt("guilds/g1", "provisions"), 2 * kEach * 2);
    EXPECT_EQ(IntAt("guilds/g1", "warfund"), 0);
    EXPECT_EQ(IntAt("guild_dungeons/d1", "monsters"), 1000 - 2 * kEach);
    EXPECT_EQ(Fields("guild_dungeons/d1/leaderboard/g1"),
              (Document{{"monsters_slain", 2 * kEach}, {"guild_name", "Leaf"}}));
    EXPECT_FALSE(ErrorShown());
    // The layer still points at the second store. Its object is destroyed and a frame run while
    // `other` is alive, because the store is released when this scope ends.
    engine::Destroy(otherLayer->gameObject());
    Frames(1);
}

TEST_F(GuildRulesTest, FirstKillsNameTheEntryAndLaterKillsKeepTheStoredName) {
    GuildStatus::GuildName = "Leaf";
    bool done = false;
    // `done` turns true only for a Done status, so a refused or failed command makes the wait run
    // out and the test fail.
    GuildOperations::AddMonstersSlain("d1", "g1", 3, [&](const CommandResult& r) { done = r.status == CommandResult::Status::Done; });
    EXPECT_TRUE(Until([&] { return done; }));
    // The name changes between the two calls. The second adds its 4 to the stored 3 but leaves the
    // entry's name as the first call wrote it.
    GuildStatus::GuildName = "Leaf Renamed";
    done = false;
    GuildOperations::AddMonstersSlain("d1", "g1", 4, [&](const CommandResult& r) { done = r.status == CommandResult::Status::Done; });
    EXPECT_TRUE(Until([&] { return done; }));
    EXPECT_EQ(Fields("guild_dungeons/d1/leaderboard/g1"), (Document{{"monsters_slain", 7}, {"guild_name", "Leaf"}}));
}

TEST_F(GuildRulesTest, EmptyDungeonLeaderboardGivesNoTopSlayerAndAnEmptyList) {
    bool topCalled = false;
    std::optional<std::vector<std::pair<std::string, int>>> rows;
    // With no entries there is no name to hand over, so the top slayer callback does not run,
    // while the list callback runs with no rows. Settle comes after the list's answer so that a
    // late top slayer call would still be noticed.
    GuildRecords(*access).LoadGuildDungeonTopSlayer("d1", [&](std::string) { topCalled = true; });
    GuildRecords(*access).GetGuildDungeonLeaderboard("d1", [&](auto r) { rows = std::move(r); });
    EXPECT_TRUE(Until([&] { return rows.has_value(); }));
    Settle();
    EXPECT_FALSE(topCalled);
    EXPECT_TRUE(rows->empty());
    EXPECT_FALSE(ErrorShown());
}

TEST_F(GuildRulesTest, DungeonLogKeepsOneCopyOfALineUnlessItsKeyDiffers) {
    ASSERT_TRUE(store->Set("users/u1", {{"guild", "g1"}}).ok());
    ASSERT_TRUE(store->Set("guild_dungeons/d1", {{"name", "Cavern"}}).ok());
    int done = 0;
    // The part after |@| belongs to the line when lines are compared: ab12 twice is one entry,
    // cd34 is another. The repeat is still answered with Done, so `done` reaches 3 while the log
    // holds two lines.
    for (const char* line : {"Leaf mined 5|@|ab12", "Leaf mined 5|@|ab12", "Leaf mined 5|@|cd34"})
        GuildOperations::AppendDungeonLog("d1", line, [&done](const CommandResult& r) { done += r.status == CommandResult::Status::Done; });
    EXPECT_TRUE(Until([&] { return done == 3; }));
    EXPECT_EQ(docdb::FieldOrNull(Fields("guild_dungeons/d1"), "z_logs"),
              docdb::Value(List{"Leaf mined 5|@|ab12", "Leaf mined 5|@|cd34"}));
}

TEST_F(GuildRulesTest, InvasionKillsStartAtZeroAddUpToTheEnemiesLeftAndNamesWearOnlyAValidColour) {
    ASSERT_TRUE(store->Set("battle_events/village_invasion", {{"name", "Invasion"}, {"enemies", 9}}).ok());
    std::optional<int> kills;
    GuildRecords(*access).LoadVillageInvasionKills([&](int k) { kills = k; });
    EXPECT_TRUE(Until([&] { return kills.has_value(); }));
    // A player without a leaderboard entry gets 0 through the callback, not silence.
    EXPECT_EQ(*kills, 0);

    // The second battle finds 3 enemies left of its 5, and counts 3; a third finds none.
    std::vector<int> taken;
    // The first battle takes 6 of the 9 enemies and leaves 3. The second fought 5 but can count
    // only those 3, and the third counts 0. The kills add up to 9, the number of enemies at the
    // start.
    for (int fought : {6, 5, 4}) {
        const std::string key = "b" + std::to_string(fought);
        // u1 has a single battle document, overwritten each round. The key and enemy count stored
        // here are the same ones passed to Settle.
        ASSERT_TRUE(store->Set("battle_events/village_invasion/battles/u1", {{"battle", key}, {"enemies", fought}}).ok());
        VillageInvasionWrites::Settle(key, fought, [&](const CommandResult& r) {
            taken.push_back(docdb::FieldOrNull(r.result, kInvasionTakenField).ToInt32());
        });
        // 7 - fought is the number of answers due so far: 1 for 6, 2 for 5 and 3 for 4.
        EXPECT_TRUE(Until([&] { return taken.size() == static_cast<std::size_t>(7 - fought); }));
    }
    EXPECT_EQ(taken, (std::vector<int>{6, 3, 0}));
    EXPECT_EQ(IntAt("battle_events/village_invasion", "enemies"), 0);
    EXPECT_EQ(Fields("battle_events/village_invasion/leaderboard/u1"),
              (Document{{"kills", 9}, {"name", "Aki"}, {"name_color", "FFFFFF"}, {"user_id", "u1"}, {"event_name", ""}}));

    ASSERT_TRUE(store->Set("battle_events/village_invasion/leaderboard/u2", {{"kills", 30}, {"name", "Ren"}}).ok());
    ASSERT_TRUE(store->Set("battle_events/village_invasion/leaderboard/u3",
                           {{"kills", 20}, {"name", "Kai"}, {"name_color", "00FF00><size=90"}})
                    .ok());
    std::optional<FirebaseManager::NamedNumbers> rows;
    // The leaderboard now holds 30, 20 and u1's 9. With a limit of 2 the highest two come back in
    // falling order and u1 is left out.
    GuildRecords(*access).LoadBattleEventLeaderboard("village_invasion", [&](FirebaseManager::NamedNumbers r) { rows = std::move(r); }, 2);
    EXPECT_TRUE(Until([&] { return rows.has_value(); }));
    ASSERT_EQ(rows->size(), 2u) << "at most the limit";
    EXPECT_EQ(rows->at(0).at("u2"), std::make_pair(std::string("Ren"), 30)) << "no colour: the plain name";
    EXPECT_EQ(rows->at(1).at("u3"), std::make_pair(std::string("Kai"), 20)) << "a colour that would open a tag is dropped";
}

TEST_F(GuildRulesTest, MemberRecordKeepsItsOtherFieldsAndTakesPositionsAsNumbers) {
    ASSERT_TRUE(store->Set("users/u1", {{"device_id", engine::Device::Identifier()},
                                        {"guild_data", Map{{"crystal", 4},
                                                           {"dungeon_mine", Map{{"dungeon_id", "d1"}}},
                                                           {"war_points", 10},
                                                           {"war_season", 1}}}})
                    .ok());
    // The season is 2 while the stored record says 1, so the war points added below have to bring
    // the record's season up to date too.
    engine::GameObject::Create("GuildWarInfo")->AddComponent<GuildWarInfo>()->curSeason = 2;
    GuildStatus::GuildId = "g1";
    ASSERT_TRUE(store->Set("guilds/g1", {{"points", 5}}).ok());
    // Each step adds to `done` when it succeeds, and the next step waits for it. That way every
    // step works on the record its predecessor committed.
    int done = 0;
    // The nested map is merged into guild_data, not put in its place. Crystals, war points and the
    // mine have to survive this update for the later steps to come out right.
    access->UpdateUserDocument({{"guild", "g1"}, {"guild_data", Map{{"position", 4}}}}, [&] { ++done; });
    EXPECT_TRUE(Until([&] { return done == 1; }));
    // The recorded mine has a dungeon id but no amount to pay. The payout answers 0, removes the
    // mine and leaves the 4 crystals alone.
    GuildRecordWrites::PayOutMine(docdb::Timestamp::Now().ToDateTime(), [&](int paid) { done += paid == 0; });
    EXPECT_TRUE(Until([&] { return done == 2; }));
    GuildOperations::AddWarPoints(30, [&] { ++done; });
    EXPECT_TRUE(Until([&] { return done == 3; }));
    ASSERT_TRUE(store->Set("users/u3", {{"name", "Mo"}, {"guild", "g1"}, {"guild_data", Map{{"position", 0}}}}).ok());
    GuildOperations::SetPosition("u3", 2, [&](const CommandResult& r) { done += r.status == CommandResult::Status::Done; });
    EXPECT_TRUE(Until([&] { return done == 4; }));
    Settle();
    const Document user = Fields("users/u1");
    EXPECT_EQ(docdb::FindPath(user, "guild_data.dungeon_mine"), nullptr);
    EXPECT_EQ(docdb::FindPath(user, "guild_data.crystal")->ToInt32(), 4);
    EXPECT_EQ(docdb::FieldOrNull(user, "guild").ToText(), "g1");
    EXPECT_EQ(GameUtility::IntToGuildPosition(docdb::FindPath(Fields("users/u3"), "guild_data.position")->ToInt32()),
              GuildPosition::Elder);
    // The new points join the old ones even though the stored season was an earlier one: 10 + 30 =
    // 40. The guild's own total rises by the same 30, from 5 to 35.
    EXPECT_EQ(docdb::FindPath(user, "guild_data.war_points")->ToInt32(), 40);
    EXPECT_EQ(docdb::FindPath(user, "guild_data.war_season")->ToInt32(), 2) << "stamped with the current season";
    EXPECT_EQ(IntAt("guilds/g1", "points"), 35);
}

// A job is started over none, pays out once from its end on, and none starts over one
// recorded, finished or not.
TEST_F(GuildRulesTest, AMiningJobPaysOutOnceFromItsEnd) {
    using namespace std::chrono;
    // The payout is given its moment as an argument, so fixed times test the exact end of the job
    // without depending on the clock.
    const docdb::Timestamp::DateTime start = docdb::Timestamp::DateTime{sys_days{year{2026} / 3 / 1}};
    const docdb::Timestamp::DateTime end = start + hours(4);
    ASSERT_TRUE(store->Set("users/u1", {{"guild", "g1"}, {"guild_data", Map{{"crystal", 4}}}}).ok());
    // The steps run in order against one record, so each row relies on those before it. A null
    // refusal means the step must be Done, and `crystals` is the balance after it: 4 + 400 = 404
    // once, with nothing from the refused job of 840.
    const struct {
        const char* step;
        std::shared_ptr<const GuildMemberRecord> command;
        const char* refusal;
        int crystals;
    } steps[] = {
        {"nothing to pay", GuildMemberRecord::PayOutMine(end), guild_refusal::kNoMine, 4},
        {"start", GuildMemberRecord::StartMine({"d1", "miner1", 400, start, end}), nullptr, 4},
        {"start over a running job", GuildMemberRecord::StartMine({"d1", "miner2", 840, start, end}),
         guild_refusal::kMineRunning, 4},
        {"a second early", GuildMemberRecord::PayOutMine(end - seconds(1)), guild_refusal::kMineUnfinished, 4},
        {"at its end", GuildMemberRecord::PayOutMine(end), nullptr, 404},
        {"paid already", GuildMemberRecord::PayOutMine(end + hours(1)), guild_refusal::kNoMine, 404},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        std::optional<CommandResult> answer;
        CommandPath::Post(step.command, [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(Until([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->status, step.refusal ? CommandResult::Status::Refused : CommandResult::Status::Done);
        EXPECT_EQ(answer->reason, step.refusal ? step.refusal : "");
        EXPECT_EQ(IntAt("users/u1", "guild_data.crystal"), step.crystals);
    }
    EXPECT_EQ(docdb::FindPath(Fields("users/u1"), "guild_data.dungeon_mine"), nullptr);
}

TEST_F(GuildRulesTest, CrystalsOnAnotherDeviceAddNothingAndRunNoAction) {
    ASSERT_TRUE(store->Set("users/u1", {{"device_id", "another-phone"}, {"guild_data", Map{{"crystal", 4}}}}).ok());
    bool called = false;
    GuildRecordWrites::AddToOwnRecord("guild_data.crystal", 10, [&] { called = true; });
    // The callback is not expected to run, so the shown error is what ends the wait. Settle then
    // leaves time for a callback that would wrongly follow it.
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    Settle();
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::SYS_SINGLE_SESSION_VIOLATION));
    EXPECT_EQ(IntAt("users/u1", "guild_data.crystal"), 4);
    EXPECT_FALSE(called);
}

TEST_F(GuildRulesTest, GuildLogEntriesWithDifferentDatesAreKeptApart) {
    ASSERT_TRUE(store->Set("users/u1", {{"guild", "g1"}}).ok());
    GuildRecordWrites::LogActivity("Item shop purchase (Ramen)", "provision_activity", -30, 70);
    Settle();
    // The two entries share text, kind and amounts, so only their dates can keep them apart. The
    // clock has to move between the calls.
    Advance(0.01);
    GuildRecordWrites::LogActivity("Item shop purchase (Ramen)", "provision_activity", -30, 70);
    Settle();
    EXPECT_EQ(docdb::FieldOrNull(Fields("users_logs/u1"), "logs_guild").if_list()->size(), 2u);
}

// Ids and field names come from documents and screens: none may reach another document.
TEST_F(GuildRulesTest, IdsThatAreNotOneSegmentNeverReachAnotherDocument) {
    ASSERT_TRUE(store->Set("guilds/g1", {{"provisions", 5}, {"settlements", Map{{"ramen", 1}}}}).ok());
    ASSERT_TRUE(store->Set("guild_dungeons/d1/leaderboard/g1", {{"monsters_slain", 3}}).ok());
    ASSERT_TRUE(store->Set("users/u1", {{"guild", "g1"}}).ok());
    bool called = false;
    // A counter outside the table is refused; an id of several segments is never sent.
    std::vector<CommandResult> answers;
    // Joined to its collection, this id would give guild_dungeons/d1/leaderboard/g1, the path of
    // the entry stored above. It must be stopped before a path is built from it.
    GuildOperations::AddToDungeon("d1/leaderboard/g1", "monsters", 5, [&](const CommandResult& r) { answers.push_back(r); });
    for (const auto& [guild, field] : std::vector<std::pair<std::string, std::string>>{
             {"g1/x/y", "provisions"}, {"g1", "settlements.ramen.deep"}, {"g1", ""}, {"g1", "defender_player_0.stamina"},
             {"g1", "members"}})
        GuildOperations::AddToCounter(guild, field, 5, [&](const CommandResult& r) { answers.push_back(r); });
    EXPECT_TRUE(Until([&] { return answers.size() == 6; }));
    // The first two calls carry an id with slashes and come back Failed. The other four have a
    // plain id but a field that is not a counter, and are Refused with a reason. Checking by index
    // relies on answers arriving in the order of the calls.
    EXPECT_EQ(answers[0].status, CommandResult::Status::Failed);
    EXPECT_EQ(answers[1].status, CommandResult::Status::Failed);
    for (std::size_t i = 2; i < answers.size(); ++i) EXPECT_EQ(answers[i].reason, guild_refusal::kNotACounter) << i;
    EXPECT_FALSE(ErrorShown());
    EXPECT_EQ(Fields("guilds/g1"), (Document{{"provisions", 5}, {"settlements", Map{{"ramen", 1}}}}));
    EXPECT_EQ(IntAt("guild_dungeons/d1/leaderboard/g1", "monsters_slain"), 3);

    GuildOperations::Edit("g1/../g2", {{"name", "X"}}, [&](const CommandResult&) { called = true; });
    EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantEditGuild));
    // Unlike the counters, which report only through their callback, a rejected edit shows an
    // error and still runs its callback, so a caller waiting on it is not left hanging.
    EXPECT_TRUE(called);
    EXPECT_FALSE(Doc("guilds/g2"));
}

}  // namespace
}  // namespace social_test
