// Every guild, member record, dungeon and battle event read and write: its request, its
// callback, and what its failure does.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/device.h"
#include "backend/password_hash.h"
#include "game_world.h"
#include "guild/guild_operations.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_records.h"
#include "guild/guild_store_names.h"
#include "guild/guild_war_info.h"
#include "guild/village_invasion_commands.h"

using namespace testing_support;

namespace social_test {
namespace {

using docdb::Document;
using docdb::List;
using docdb::Map;

// What a failed request of the operation does.
enum class OnFailure {
    ErrorScreen,  // the error screen with the case's code; no callback
    // With nothing shown and no success reported, the debug log is the one sign to wait for, so
    // the failure test looks there for the word "failed".
    Silent,       // no callback, nothing shown, only logged
    // The callback runs even though the write was lost, so these rows set the flag on any answer
    // instead of asking for a Done status.
    ActsAnyway,   // the action runs as after success; nothing shown
};

// One row drives both tests: the success test runs start and then check, the failure test injects
// the failure described by failOps, failPrefix and failCount and then runs the same start. Rows
// are filled by position, so a new field belongs at the end with a default, or every row shifts.
struct OpCase {
    const char* name;
    // The flag is a local of the running test and is captured by reference, so the callback has to
    // arrive before that test returns. Write rows ignore the FirebaseManager argument; read rows
    // build a GuildRecords from it.
    std::function<void(FirebaseManager&, bool& called)> start;
    unsigned failOps;
    const char* failPrefix;
    OnFailure onFailure;
    // Compared with the shown code in ErrorScreen rows only; in Silent and ActsAnyway rows no
    // assertion reads it.
    ErrorCode code;
    // May be null. Most reads leave it so, because their callback sets the flag only when the
    // answer is right, and waiting for the flag is then the check.
    std::function<void(docdb::Store&)> check;
    // Operations that call nothing back (a logged write) are checked once the store settled.
    bool callsBack = true;
    // Requests to fail: an operation of two independent requests fails both.
    int failCount = 1;
    // What the operation needs beyond the seed, written after it.
    std::function<void(docdb::Store&)> prepare = {};
};

// Test names in listings and failures.
void PrintTo(const OpCase& c, std::ostream* os) { *os << c.name; }

// A missing document is reported with its path but does not stop the check: an empty Document
// comes back, so the comparisons that follow fail on their own instead of dereferencing an empty
// optional.
Document Doc(docdb::Store& store, const std::string& path) {
    auto got = store.Get(path);
    EXPECT_TRUE(got.ok() && got.value.exists()) << path;
    return got.value.data.value_or(Document{});
}

// Gives -1 when the field is absent, so a lost counter is not taken for one that was reset to 0.
// This works because no row expects a negative number; a case that does would need another way to
// read it.
int At(docdb::Store& store, const std::string& path, const std::string& fieldPath) {
    const Document doc = Doc(store, path);
    // FindPath returns a pointer into the document, so the document is held in a named local until
    // the number has been read.
    const docdb::Value* v = docdb::FindPath(doc, fieldPath);
    return v ? v->ToInt32() : -1;
}

// Midnight of a day in March 2026, so Day(2) is 2026-03-02 00:00. Fixed days let stored times be
// compared exactly, whatever the clock says during the run.
docdb::Timestamp::DateTime Day(int day) {
    using namespace std::chrono;
    return docdb::Timestamp::DateTime{sys_days{year{2026} / 3 / day}};
}

// The starting state every expected number in the table is worked out from; changing a value here
// means changing the rows that use it. ASSERT only leaves this function, but gtest does not run a
// test body after a fatal failure in SetUp, so no test runs on a half-written seed.
void Seed(docdb::Store& store) {
    // The counters mostly start away from zero so that adding can be told from overwriting:
    // provisions 5 plus 5 must give 10, and warfund 10 minus 4 must give 6. The members list names
    // u1 alone, which lets u1 leave as the last member and lets a join append u2.
    ASSERT_TRUE(store.Set("guilds/g1", {{"guild_id", "g1"},
                                        {"name", "Leaf"},
                                        {"members", List{"u1"}},
                                        {"provisions", 5},
                                        {"warfund", 10},
                                        {"points", 0},
                                        {"defenseless", 98},
                                        {"war_season", 3},
                                        {"bandits", Map{{"stamina", 50}}},
                                        {"settlements", Map{{"armory", 1}, {"ramen", 2}, {"temple", 0}, {"training_hall", 4}}},
                                        {"defender_player_1", Map{{"user_id", "u2"}, {"stamina", 100}}},
                                        {"z_activities", List{"a"}}})
                    .ok());
    // u1, the played one, leads g1; u2 is a member.
    ASSERT_TRUE(store.Set("users/u1", {{"name", "Aki"},
                                       {"device_id", engine::Device::Identifier()},
                                       {"guild", "g1"},
                                       {"guild_data", Map{{"provisions", 20}, {"onigiri", 3}, {"crystal", 1},
                                                          {"provisions_contribution", 7}, {"war_points", 2},
                                                          {"position", 4}}},
                                       {"metadata", Map{{"village_invasion_energy", 1}}}})
                    .ok());
    // This record names g1 although the guild's list does not hold u2. The kick needs exactly that
    // mismatch, and guild_data has no position yet, so setting one must add the field beside the
    // existing ones.
    ASSERT_TRUE(store.Set("users/u2", {{"name", "Ren"},
                                       {"guild", "g1"},
                                       {"guild_data", Map{{"provisions_contribution", 9}, {"war_points", 8}}}})
                    .ok());
    // d1 is the dungeon the write rows change, and it has no z_logs and no leaderboard row, so the
    // log append and the slain count must create what they write to.
    ASSERT_TRUE(store.Set("guild_dungeons/d1", {{"name", "Cavern"}, {"tier", 1}, {"monsters", 10}, {"crystals", 30}}).ok());
    ASSERT_TRUE(store.Set("guild_dungeons/d2", {{"name", "Abyss"}, {"tier", 3}}).ok());
    // The lower score is written first and under the lower id, so a leaderboard that comes back in
    // insertion or id order fails: the rows expect gB with 9 ahead of gA with 4.
    ASSERT_TRUE(store.Set("guild_dungeons/d2/leaderboard/gA", {{"guild_name", "Ash"}, {"monsters_slain", 4}}).ok());
    ASSERT_TRUE(store.Set("guild_dungeons/d2/leaderboard/gB", {{"guild_name", "Birch"}, {"monsters_slain", 9}}).ok());
    ASSERT_TRUE(store.Set("battle_events/village_invasion", {{"name", "Invasion"}, {"enemies", 100}}).ok());
    // Only u2 has a row here. For u1 that means the kills read must answer 0 for a missing row,
    // and settling a battle must create the row.
    ASSERT_TRUE(store.Set("battle_events/village_invasion/leaderboard/u2",
                          {{"kills", 40}, {"name", "Ren"}, {"name_color", "FF8800"}, {"user_id", "u2"}})
                    .ok());
}

// For operations whose callback carries no result; being called at all is the success signal, so
// the flag is simply set.
auto Act(bool& called) {
    return [&called] { called = true; };
}

// The guild's commands answer every outcome; the operation's callback is a write that went through.
auto Written(bool& called) {
    // The status is assigned rather than or-ed in, so an answer other than Done leaves the flag
    // false. That is how a Silent or ErrorScreen row can still be answered and pass the check that
    // nothing was reported as written.
    return [&called](const CommandResult& r) { called = r.status == CommandResult::Status::Done; };
}

// The table is built while gtest registers the tests, before a fixture exists. The lambdas
// therefore capture nothing from outside and get the manager, the flag and the store as arguments
// when a test runs.
std::vector<OpCase> Cases() {
    using E = ErrorCode;
    using F = OnFailure;
    // The order within a row is name, start, the operation to fail, its path prefix, the failure
    // behaviour, the error code and the check. A row that needs prepare has to spell out callsBack
    // and failCount first, hence the "true, 1" before it.
    return {
        // ---- Guild documents ----
        {"CreateGuild",
         [](FirebaseManager&, bool& called) {
             // The id is generated, so only its shape can be checked: rfind at position 0 tests
             // the prefix, and 18 characters are the 6 of "guild_" plus 12 more.
             GuildOperations::Create({"icon_3", "Oaken", "We grow", true, "1234"}, [&called](std::string id) {
                 called = id.rfind("guild_", 0) == 0 && id.size() == 18;
                 GuildRecords::lastGuildName = id;  // hands the id to the check
             });
         },
         docdb::kOpTransaction, "guilds/", F::ErrorScreen, E::FBFS_CantCreateGuild,
         [](docdb::Store& s) {
             // The check receives nothing but the store, so the callback passes the new id through
             // this static. The success test waits for the callback before it runs the check, so
             // the id is set by then.
             const std::string id = GuildRecords::lastGuildName;
             // Comparing the whole document also rejects extra fields, so a passcode written into
             // the guild itself would fail here. The leader is stored by name, "Aki", while
             // members holds the user id.
             EXPECT_EQ(Doc(s, "guilds/" + id),
                       (Document{{"guild_id", id}, {"icon", "icon_3"}, {"name", "Oaken"}, {"desc", "We grow"},
                                 {"max_members", 15}, {"warfund", 0}, {"provisions", 0},
                                 {"is_private", true}, {"is_restricted", false}, {"points", 0}, {"leader", "Aki"},
                                 {"members", List{"u1"}}}));
             EXPECT_TRUE(PasswordHash::Verify("1234", docdb::FieldOrNull(Doc(s, GuildSecretPath(id)),
                                                                         GuildStore::kPasscodeHashField).ToText()))
                 << "the passcode is kept as its hash, beside the guild";
             EXPECT_EQ(docdb::FieldOrNull(Doc(s, "users/u1"), "guild").ToText(), id) << "the founder leads it";
             EXPECT_EQ(At(s, "users/u1", "guild_data.crystal"), 1) << "the rest of the record stays";
             // The prepare step gives 1200 tokens and 200 must remain, so the founding costs 1000.
             // It is checked next to the guild field because both changes belong to the same
             // founding.
             EXPECT_EQ(At(s, "users/u1", "token"), 200) << "the founding's tokens are spent with it";
         },
         true, 1,
         // A level 40 jounin with tokens, out of a guild, founds one.
         [](docdb::Store& s) {
             // Merged over the seed rather than set, so guild_data survives and the crystal check
             // above still finds its 1. Emptying the guild field takes u1 out of g1, though g1's
             // own list still names u1.
             ASSERT_TRUE(s.Merge("users/u1", {{"guild", ""}, {"level", 40}, {"rank", "Jounin"}, {"token", 1200}}).ok());
         }},
        {"UpdateGuildSettings",
         [](FirebaseManager&, bool& c) { GuildOperations::SaveSettings("g1", {"icon_9", "Leaf2", "New", false, ""}, Written(c)); },
         docdb::kOpTransaction, "guilds/g1", F::ErrorScreen, E::FBFS_CantEditGuild,
         [](docdb::Store& s) {
             const Document g = Doc(s, "guilds/g1");
             EXPECT_EQ(docdb::FieldOrNull(g, "name").ToText(), "Leaf2");
             EXPECT_EQ(docdb::FieldOrNull(g, "icon").ToText(), "icon_9");
             EXPECT_FALSE(docdb::FieldOrNull(g, "is_private").ToBool());
             EXPECT_EQ(docdb::FieldOrNull(g, "members"), docdb::Value(List{"u1"})) << "a merge keeps the rest";
         }},
        {"EditGuild",
         [](FirebaseManager&, bool& c) { GuildOperations::Edit("g1", {{"announcement", "Raid at dusk"}}, Written(c)); },
         docdb::kOpTransaction, "guilds/g1", F::ErrorScreen, E::FBFS_CantEditGuild,
         [](docdb::Store& s) { EXPECT_EQ(docdb::FieldOrNull(Doc(s, "guilds/g1"), "announcement").ToText(), "Raid at dusk"); }},
        {"ResetGuildSettlements", [](FirebaseManager&, bool& c) { GuildOperations::ResetSettlements("g1", Written(c)); },
         docdb::kOpTransaction, "guilds/g1", F::ErrorScreen, E::FBFS_CantEditGuild,
         [](docdb::Store& s) {
             // The seeded levels 1, 2, 0 and 4 must all become 0 with their keys still present;
             // comparing the whole map catches a key that was dropped or left behind.
             EXPECT_EQ(docdb::FieldOrNull(Doc(s, "guilds/g1"), "settlements"),
                       docdb::Value(Map{{"armory", 0}, {"ramen", 0}, {"temple", 0}, {"training_hall", 0}}));
         }},
        // The leader is the last one in the list, so they may go.
        {"LeaveGuild", [](FirebaseManager&, bool& c) { GuildOperations::Leave("g1", Written(c)); },
         docdb::kOpTransaction, "guilds/g1", F::ErrorScreen, E::FBFS_CantEditGuild,
         [](docdb::Store& s) {
             // The field must remain as an empty list, and the guild document must still exist,
             // since Doc reports a missing one. Leaving also changes the member's own record, so
             // both sides are checked.
             EXPECT_EQ(docdb::FieldOrNull(Doc(s, "guilds/g1"), "members"), docdb::Value(List{}));
             EXPECT_EQ(docdb::FieldOrNull(Doc(s, "users/u1"), "guild").ToText(), "");
             // The seed gives u1 position 4, so the zero proves that leaving resets the rank and
             // not just the guild field.
             EXPECT_EQ(At(s, "users/u1", "guild_data.position"), 0);
             EXPECT_EQ(At(s, "users/u1", "guild_data.crystal"), 1) << "the rest of the record stays";
         }},
        {"AddSettlementLevel", [](FirebaseManager&, bool& c) { GuildOperations::AddToCounter("g1", "settlements.ramen", 2, Written(c)); },
         docdb::kOpTransaction, "guilds/g1", F::Silent, E::FBFS_CantEditGuild,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "guilds/g1", "settlements.ramen"), 4); }},
        {"DeleteGuild", [](FirebaseManager&, bool& c) { GuildRecordWrites::Disband("g1", Written(c)); }, docdb::kOpTransaction, "guilds/g1",
         F::ErrorScreen, E::FBFS_CantDeleteGuild,
         [](docdb::Store& s) { EXPECT_FALSE(s.Get("guilds/g1").value.exists()); }},
        // A failed join is logged and the joining screen goes on.
        {"AddGuildMember",
         [](FirebaseManager&, bool& c) { GuildOperations::Join("g1", "u2", "", [&c](const CommandResult&) { c = true; }); },
         docdb::kOpTransaction,
         "guilds/g1", F::ActsAnyway, E::FBFS_CantEditGuild,
         [](docdb::Store& s) { EXPECT_EQ(docdb::FieldOrNull(Doc(s, "guilds/g1"), "members"), docdb::Value(List{"u1", "u2"})); }},
        // Ren's record places him in the guild that the list no longer names: the kick clears it.
        {"KickGuildMember",
         [](FirebaseManager&, bool& c) { GuildOperations::Kick("g1", "u2", [&c](const CommandResult&) { c = true; }); },
         docdb::kOpTransaction, "users/u2", F::ActsAnyway, E::FBFS_CantEditGuild,
         [](docdb::Store& s) {
             EXPECT_EQ(docdb::FieldOrNull(Doc(s, "users/u2"), "guild").ToText(), "");
             // The leave time depends on when the test runs, so only its presence is checked. The
             // pointer is compared with null and never read, because the document it points into
             // is a temporary.
             EXPECT_NE(docdb::FindPath(Doc(s, "users/u2"), "guild_data.last_date_guild_leave"), nullptr);
             EXPECT_EQ(At(s, "users/u2", "guild_data.war_points"), 8) << "the rest of the record stays";
             // The list never held u2, so it must come through the kick unchanged, with u1 still
             // in it.
             EXPECT_EQ(docdb::FieldOrNull(Doc(s, "guilds/g1"), "members"), docdb::Value(List{"u1"}));
         }},
        {"AddGuildActivity",
         [](FirebaseManager&, bool& c) { GuildOperations::AddActivity("g1", "b", [&c](const CommandResult&) { c = true; }); },
         docdb::kOpTransaction, "guilds/g1", F::ActsAnyway, E::FBFS_CantEditGuild,
         [](docdb::Store& s) { EXPECT_EQ(docdb::FieldOrNull(Doc(s, "guilds/g1"), "z_activities"), docdb::Value(List{"a", "b"})); }},
        {"ClearGuildActivities",
         [](FirebaseManager&, bool& c) { GuildOperations::ClearActivities("g1", [&c](const CommandResult&) { c = true; }); },
         docdb::kOpTransaction, "guilds/g1", F::ActsAnyway, E::FBFS_CantEditGuild,
         [](docdb::Store& s) { EXPECT_EQ(docdb::FindField(Doc(s, "guilds/g1"), "z_activities"), nullptr); }},
        {"LoadGuildDocument",
         [](FirebaseManager& f, bool& c) {
             // The flag becomes true only if the loaded name is "Leaf", so a callback with the
             // wrong document makes the wait in the success test fail.
             GuildRecords(f).LoadGuildDocument("g1", [&c](const Document& g) { c = docdb::FieldOrNull(g, "name").ToText() == "Leaf"; });
         },
         docdb::kOpGet, "guilds/g1", F::ErrorScreen, E::FBFS_CantGetGuildData, nullptr},
        {"LoadGuild",
         [](FirebaseManager& f, bool& c) {
             // An empty optional leaves the flag false, and the test on g comes first so that the
             // document is not read when there is none.
             GuildRecords(f).LoadGuild("g1", [&c](std::optional<Document> g) { c = g && docdb::FieldOrNull(*g, "name").ToText() == "Leaf"; });
         },
         docdb::kOpGet, "guilds/g1", F::Silent, E::FBFS_CantGetGuildData, nullptr},
        {"CheckGuildNameTaken",
         [](FirebaseManager& f, bool& c) { GuildRecords(f).CheckGuildNameTaken("Leaf", [&c](bool taken) { c = taken; }); },
         docdb::kOpQuery, "guilds", F::Silent, E::FBFS_CantGetGuildData, nullptr},
        {"LoadGuildListPage",
         [](FirebaseManager& f, bool& c) {
             // The seed holds a single guild, so a page of one is the whole list. The check that
             // follows expects the static to hold that guild's id, g1, although it is called a
             // name.
             GuildRecords(f).LoadGuildListPage([&c](std::vector<Document> page) { c = page.size() == 1; });
         },
         docdb::kOpQuery, "guilds", F::Silent, E::FBFS_CantGetGuildData,
         [](docdb::Store&) { EXPECT_EQ(GuildRecords::lastGuildName, "g1"); }},
        {"LoadGuildsByWarSeason",
         [](FirebaseManager& f, bool& c) {
             // Season 3 is the war_season stored in g1, not the 5 that SetUp gives GuildWarInfo,
             // so the query must use its argument to find the guild.
             GuildRecords(f).LoadGuildsByWarSeason(3, [&c](std::vector<Document> guilds) { c = guilds.size() == 1; });
         },
         docdb::kOpQuery, "guilds", F::ErrorScreen, E::FBFS_CantGetGuildData, nullptr},
        {"GetGuildActivities",
         [](FirebaseManager& f, bool& c) {
             GuildRecords(f).GetGuildActivities("g1", [&c](std::vector<std::string> lines) { c = lines == std::vector<std::string>{"a"}; });
         },
         docdb::kOpGet, "guilds/g1", F::ErrorScreen, E::FBFS_CantGetGuildData, nullptr},
        {"IncrementGuildProvisions", [](FirebaseManager&, bool& c) { GuildOperations::AddToCounter("g1", "provisions", 5, Written(c)); },
         docdb::kOpTransaction, "guilds/g1", F::Silent, E::FBFS_CantEditGuild,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "guilds/g1", "provisions"), 10); }},
        {"AddGuildWarFund", [](FirebaseManager&, bool& c) { GuildOperations::AddToCounter("g1", "warfund", -4, Written(c)); },
         docdb::kOpTransaction, "guilds/g1", F::Silent, E::FBFS_CantEditGuild,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "guilds/g1", "warfund"), 6); }},
        {"AddGuildPoints", [](FirebaseManager&, bool& c) { GuildOperations::AddToCounter("g1", "points", 7, Written(c)); },
         docdb::kOpTransaction, "guilds/g1", F::Silent, E::FBFS_CantEditGuild,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "guilds/g1", "points"), 7); }},
        {"AddGuildBanditStamina", [](FirebaseManager&, bool& c) { GuildOperations::AddToCounter("g1", "bandits.stamina", -5, Written(c)); },
         docdb::kOpTransaction, "guilds/g1", F::Silent, E::FBFS_CantEditGuild,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "guilds/g1", "bandits.stamina"), 45); }},
        {"DrainDefender", [](FirebaseManager&, bool&) { GuildOperations::DrainDefender("u2", "g1"); },
         docdb::kOpTransaction, "guilds/g1", F::Silent, E::FBFS_CantEditGuild,
         [](docdb::Store& s) {
             // The loss is checked as a range: from the seeded 100, a result of 93 to 96 means a
             // drain of 4 to 7. The drain is given only a user id and must land in the slot whose
             // user_id is u2. There is no callback, so the check relies on the store having
             // settled.
             EXPECT_GE(At(s, "guilds/g1", "defender_player_1.stamina"), 93);
             EXPECT_LE(At(s, "guilds/g1", "defender_player_1.stamina"), 96);
         },
         false},
        {"CheckGuildEliminated",
         [](FirebaseManager& f, bool& c) { GuildRecords(f).CheckGuildEliminated("g1", [&c](bool out) { c = !out; }); },
         docdb::kOpGet, "guilds/g1", F::ErrorScreen, E::FBFS_CantGetGuildData, nullptr},
        {"ResetGuildDefenseless", [](FirebaseManager&, bool& c) { GuildOperations::ResetDefenseless("g1", Written(c)); },
         docdb::kOpTransaction, "guilds/g1", F::Silent, E::FBFS_CantEditGuild,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "guilds/g1", "defenseless"), 0); }},

        // ---- The member's guild record ----
        {"SetMemberGuildPosition", [](FirebaseManager&, bool& c) { GuildOperations::SetPosition("u2", 2, Written(c)); },
         docdb::kOpTransaction, "users/u2", F::ErrorScreen, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "users/u2", "guild_data.position"), 2); }},
        {"AddGuildProvisions", [](FirebaseManager&, bool& c) { GuildRecordWrites::AddToOwnRecord("guild_data.provisions", -3, Act(c)); }, docdb::kOpTransaction,
         "users/u1", F::Silent, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "users/u1", "guild_data.provisions"), 17); }},
        {"AddGuildOnigiri", [](FirebaseManager&, bool& c) { GuildRecordWrites::AddToOwnRecord("guild_data.onigiri", -1, Act(c)); }, docdb::kOpTransaction,
         "users/u1", F::Silent, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "users/u1", "guild_data.onigiri"), 2); }},
        {"AddProvisionsContribution", [](FirebaseManager&, bool& c) { GuildRecordWrites::AddToOwnRecord("guild_data.provisions_contribution", 5, Act(c)); },
         docdb::kOpTransaction, "users/u1", F::Silent, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "users/u1", "guild_data.provisions_contribution"), 12); }},
        {"ResetProvisionsContribution", [](FirebaseManager&, bool& c) { GuildRecordWrites::ResetOwnRecord("guild_data.provisions_contribution", Act(c)); },
         docdb::kOpTransaction, "users/u1", F::Silent, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) {
             EXPECT_EQ(At(s, "users/u1", "guild_data.provisions_contribution"), 0);
             // The name "provisions" is the beginning of "provisions_contribution", so this shows
             // that the reset hit the exact field and left its neighbour at 20.
             EXPECT_EQ(At(s, "users/u1", "guild_data.provisions"), 20);
         }},
        {"SetDailyContribution", [](FirebaseManager&, bool& c) { GuildRecordWrites::SetDailyContribution(40, Act(c)); },
         docdb::kOpTransaction, "users/u1", F::ErrorScreen, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) {
             // The seed has no daily_contribution, so the write must add it. The unchanged
             // provisions on the next line show that it went inside guild_data and did not replace
             // the map.
             EXPECT_EQ(At(s, "users/u1", "guild_data.daily_contribution"), 40);
             EXPECT_EQ(At(s, "users/u1", "guild_data.provisions"), 20);
         }},
        {"SetLastDateContributed", [](FirebaseManager&, bool& c) { GuildRecordWrites::SetLastDateContributed(Day(2), Act(c)); },
         docdb::kOpTransaction, "users/u1", F::ErrorScreen, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) {
             const Document user = Doc(s, "users/u1");
             const docdb::Value* v = docdb::FindPath(user, "guild_data.last_date_contributed");
             // ASSERT leaves the lambda when the field is missing, which keeps the next line from
             // dereferencing null.
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->ToDateTime(), Day(2));
         }},
        // The guild's points and the member's move in one commit, or neither does.
        {"AddGuildWarPoints", [](FirebaseManager&, bool& c) { GuildOperations::AddWarPoints(30, Act(c)); },
         docdb::kOpTransaction, "guilds/g1", F::Silent, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) {
             // The member's points go from 2 to 32 and the guild's from 0 to 30. The season must
             // be 5, taken from the GuildWarInfo made in SetUp and not from g1's war_season of 3.
             EXPECT_EQ(At(s, "users/u1", "guild_data.war_points"), 32);
             EXPECT_EQ(At(s, "users/u1", "guild_data.war_season"), 5);
             EXPECT_EQ(At(s, "guilds/g1", "points"), 30);
         }},
        {"ResetMemberWarPoints", [](FirebaseManager&, bool& c) { GuildRecordWrites::ResetOwnRecord("guild_data.war_points", Act(c)); },
         docdb::kOpTransaction, "users/u1", F::Silent, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "users/u1", "guild_data.war_points"), 0); }},
        {"IncrementUserCrystals", [](FirebaseManager&, bool& c) { GuildRecordWrites::AddToOwnRecord("guild_data.crystal", 5, Act(c)); },
         docdb::kOpTransaction, "users/u1", F::Silent, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "users/u1", "guild_data.crystal"), 6); }},
        {"SaveDungeonMine",
         [](FirebaseManager&, bool& c) { GuildRecordWrites::StartMine({"d1", "Aki", 12, Day(1), Day(2)}, Act(c)); },
         docdb::kOpTransaction, "users/u1", F::ErrorScreen, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) {
             // The mine is compared as a whole map, so an extra or missing field fails. The start
             // and finish are expected as docdb timestamps, converted from the same Day values
             // that were passed in.
             EXPECT_EQ(docdb::FieldOrNull(Doc(s, "users/u1"), "guild_data").if_map()->at("dungeon_mine"),
                       docdb::Value(Map{{"dungeon_id", "d1"}, {"miner_name", "Aki"}, {"crystals", 12},
                                        {"date_started", docdb::Timestamp::FromDateTime(Day(1))},
                                        {"date_finish", docdb::Timestamp::FromDateTime(Day(2))}}));
         }},
        {"LogUserActivity",
         [](FirebaseManager&, bool&) { GuildRecordWrites::LogActivity("Item shop purchase (Ramen)", "provision_activity", -30, 70); },
         docdb::kOpTransaction, "users_logs/u1", F::ErrorScreen, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) {
             // The seed has no log for u1, so the first entry must also create the document, with
             // the user id and name that the call itself does not pass.
             const Document log = Doc(s, "users_logs/u1");
             EXPECT_EQ(docdb::FieldOrNull(log, "user_id").ToText(), "u1");
             EXPECT_EQ(docdb::FieldOrNull(log, "name").ToText(), "Aki");
             const List& entries = *docdb::FieldOrNull(log, "logs_guild").if_list();
             // Stops the check unless there is exactly one entry, so that entries[0] below is
             // valid.
             ASSERT_EQ(entries.size(), 1u);
             const Map& entry = *entries[0].if_map();
             EXPECT_EQ(entry.at("event").ToText(), "Item shop purchase (Ramen)");
             EXPECT_EQ(entry.at("type").ToText(), "provision_activity");
             // The amount keeps its sign, and the balance is stored as it was passed: 70 after a
             // spending of 30.
             EXPECT_EQ(entry.at("value").ToInt32(), -30);
             EXPECT_EQ(entry.at("balance").ToInt32(), 70);
             // The date is the moment of writing, so only its type is checked, not its value.
             EXPECT_NE(entry.at("date").if_timestamp(), nullptr);
         },
         false},

        // ---- Guild dungeons ----
        {"LoadGuildDungeon",
         [](FirebaseManager& f, bool& c) {
             // The dungeon is looked up by its display name, which is why the failing operation is
             // a query. Tier 1 tells d1 from d2, whose tier is 3.
             GuildRecords(f).LoadGuildDungeon("Cavern", [&c](std::optional<Document> d) { c = d && docdb::FieldOrNull(*d, "tier").ToInt32() == 1; });
         },
         docdb::kOpQuery, "guild_dungeons", F::Silent, E::FBFS_CantAccessGuildDungeon, nullptr},
        {"GetGuildDungeons",
         [](FirebaseManager& f, bool& c) {
             GuildRecords(f).GetGuildDungeons([&c](std::vector<std::pair<std::string, Document>> all) {
                 // Each pair starts with the document id. The expected order is d1 then d2,
                 // although sorting by name would put Abyss before Cavern. The size is tested
                 // first so that the indexing stays in range.
                 c = all.size() == 2 && all[0].first == "d1" && all[1].first == "d2";
             });
         },
         docdb::kOpQuery, "guild_dungeons", F::Silent, E::FBFS_CantAccessGuildDungeon, nullptr},
        {"AddGuildDungeonMonsters", [](FirebaseManager&, bool& c) { GuildOperations::AddToDungeon("d1", "monsters", -2, Written(c)); },
         docdb::kOpTransaction, "guild_dungeons/d1", F::Silent, E::FBFS_CantAccessGuildDungeon,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "guild_dungeons/d1", "monsters"), 8); }},
        {"AddDungeonCrystals", [](FirebaseManager&, bool& c) { GuildOperations::AddToDungeon("d1", "crystals", -3, Written(c)); },
         docdb::kOpTransaction, "guild_dungeons/d1", F::Silent, E::FBFS_CantAccessGuildDungeon,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "guild_dungeons/d1", "crystals"), 27); }},
        {"AppendGuildDungeonLog", [](FirebaseManager&, bool& c) { GuildOperations::AppendDungeonLog("d1", "Leaf mined|@|k1", Written(c)); },
         docdb::kOpTransaction, "guild_dungeons/d1", F::ErrorScreen, E::FBFS_CantAccessGuildDungeon,
         [](docdb::Store& s) {
             // The seeded dungeon has no z_logs, so the append must create the list, and the line
             // must be stored whole with its "|@|" separators.
             EXPECT_EQ(docdb::FieldOrNull(Doc(s, "guild_dungeons/d1"), "z_logs"), docdb::Value(List{"Leaf mined|@|k1"}));
         }},
        {"AddMonstersSlain", [](FirebaseManager&, bool& c) { GuildOperations::AddMonstersSlain("d1", "g1", 5, Written(c)); },
         docdb::kOpTransaction, "guild_dungeons/d1", F::ErrorScreen, E::FBFS_CantAccessGuildDungeon,
         [](docdb::Store& s) {
             // The row is keyed by guild id and also carries the name "Leaf", which the call does
             // not pass. It starts at 5 because g1 had no row in this dungeon.
             EXPECT_EQ(Doc(s, "guild_dungeons/d1/leaderboard/g1"), (Document{{"monsters_slain", 5}, {"guild_name", "Leaf"}}));
         }},
        {"LoadGuildDungeonTopSlayer",
         [](FirebaseManager& f, bool& c) { GuildRecords(f).LoadGuildDungeonTopSlayer("d2", [&c](std::string id) { c = id == "gB"; }); },
         docdb::kOpQuery, "guild_dungeons/d2", F::ErrorScreen, E::FBFS_CantAccessGuildDungeon, nullptr},
        {"GetGuildDungeonLeaderboard",
         [](FirebaseManager& f, bool& c) {
             GuildRecords(f).GetGuildDungeonLeaderboard("d2", [&c](std::vector<std::pair<std::string, int>> rows) {
                 // Rows must come highest first, and the vector comparison checks names, numbers
                 // and order together.
                 c = rows == std::vector<std::pair<std::string, int>>{{"Birch", 9}, {"Ash", 4}};
             });
         },
         docdb::kOpQuery, "guild_dungeons/d2", F::ErrorScreen, E::FBFS_CantAccessGuildDungeon, nullptr},

        // ---- Battle events ----
        {"LoadVillageInvasionEvent",
         [](FirebaseManager& f, bool& c) {
             GuildRecords(f).LoadVillageInvasionEvent([&c](std::optional<Document> e) { c = e && docdb::FieldOrNull(*e, "enemies").ToInt32() == 100; });
         },
         docdb::kOpGet, "battle_events", F::ErrorScreen, E::FBFS_CantGetBattleEventData, nullptr},
        {"LoadBattleEventLeaderboard",
         [](FirebaseManager& f, bool& c) {
             GuildRecords(f).LoadBattleEventLeaderboard("village_invasion",
                                          [&c](FirebaseManager::NamedNumbers rows) {
                                              // Each row maps a user id to a pair of text and
                                              // number. The text is the name already wrapped in a
                                              // rich text colour tag built from the stored
                                              // name_color. The size is tested before the first
                                              // row is touched.
                                              c = rows.size() == 1 && rows[0].at("u2").first == "<color=#FF8800>Ren</color>" &&
                                                  rows[0].at("u2").second == 40;
                                          },
                                          50);
         },
         docdb::kOpQuery, "battle_events", F::ErrorScreen, E::FBFS_CantGetBattleEventData, nullptr},
        // The event's enemies and the player's kills move in one commit, or neither does.
        {"SettleInvasionBattle",
         [](FirebaseManager&, bool& c) {
             // The prepare step stores battle b1 with 6 enemies for u1 before this call. The flag
             // asks for more than an answer: the result must report that 6 were taken.
             VillageInvasionWrites::Settle("b1", 6, [&c](const CommandResult& r) { c = docdb::FieldOrNull(r.result, kInvasionTakenField).ToInt32() == 6; });
         },
         docdb::kOpTransaction, "battle_events", F::ErrorScreen, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) {
             // The seeded 100 enemies less the 6 of the battle leave 94, and the same 6 must
             // appear as kills in the player's row below.
             EXPECT_EQ(At(s, "battle_events/village_invasion", "enemies"), 94);
             // u1 had no row, so it is created in full. The seeded user has no name colour, and
             // the row is expected to carry FFFFFF.
             EXPECT_EQ(Doc(s, "battle_events/village_invasion/leaderboard/u1"),
                       (Document{{"kills", 6}, {"name", "Aki"}, {"name_color", "FFFFFF"}, {"user_id", "u1"}, {"event_name", ""}}));
         },
         true, 1,
         [](docdb::Store& s) { ASSERT_TRUE(s.Set("battle_events/village_invasion/battles/u1", {{"battle", "b1"}, {"enemies", 6}}).ok()); }},
        {"LoadVillageInvasionKills", [](FirebaseManager& f, bool& c) { GuildRecords(f).LoadVillageInvasionKills([&c](int k) { c = k == 0; }); },
         docdb::kOpGet, "battle_events", F::Silent, E::FBFS_CantGetBattleEventData, nullptr},
        {"AddVillageInvasionEnergy", [](FirebaseManager&, bool& c) { GuildRecordWrites::AddToOwnRecord("metadata.village_invasion_energy", 2, Act(c)); },
         docdb::kOpTransaction, "users/u1", F::Silent, E::FBFS_CantUpdateUser,
         [](docdb::Store& s) { EXPECT_EQ(At(s, "users/u1", "metadata.village_invasion_energy"), 3); }},
    };
}

// GameWorld supplies the world, the store and the test base class, while WithParamInterface only
// adds GetParam, which hands each test its table row.
class OperationTest : public GameWorld, public ::testing::WithParamInterface<OpCase> {
protected:
    OperationTest() : GameWorld(kAccess | kLoadingKeptUp) {}
    void SetUp() override {
        PlayAs("u1");
        // These are statics that outlive a test, so they are set again each time and must agree
        // with the seeded guild. Some operations, such as AddWarPoints, are called without a guild
        // id and still have to reach g1.
        GuildStatus::GuildId = "g1";
        GuildStatus::GuildName = "Leaf";
        // Chosen to differ from the 3 stored in g1, so that the war points row can tell which of
        // the two seasons was written.
        engine::GameObject::Create("GuildWarInfo")->AddComponent<GuildWarInfo>()->curSeason = 5;
        Seed(*store);
        // Runs after the seed because it builds on it: the founding row merges into the seeded u1,
        // and a later Set of the seed would undo that.
        if (GetParam().prepare) GetParam().prepare(*store);
    }

    // Every seeded document and the ones the operations may create, to show a failure
    // wrote nothing.
    std::vector<std::optional<Document>> Everything() {
        // A document that does not exist is kept as an empty optional, so one that is created by a
        // failed operation makes the two snapshots differ just as a changed one does.
        std::vector<std::optional<Document>> all;
        // An operation that writes to a new path needs that path added here, or a partial write
        // there goes unnoticed. Dungeon d2 and the seeded leaderboard rows are left out because
        // the operations in the table only read them.
        for (const char* path : {"guilds/g1", "users/u1", "users/u2", "users_logs/u1", "guild_dungeons/d1",
                                 "guild_dungeons/d1/leaderboard/g1", "battle_events/village_invasion",
                                 "battle_events/village_invasion/leaderboard/u1", "battle_events/village_invasion/battles/u1"}) {
            all.push_back(store->Get(path).value.data);
        }
        // A founded guild gets a generated id, so its path cannot be listed above. Counting the
        // guilds shows it instead: the count must stay at the 1 that was seeded.
        auto guilds = store->RunQuery(docdb::Query("guilds"));
        all.push_back(Document{{"guilds", static_cast<int>(guilds.value.size())}});
        return all;
    }
};

// Runs the operation with no failure injected and checks three things in turn: the callback comes
// later and not from within the call, no error is shown, and the stored documents have the
// expected content.
TEST_P(OperationTest, SucceedsWithItsShapeOnTheMainThread) {
    const OpCase& c = GetParam();
    bool called = false;
    c.start(*access, called);
    // Callers may rely on the code after their call running before the callback, so a result that
    // is ready at once must still be delivered later.
    EXPECT_FALSE(called) << "never inside the call";
    if (c.callsBack) {
        EXPECT_TRUE(Until([&] { return called; }));
    }
    // Needed even after the callback: rows without one have only this wait before their check, and
    // an error that arrives late must be on screen before the next line looks for it.
    Settle();
    EXPECT_FALSE(ErrorShown()) << ShownCode();
    if (c.check) c.check(*store);
}

// Waits for the sign that belongs to the row's failure behaviour, lets everything settle, and only
// then asserts what must not have happened, since an absence checked too early proves nothing.
TEST_P(OperationTest, FailureTakesItsOwnPath) {
    const OpCase& c = GetParam();
    // Lets work started by the setup finish first, so that it does not show up as a difference
    // between the two snapshots.
    Settle();
    const auto before = Everything();
    // Comes after the snapshot, so that the snapshot's own reads cannot use up the injected
    // failure, and before the start, so that the operation meets it.
    store->InjectFailure(FailNext(c.failOps, c.failPrefix, c.failCount));
    bool called = false;
    c.start(*access, called);
    if (c.onFailure == OnFailure::ErrorScreen) {
        EXPECT_TRUE(Until([&] { return ErrorShown(); }));
    } else if (c.onFailure == OnFailure::ActsAnyway) {
        EXPECT_TRUE(Until([&] { return called; }));
    } else {
        // A request that follows a read (the device check) starts after this call returned.
        EXPECT_TRUE(Until([] { return engine::DebugLog::Contains("failed"); }));
    }
    // The sign waited for above may come before the operation is done. This leaves time for a late
    // callback, a late error or a second attempt, which the assertions below would then catch.
    Settle();
    switch (c.onFailure) {
        case OnFailure::ErrorScreen:
            EXPECT_EQ(ShownCode(), CodeOf(c.code));
            EXPECT_FALSE(called);
            break;
        case OnFailure::Silent:
            EXPECT_FALSE(ErrorShown()) << ShownCode();
            EXPECT_FALSE(called);
            EXPECT_TRUE(engine::DebugLog::Contains("failed"));
            break;
        // The only kind whose callback must run after a failure; the snapshot below still has to
        // show that nothing was written.
        case OnFailure::ActsAnyway:
            EXPECT_FALSE(ErrorShown()) << ShownCode();
            EXPECT_TRUE(called);
            break;
    }
    // With one failure injected, a second attempt would go through and show up here: provisions
    // would read 10 instead of 5. It also covers writes in two places, as a failed AddWarPoints
    // must leave both the member's 2 and the guild's 0.
    EXPECT_EQ(Everything(), before) << "a failed request writes nothing and is not retried";
}

// Each row runs once in each of the two tests above. The row's name becomes the end of the test
// name, so it must be unique and made only of letters, digits and underscores, or gtest rejects
// it.
INSTANTIATE_TEST_SUITE_P(Operations, OperationTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace social_test
