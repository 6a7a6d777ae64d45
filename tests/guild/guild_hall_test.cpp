// The hall's officer commands: who assigns a defender and to which post, who resets the
// contributions and whose; and officers on several game processes at once on one guild.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "game_world.h"
#include "guild_command_world.h"
#include "guild/canvas_guild_hall.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_member_commands.h"
#include "guild/guild_operations.h"

using namespace testing_support;

namespace {

using docdb::Document;
using docdb::List;
using docdb::Map;
using P = GuildPosition;

// Posts guild commands against a stored guild and checks both the answer and the documents left
// behind. The first tests write user and guild records, post one command through PostChecked and
// read the fields back; the MemberEntry, MemberList and MemberView tests need no store and call
// static functions on hand-built values. The race at the end has two halves: GuildOfficersRace
// seeds one guild a round and starts the GuildOfficersRacePeer test as peers, then judges the
// stored guilds and the peers' report lines. Both halves build their ids with HallGuild, Officer,
// Target and Guard, so a change to the ids or the report text must suit both.
constexpr const char* kActor = "user_Actor";
constexpr const char* kGuild = "g1";

// The contribution starts at 40 rather than 0, so a reset that ran can be told from one that did
// not. An empty guild makes a player who belongs to none.
Document Record(const std::string& guild, P position, const std::string& name = "Ren") {
    return {{"name", name}, {"guild", guild}, {"guild_data", Map{{"position", static_cast<int>(position)}, {"provisions_contribution", 40}}}};
}

// A stamina of 60 differs from the 100 a new assignment stores, so a held post that was
// overwritten would show.
Map Post(const std::string& userId) { return {{"user_id", userId}, {"stamina", 60}}; }

// A fixed instant lets last_assigned be compared exactly and keeps the days since online
// independent of the clock.
docdb::Timestamp::DateTime When() { return docdb::Timestamp::FromEpochMillis(1767182400000).ToDateTime(); }

class GuildHallTest : public GuildCommandWorld {
protected:
    // The commands of these tests are built without an actor id, unlike those of the race, so the
    // acting player has to be set before a test posts one.
    void SetUp() override { PlayAs(kActor); }
};

// A co-leader or the leader puts a member of the guild on the first free post for 10000 of
// the guild's provisions; every refusal spends nothing and fills no post.
TEST_F(GuildHallTest, ADefenderTakesTheFirstFreePostForTheGuildsProvisions) {
    const struct {
        const char* name;
        P actor;
        int provisions;
        std::vector<std::pair<std::string, Map>> posts;
        const char* memberGuild;
        std::string refusal;
        // The index of the post expected to be filled. Refused rows leave it at -1, which is not
        // read because the loop moves on before using it.
        int post = -1;
    } cases[] = {
        {"co-leader, all posts free", P::CoLeader, 10000, {}, kGuild, "", 0},
        {"leader, the first post held", P::Leader, 12000, {{"defender_player_0", Post("user_X")}}, kGuild, "", 1},
        {"a relieved post without its holder", P::Leader, 12000,
         {{"defender_player_0", Post("user_X")}, {"defender_player_1", Map{{"stamina", 3}}}}, kGuild, "", 1},
        {"elder", P::Elder, 50000, {}, kGuild, guild_refusal::kCoLeaderOrHigher},
        {"too few provisions", P::CoLeader, 9999, {}, kGuild, guild_refusal::kNoGuildProvisions},
        {"the member on a post already", P::CoLeader, 50000, {{"defender_player_2", Post("user_M")}}, kGuild,
         std::string("Ren") + guild_refusal::kAlreadyDefenderTail},
        {"every post held", P::CoLeader, 50000,
         {{"defender_player_0", Post("user_X")}, {"defender_player_1", Post("user_Y")}, {"defender_player_2", Post("user_Z")}},
         kGuild, guild_refusal::kDefendersFull},
        {"a player of another guild", P::Leader, 50000, {}, "g2", guild_refusal::kNotYourGuild},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The actor is Aki while the target keeps the default name Ren, so the checks can tell
        // them apart: the activity line must hold Aki, and the refusal for a member already on a
        // post must begin with Ren.
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, Record(kGuild, c.actor, "Aki")).ok());
        ASSERT_TRUE(store->Set("users/user_M", Record(c.memberGuild, P::Member)).ok());
        // defenseless starts at 7 so that its return to 0 after an assignment is a visible change.
        Document guild{{"members", List{kActor, "user_M"}}, {"provisions", c.provisions}, {"defenseless", 7}};
        // A post counts as free when its map has no user_id, not only when the field is missing.
        // With user_X on post 0 and only a stamina of 3 on post 1, the new defender goes to post
        // 1.
        for (const auto& [field, post] : c.posts) guild[field] = post;
        // The rows share these paths, so the guild has to be replaced whole: an activity line left
        // by an earlier row would break the count of one below.
        ASSERT_TRUE(store->Set("guilds/g1", guild).ok());
        const Document before = Fields("guilds/g1");
        const CommandResult answer = PostChecked(std::make_shared<const GuildDefenderAssign>(kGuild, "user_M", When()));
        if (!c.refusal.empty()) {
            EXPECT_EQ(answer.reason, c.refusal);
            // Comparing the whole document also catches a change to the posts, defenseless or the
            // activities, not just to the provisions.
            EXPECT_EQ(Fields("guilds/g1"), before);
            continue;
        }
        ASSERT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        const std::string post = "defender_player_" + std::to_string(c.post);
        // The map must match in full, so nothing of a relieved post survives: its old stamina of 3
        // has to give way to 100.
        EXPECT_EQ(docdb::FieldOrNull(Fields("guilds/g1"), post),
                  docdb::Value(Map{{"user_id", "user_M"}, {"stamina", 100}, {"last_assigned", docdb::Timestamp::FromDateTime(When())}}));
        // The first row pays its last 10000 and ends at exactly 0; the refused row with 9999 is
        // one short.
        EXPECT_EQ(IntAt("guilds/g1", "provisions"), c.provisions - GuildDefenderAssign::kCost);
        EXPECT_EQ(IntAt("guilds/g1", "defenseless"), 0);
        const Document after = Fields("guilds/g1");
        // The list pointer reaches into the document, so the document is kept in a local for as
        // long as lines is used. A missing or non-list field gives null and stops the test before
        // front() is called.
        const docdb::List* lines = docdb::FieldOrNull(after, "z_activities").if_list();
        ASSERT_TRUE(lines && lines->size() == 1);
        EXPECT_NE(lines->front().ToText().find("Aki"), std::string::npos) << lines->front().ToText();
        EXPECT_NE(lines->front().ToText().find(" assigned "), std::string::npos) << lines->front().ToText();
    }
}

// The leader sets every named member's contribution back to 0, their own included; one who
// left or was never listed keeps theirs.
TEST_F(GuildHallTest, TheLeaderResetsTheListedMembersContributions) {
    const struct {
        const char* name;
        P actor;
        const char* refusal;
    } cases[] = {
        {"leader", P::Leader, nullptr},
        {"co-leader", P::CoLeader, guild_refusal::kOnlyLeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, Record(kGuild, c.actor, "Aki")).ok());
        ASSERT_TRUE(store->Set("users/user_A", Record(kGuild, P::Elder)).ok());
        // A reset needs both sides to agree. user_Left is still in the guild's list but their own
        // record names no guild; user_Else has a record naming the guild but is not in the list.
        // Neither may lose their 40.
        ASSERT_TRUE(store->Set("users/user_Left", Record("", P::Member)).ok());
        ASSERT_TRUE(store->Set("users/user_Else", Record(kGuild, P::Member)).ok());
        ASSERT_TRUE(store->Set("guilds/g1", {{"members", List{kActor, "user_A", "user_Left"}}}).ok());
        // user_A is named twice on purpose, to show that a repeated id is counted once.
        const CommandResult answer = PostChecked(std::make_shared<const GuildContributionReset>(
            kGuild, std::vector<std::string>{kActor, "user_A", "user_Left", "user_Else", "user_A"}));
        // A refused reset must leave the 40 that Record stored, the actor's own included.
        const int reset = c.refusal ? 40 : 0;
        // A null refusal means success, where the reason is empty; it is turned into an empty
        // string because a null pointer can't be compared with a string.
        EXPECT_EQ(answer.reason, c.refusal ? c.refusal : "");
        EXPECT_EQ(IntAt(std::string("users/") + kActor, "guild_data.provisions_contribution"), reset);
        EXPECT_EQ(IntAt("users/user_A", "guild_data.provisions_contribution"), reset);
        EXPECT_EQ(IntAt("users/user_A", "guild_data.position"), 2) << "the rest of the record stays";
        EXPECT_EQ(IntAt("users/user_Left", "guild_data.provisions_contribution"), 40);
        EXPECT_EQ(IntAt("users/user_Else", "guild_data.provisions_contribution"), 40);
        if (!c.refusal) {
            // Of the five ids given, user_Left and user_Else are passed over and the second user_A
            // adds nothing, which leaves the actor and user_A: 2.
            EXPECT_EQ(docdb::FieldOrNull(answer.result, kGuildCountField).ToInt32(), 2);
        }
    }
}

// What a row shows: the deleted character, the score of the chosen kind (war points only of
// the current season), the position after the name, and the days since the member was online.
TEST(MemberEntry, ARowShowsTheChosenScoreAndTheDaysSinceOnline) {
    using T = MemberEntry::MemberScoreType;
    const auto now = When();
    // Takes fractional days. The explicit cast is needed because a duration held in a double does
    // not convert by itself to whole microseconds.
    const auto daysAgo = [&](double days) {
        return docdb::Timestamp::FromDateTime(now - std::chrono::duration_cast<std::chrono::microseconds>(
                                                        std::chrono::duration<double, std::ratio<86400>>(days)));
    };
    const std::string elite = " (<color=#6AFD68>Elite</color>)";
    // 2.5 days is an exact tie: halves to even give 2d, where rounding halves up would give 3d.
    const Document kenta{{"name", "Kenta"}, {"level", 12},
                         {"guild_data", Map{{"position", 1}, {"provisions_contribution", 300}, {"war_points", 40},
                                            {"war_season", 3}, {"last_online", daysAgo(2.5)}}}};
    // Replacing guild_data whole drops last_online as well as changing the season. That row
    // therefore shows ?d, while a record with no guild_data at all shows an empty text.
    Document oldSeason = kenta;
    oldSeason["guild_data"] = Map{{"position", 1}, {"war_points", 40}, {"war_season", 2}};
    // A document without a name is shown as a deleted character even if it has a level: the row
    // with level 3 expects X, not 3.
    const struct {
        const char* name;
        Document member;
        T type;
        MemberEntry::Shown shown;
    } cases[] = {
        {"deleted", MemberEntry::DeletedMap("user_Gone"), T::Provisions, {"(Deleted Character)", "X", "(Deleted)", ""}},
        {"no document name", Document{{"level", 3}}, T::WarScore, {"(Deleted Character)", "X", "(Deleted)", ""}},
        {"provisions, halves to even", kenta, T::Provisions, {"Kenta" + elite, "12", "300", "2d"}},
        {"war points of this season", kenta, T::WarScore, {"Kenta" + elite, "12", "40", "2d"}},
        {"war points of an older season", oldSeason, T::WarScore, {"Kenta" + elite, "12", "0", "?d"}},
        {"no guild part in the record", Document{{"name", "Mo"}, {"level", 5}}, T::Provisions, {"Mo", "5", "0", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 3 is the current war season. Kenta's 40 points carry season 3 and are shown; the
        // same 40 under season 2 are shown as 0.
        const MemberEntry::Shown shown = MemberEntry::Describe(c.member, c.type, 3, now);
        EXPECT_EQ(shown.name, c.shown.name);
        EXPECT_EQ(shown.level, c.shown.level);
        EXPECT_EQ(shown.score, c.shown.score);
        EXPECT_EQ(shown.lastOnline, c.shown.lastOnline);
    }
}

// Sorted by the stored score, highest first, an older season's points included; missing is 0.
TEST(MemberList, MembersSortByTheStoredScore) {
    using T = MemberEntry::MemberScoreType;
    std::vector<Document> members{
        {{"name", "A"}, {"guild_data", Map{{"provisions_contribution", 5}, {"war_points", 90}, {"war_season", 1}}}},
        {{"name", "B"}},
        {{"name", "C"}, {"guild_data", Map{{"provisions_contribution", 50}, {"war_points", 10}}}},
    };
    // Captures the list by reference, so each call spells out the order the last sort left.
    const auto names = [&] {
        std::string out;
        for (const Document& m : members) out += docdb::FieldOrNull(m, "name").ToText();
        return out;
    };
    // C has 50, A has 5 and B has no guild_data, which counts as 0: CAB.
    MemberList::Sort(members, T::Provisions);
    EXPECT_EQ(names(), "CAB");
    // A's 90 points lead C's 10 although A's season is given and C's is missing, because sorting
    // ignores the season that a row's text depends on.
    MemberList::Sort(members, T::WarScore);
    EXPECT_EQ(names(), "ACB");
}

// A recruit up to 2 levels above the player; not one already in the team.
TEST(MemberView, ARecruitIsAtMostTwoLevelsAboveAndNotInTheTeamYet) {
    const struct {
        int memberLevel;
        std::vector<std::string> team;
        const char* refusal;
    } cases[] = {
        {22, {}, ""},
        {12, {"user_Other"}, ""},
        {23, {}, "You can't recruit a character who's more than 2 levels above you."},
        {12, {"user_M"}, "This character is already in your team."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memberLevel);
        // The player is level 20, so 22 is the last level accepted and 23 the first refused. No
        // refusal comes back as an empty optional, read here as an empty text.
        EXPECT_EQ(MemberView::RecruitRefusal("user_M", c.memberLevel, 20, c.team).value_or(""), c.refusal);
    }
}

// ---- officers at once --------------------------------------------------------------------

constexpr int kPeers = 4;
// The peers and the seeding test both loop up to this number, so a peer finds a guild ready for
// each round it plays.
constexpr int kRounds = 6;
// Enough for five assignments at 10000, so the second guard is refused for want of a free post and
// not of provisions.
constexpr int kProvisions = 50000;

// Ids carry the round, so the outcome of one round can't leak into the next.
std::string HallGuild(int round) { return "g_Hall" + std::to_string(round); }
std::string Officer(int peer, int round) { return "user_Officer" + std::to_string(peer) + "_" + std::to_string(round); }
std::string Target(int round) { return "user_Target" + std::to_string(round); }
std::string Guard(int peer, int round) { return "user_Guard" + std::to_string(peer) + "_" + std::to_string(round); }

// Peer 0 is the round's leader, promoting the target; peers 1 and 2 co-leaders, each putting
// a guard of their own on the one free post; peer 3 an elder, kicking the target.
std::shared_ptr<const Command> OfficersMove(int peer, int round) {
    const std::string guild = HallGuild(round), actor = Officer(peer, round);
    switch (peer) {
        case 0: return std::make_shared<const GuildPositionChange>(Target(round), static_cast<int>(P::Elite), actor);
        case 3: return std::make_shared<const GuildKick>(guild, Target(round), When(), actor);
        default: return std::make_shared<const GuildDefenderAssign>(guild, Guard(peer, round), When(), actor);
    }
}

// The class name is part of the test name that Race receives as a string, so a rename must be made
// there too.
class GuildOfficersRacePeer : public GameWorld {};

TEST_F(GuildOfficersRacePeer, PeerProcessActsOnEveryRoundsGuild) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a guild officers race";
    for (int round = 0; round < kRounds; ++round) {
        PlayAs(Officer(peer->index(), round));
        // Called last before the commit, so that the peers' commands meet on the same guild; slow
        // work placed after it would spread them apart.
        peer->Ready();
        std::optional<CommandResult> answer;
        // The answer comes through the callback, so the peer waits for it before the next round;
        // the callback writes to a local that lives for this round only.
        CommandPath::Commit(*sharedStore, OfficersMove(peer->index(), round), [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        // Being refused is a normal result for the peers that lose a round. Only Failed ends the
        // test.
        ASSERT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        // Only a command that took effect is reported, in the form "done 1 4" for peer 1 in round
        // 4. The other half counts this exact text.
        if (answer->status == CommandResult::Status::Done)
            peer->Report("done " + std::to_string(peer->index()) + " " + std::to_string(round));
    }
}

class GuildOfficersRace : public SharedStoreRace {
protected:
    // Gives no value for a failed read as well as for a missing document, so callers assert before
    // using it. The document is returned as a copy that outlives the snapshot.
    std::optional<Document> Read(const std::string& path) {
        const docdb::Result<docdb::Snapshot> read = db().Get(path);
        if (!read.ok() || !read.value.exists()) return std::nullopt;
        return *read.value.data;
    }
};

// Whatever order the four land in: the one free post takes one guard and the guild pays once;
// the target is either promoted or kicked, never kicked with a rank nor promoted out of the
// guild; and the guild keeps exactly one leader among the members it lists.
TEST_P(GuildOfficersRace, OfficersAtOnceKeepOneLeaderAndOneDefenderAPost) {
    // Every round is seeded before the race starts, because the peers run through the rounds
    // without coming back to this process.
    for (int round = 0; round < kRounds; ++round) {
        const std::string guild = HallGuild(round);
        List members{Target(round)};
        const P positions[kPeers] = {P::Leader, P::CoLeader, P::CoLeader, P::Elder};
        for (int peer = 0; peer < kPeers; ++peer) {
            members.push_back(Officer(peer, round));
            ASSERT_TRUE(db().Set("users/" + Officer(peer, round), Record(guild, positions[peer])).ok());
            members.push_back(Guard(peer, round));
            ASSERT_TRUE(db().Set("users/" + Guard(peer, round), Record(guild, P::Member)).ok());
        }
        ASSERT_TRUE(db().Set("users/" + Target(round), Record(guild, P::Member)).ok());
        // With posts 0 and 2 held, defender_player_1 is the only one free, and the two co-leaders
        // have to compete for it.
        ASSERT_TRUE(db().Set("guilds/" + guild, {{"members", members},
                                                 {"provisions", kProvisions},
                                                 {"defender_player_0", Post("user_Old0")},
                                                 {"defender_player_2", Post("user_Old2")}})
                        .ok());
    }
    const auto peers = Race("GuildOfficersRacePeer.PeerProcessActsOnEveryRoundsGuild", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto done = [&](int peer) { return CountReports(peers, "done " + std::to_string(peer) + " " + std::to_string(round)); };
        const std::optional<Document> guild = Read("guilds/" + HallGuild(round));
        ASSERT_TRUE(guild);
        EXPECT_EQ(done(1) + done(2), 1) << "one guard takes the free post";
        EXPECT_EQ(docdb::FindPath(*guild, "provisions")->ToInt64(), kProvisions - GuildDefenderAssign::kCost);
        // A missing post or one that is not a map becomes an empty id, so the check below fails
        // with a message instead of following a null pointer.
        const std::string guard = docdb::FieldOrNull(*guild, "defender_player_1").if_map()
                                      ? docdb::FieldOrNull(*docdb::FieldOrNull(*guild, "defender_player_1").if_map(), "user_id").ToText()
                                      : "";
        EXPECT_TRUE(guard == Guard(1, round) || guard == Guard(2, round)) << guard;

        // Whichever of the two lands second has to be refused: the promotion once the target is
        // out of the guild, the elder's kick once the target is an elite.
        EXPECT_EQ(done(0) + done(3), 1) << "the target is promoted or kicked, not both";
        const std::optional<Document> target = Read("users/" + Target(round));
        ASSERT_TRUE(target);
        const bool kicked = docdb::FieldOrNull(*target, "guild").ToText().empty();
        // The rank has to match the guild field: 0 after a kick, Elite otherwise. A half-applied
        // pair, such as no guild but rank Elite, fails here.
        EXPECT_EQ(docdb::FindPath(*target, "guild_data.position")->ToInt32(), kicked ? 0 : static_cast<int>(P::Elite));

        int leaders = 0;
        for (const docdb::Value& member : *docdb::FieldOrNull(*guild, "members").if_list()) {
            const std::optional<Document> record = Read("users/" + member.ToText());
            ASSERT_TRUE(record) << member.ToText();
            // Also checks the list against the records: a kicked target still listed would have an
            // empty guild here.
            EXPECT_EQ(docdb::FieldOrNull(*record, "guild").ToText(), HallGuild(round)) << member.ToText();
            leaders += docdb::FindPath(*record, "guild_data.position")->ToInt32() == static_cast<int>(P::Leader);
        }
        EXPECT_EQ(leaders, 1);
    }
}

// Runs the same race once for each store kind in kBothStores.
INSTANTIATE_TEST_SUITE_P(BothStores, GuildOfficersRace, kBothStores, SharedKindParamName);

}  // namespace
