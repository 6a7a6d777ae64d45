// Founding a guild for tokens, the checks a join makes of the joiner and the guild, the
// passcode kept as a hash, the announcement's right and plain text, and founders of one
// name raced by several game processes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "backend/password_hash.h"
#include "game_world.h"
#include "guild/guild_operations.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_store_names.h"

using namespace testing_support;

namespace {

using docdb::Document;
using docdb::List;
using docdb::Map;
using std::chrono::minutes;
using P = GuildPosition;

// The signed-in member whose record, users/user_Actor, the tests rewrite at the start of each row.
constexpr const char* kActor = "user_Actor";
// A fixed moment, noon on 1 June 2026, handed to the commands that judge time. Stored dates are
// written as offsets from it, so no result depends on the clock of the machine running the tests.
const docdb::Timestamp::DateTime kNow = std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + std::chrono::hours(12);

// Builds a founder's record with the fields a founding is judged on. It stores a rank in every
// record it makes, so the row about a missing rank has to spell its document out.
Document Founder(int level, const char* rank, int tokens) {
    return {{"name", "Aki"}, {"level", level}, {"rank", rank}, {"token", tokens}};
}

class GuildFoundingTest : public GameWorld {
protected:
    GuildFoundingTest() : GameWorld(kAccess) {}
    void SetUp() override { PlayAs(kActor); }

    // The result comes through a callback, so this waits until the optional is filled and turns
    // the posting into a plain call. A wait that runs out records a failure and hands back a
    // default result instead of throwing from an empty optional. The helper returns a value, which
    // is why it uses EXPECT_TRUE: the ASSERT macros work only in functions returning void.
    CommandResult Post(const std::shared_ptr<const Command>& command) {
        std::optional<CommandResult> answer;
        CommandPath::Post(command, [&](const CommandResult& r) { answer = r; });
        EXPECT_TRUE(UntilReal([&] { return answer.has_value(); }));
        return answer.value_or(CommandResult{});
    }
    std::string TextAt(const std::string& path, const std::string& field) {
        return docdb::FieldOrNull(Fields(path), field).ToText();
    }
};

// Every check of a founding is made on the founder's record as the transaction reads it;
// a refused founding writes nothing and charges nothing.
TEST_F(GuildFoundingTest, AFoundingChargesItsTokensOnlyWithTheGuild) {
    // An empty refusal means the founding must succeed. Most refused rows break one rule and keep
    // the rest satisfied, so the reason is unambiguous. The numbers sit on the edges: level 40
    // passes and 39 does not, 1000 tokens pass and 999 do not, names of 4 and 20 characters pass
    // while 3 and 21 do not. The tagged name has 11 characters, so its length cannot be what
    // refuses it.
    const struct {
        const char* name;
        Document founder;
        std::string guildName;
        std::string refusal;
    } cases[] = {
        {"a level 40 jounin with the tokens", Founder(40, "Jounin", 1500), "Leaf", ""},
        {"a ninja tutor, a name of twenty", Founder(70, "NinjaTutor", 1000), "Twenty characters ok", ""},
        {"a level 40 chunin", Founder(40, "Chunin", 5000), "Leaf", guild_refusal::kFoundingRank},
        {"a level 39 jounin", Founder(39, "Jounin", 5000), "Leaf", guild_refusal::kFoundingRank},
        {"no rank stored", {{"name", "Aki"}, {"level", 50}, {"token", 5000}}, "Leaf", guild_refusal::kFoundingRank},
        {"999 tokens", Founder(40, "Jounin", 999), "Leaf", guild_refusal::kNoTokens},
        {"a name of three", Founder(40, "Jounin", 5000), "Lea", guild_refusal::kNameShort},
        {"a name of twenty-one", Founder(40, "Jounin", 5000), "Twenty-one characters", guild_refusal::kNameLong},
        {"a name with a tag", Founder(40, "Jounin", 5000), "<b>Leaf</b>", guild_refusal::kNotPlain},
        {"a name taken", Founder(40, "Jounin", 5000), "Taken", "Guild name Taken already exist."},
        {"a founder in a guild", [] {
             // A lambda called on the spot adds the guild to a founder who otherwise meets the
             // conditions, leaving the membership as the one thing to refuse.
             Document d = Founder(40, "Jounin", 5000);
             d["guild"] = "g_Other";
             return d;
         }(), "Leaf", guild_refusal::kInAnotherGuild},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is stored afresh for every row. The refused rows compare the whole record
        // later, so a guild or position left over from a successful row would make them fail.
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, c.founder).ok());
        ASSERT_TRUE(store->Set(GuildNamePath("Taken"), {{"guild_id", "g_Taken"}}).ok());
        // The rows share one id. That works because a refused founding must leave nothing behind
        // and a successful one is disbanded at the end of its row. The first refused row also
        // shows that the disbanding before it removed the guild document, since it expects none
        // under this id.
        const std::string id = "guild_New";
        const CommandResult answer = Post(std::make_shared<const GuildCreate>(
            id, GuildSettingsFields{"icon_2", c.guildName, "Our home", true, "4821"}, "Aki"));
        if (!c.refusal.empty()) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            // Comparing the whole record, not just the tokens, also catches a guild or a position
            // written by a founding that was then refused.
            EXPECT_EQ(Fields(std::string("users/") + kActor), c.founder);
            EXPECT_TRUE(Missing("guilds/" + id));
            EXPECT_TRUE(Missing(GuildSecretPath(id)));
            continue;
        }
        EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        // The price is taken from what the row stored: 1500 tokens leave 500, and the tutor's 1000
        // leave exactly 0.
        EXPECT_EQ(IntAt(std::string("users/") + kActor, "token"),
                  docdb::FieldOrNull(c.founder, "token").ToInt32() - GuildStore::kFoundingTokens);
        EXPECT_EQ(IntAt(std::string("users/") + kActor, "guild_data.position"), static_cast<int>(P::Leader));
        EXPECT_EQ(TextAt(std::string("users/") + kActor, "guild"), id);
        // The document is compared as a whole, so a field too many fails as surely as a wrong one.
        // In particular the passcode "4821" must not turn up here, although the guild is private;
        // its hash belongs under the secret path checked below.
        EXPECT_EQ(Fields("guilds/" + id),
                  (Document{{"guild_id", id}, {"icon", "icon_2"}, {"name", c.guildName}, {"desc", "Our home"},
                            {"max_members", 15}, {"warfund", 0}, {"provisions", 0}, {"is_private", true},
                            {"is_restricted", false}, {"points", 0}, {"leader", "Aki"}, {"members", List{kActor}}}));
        EXPECT_EQ(TextAt(GuildNamePath(c.guildName), "guild_id"), id);
        // What is stored is a hash, so the passcode is put through Verify rather than compared as
        // text.
        EXPECT_TRUE(PasswordHash::Verify("4821", TextAt(GuildSecretPath(id), GuildStore::kPasscodeHashField)));
        // Disbanding frees the name and drops the hash.
        EXPECT_EQ(Post(std::make_shared<const GuildDelete>(id)).status, CommandResult::Status::Done);
        EXPECT_TRUE(Missing(GuildNamePath(c.guildName)));
        EXPECT_TRUE(Missing(GuildSecretPath(id)));
    }
}

// The joiner's rank and last leave, and the guild's restriction and passcode hash, as the
// join's transaction reads them.
TEST_F(GuildFoundingTest, AJoinChecksTheJoinerAndTheGuildAsStored) {
    // Makes the guild_data of a member who left that long before kNow, the same moment the join is
    // given as its present.
    const auto leftAgo = [](minutes ago) {
        return Map{{"last_date_guild_leave", docdb::Timestamp::FromDateTime(kNow - ago)}};
    };
    // The waiting rows fit a wait of 48 hours with the remainder rounded to whole hours, halves
    // going to the even number. After 47.4 hours 0.6 is left and reads as 1; after 46.5 hours 1.5
    // is left and reads as 2; after 47.5 hours 0.5 is left, rounds to 0 and lets the joiner in.
    // Several rows store no rank at all, and that alone does not bar a join.
    const struct {
        const char* name;
        Document joiner;
        Document guildExtra;
        const char* passcode;
        std::string refusal;
    } cases[] = {
        {"a chunin", {{"rank", "Chunin"}}, {}, "", ""},
        {"a genin", {{"rank", "Genin"}}, {}, "", guild_refusal::kJoinRank},
        {"a restricted guild", {{"rank", "Jounin"}}, {{"is_restricted", true}}, "", guild_refusal::kRestricted},
        {"left 47.4 hours ago", {{"guild_data", leftAgo(minutes(47 * 60 + 24))}}, {}, "",
         "Unable to join guild. Please wait for 1 hrs."},
        {"left 47.5 hours ago", {{"guild_data", leftAgo(minutes(47 * 60 + 30))}}, {}, "", ""},
        {"left 46.5 hours ago", {{"guild_data", leftAgo(minutes(46 * 60 + 30))}}, {}, "",
         "Unable to join guild. Please wait for 2 hrs."},
        {"private, the hashed passcode", {}, {{"is_private", true}}, "4821", ""},
        {"private, another passcode", {}, {{"is_private", true}}, "4822", guild_refusal::kWrongPasscode},
        {"private, the plain passcode of an older guild", {}, {{"is_private", true}, {"passcode", "77"}}, "77", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One member out of five leaves room, so a full guild is never the reason for a refusal.
        // The row's extra fields are laid over this base.
        Document guild{{"max_members", 5}, {"members", List{"user_A"}}};
        for (const auto& [field, value] : c.guildExtra) guild[field] = value;
        ASSERT_TRUE(store->Set("guilds/g1", guild).ok());
        // A row with a plain passcode in the guild document stands for the older form and must
        // have no hash beside it. The other rows get the hash of "4821" even when the guild is
        // open, which shows that an open guild lets a joiner in with an empty passcode all the
        // same.
        if (!docdb::FindField(guild, "passcode")) {
            ASSERT_TRUE(store->Set(GuildSecretPath("g1"),
                                   {{GuildStore::kPasscodeHashField, PasswordHash::Create("4821", 1000)}})
                            .ok());
        } else {
            // The rows before this one stored a hash under the same path. Left there, it would be
            // found together with the plain passcode, and the row would no longer test the older
            // form alone.
            ASSERT_TRUE(store->Delete(GuildSecretPath("g1")).ok());
        }
        Document joiner = c.joiner;
        joiner["name"] = "New";
        // Storing the joiner again drops the membership that a successful row before it gave them.
        ASSERT_TRUE(store->Set("users/user_New", joiner).ok());
        const CommandResult answer = Post(std::make_shared<const GuildJoin>("g1", "user_New", c.passcode, kNow));
        if (!c.refusal.empty()) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_EQ(Fields("guilds/g1"), guild);
        } else {
            EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
            // The order counts in this comparison: the joiner goes to the end of the list, behind
            // the member already there.
            EXPECT_EQ(docdb::FieldOrNull(Fields("guilds/g1"), "members"), docdb::Value(List{"user_A", "user_New"}));
        }
    }
}

// Elders and above post the announcement; what other members read is plain text.
TEST_F(GuildFoundingTest, TheAnnouncementIsAnEldersAndPlain) {
    // A null refusal means the text is accepted. A line break is allowed while a tab is not, so
    // the check cannot simply turn away control characters as a whole. The last text is one
    // character over the limit and otherwise plain, which leaves its length as the sole cause.
    const struct {
        const char* name;
        P actor;
        std::string text;
        const char* refusal;
    } cases[] = {
        {"an elder", P::Elder, "Raid at dusk", nullptr},
        {"the leader, two lines", P::Leader, "Raid at dusk\nBring onigiri", nullptr},
        {"an elite", P::Elite, "Raid at dusk", guild_refusal::kElderRight},
        {"a colour tag", P::Leader, "<color=red>Raid</color>", guild_refusal::kNotPlain},
        {"a control character", P::Leader, "Raid\tat dusk", guild_refusal::kNotPlain},
        {"too long", P::Leader, std::string(GuildStore::kMaxAnnouncementLength + 1, 'a'), guild_refusal::kTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set(std::string("users/") + kActor,
                               {{"guild", "g1"}, {"guild_data", Map{{"position", static_cast<int>(c.actor)}}}})
                        .ok());
        // The guild is stored again without an announcement. Otherwise the text accepted in an
        // earlier row would still be there when a refused row checks that none was written.
        ASSERT_TRUE(store->Set("guilds/g1", {{"name", "Leaf"}, {"members", List{kActor}}}).ok());
        const CommandResult answer = Post(std::make_shared<const GuildAnnouncement>("g1", c.text));
        if (c.refusal) {
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_FALSE(docdb::FindField(Fields("guilds/g1"), "announcement"));
        } else {
            EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
            EXPECT_EQ(TextAt("guilds/g1", "announcement"), c.text);
        }
    }
}

// The expected values lie on a straight line from 10 at one member to 100 at fifteen, which is
// 90/14 for each further member, rounded to the nearest whole number. Four members give 10 + 3 x
// 6.43 = 29.3, so 29; fourteen give 93.6, so 94. Thirty members still give 100.
TEST(GuildBanditsStamina, GrowsWithTheMembersUpToFifteen) {
    const std::pair<std::size_t, int> cases[] = {{1, 10}, {2, 16}, {3, 23}, {4, 29}, {5, 36}, {8, 55},
                                                 {13, 87}, {14, 94}, {15, 100}, {30, 100}};
    for (const auto& [members, stamina] : cases) EXPECT_EQ(GuildBandits::StartingStamina(members), stamina) << members;
}

// A group stays while it has over an hour left; an expired one steals a tenth (rounded up)
// while its stamina lasts, then a new one appears, each with its line.
TEST_F(GuildFoundingTest, BanditsStealOncePerExpiredGroup) {
    // Only the expiry and the stamina vary between groups; a negative expiresIn puts the expiry
    // before kNow.
    const auto group = [](minutes expiresIn, int stamina) {
        return Map{{"stamina", stamina}, {"date_created", docdb::Timestamp::FromDateTime(kNow - std::chrono::hours(30))},
                   {"date_expired", docdb::Timestamp::FromDateTime(kNow + expiresIn)}};
    };
    // Half an hour left is treated like a group already expired, since staying takes more than an
    // hour. The row with no group gets a new one but loses nothing, and so does the row whose
    // group was beaten to 0 before it expired.
    const struct {
        const char* name;
        std::optional<Map> bandits;
        int stolen;
        bool looming;
        bool renewed;
    } cases[] = {
        {"none yet", std::nullopt, 0, false, true},
        {"two hours left", group(minutes(120), 5), 0, true, false},
        {"half an hour left", group(minutes(30), 5), 2, false, true},
        {"expired, stamina left", group(minutes(-600), 5), 2, false, true},
        {"expired, beaten", group(minutes(-600), 0), 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, {{"guild", "g1"}, {"guild_data", Map{{"position", 0}}}}).ok());
        // A tenth of 15 is 1.5, so a theft takes 2 and leaves 13. A multiple of ten would not tell
        // rounding up from cutting off.
        Document guild{{"provisions", 15}, {"members", List{kActor, "user_B"}}};
        if (c.bandits) guild["bandits"] = *c.bandits;
        ASSERT_TRUE(store->Set("guilds/g1", guild).ok());
        const CommandResult answer = Post(std::make_shared<const GuildBandits>("g1", kNow));
        ASSERT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        EXPECT_EQ(docdb::FieldOrNull(answer.result, GuildBandits::kBanditsLoomField).ToBool(), c.looming);
        EXPECT_EQ(docdb::FieldOrNull(answer.result, GuildBandits::kStolenField).ToInt32(), c.stolen);
        EXPECT_EQ(IntAt("guilds/g1", "provisions"), 15 - c.stolen);
        const Document after = Fields("guilds/g1");
        // The pointer leads into the document held by after, which therefore has to stay alive
        // while the lines are counted. It is null when no activities were stored, and that counts
        // as none.
        const docdb::List* lines = docdb::FieldOrNull(after, "z_activities").if_list();
        // Two truth values are added as 0 or 1: a theft followed by a new group makes 2 lines, a
        // new group alone 1, and a group that stays 0.
        EXPECT_EQ(lines ? lines->size() : 0u, static_cast<std::size_t>((c.stolen > 0) + c.renewed));
        if (c.renewed) {
            // Two members give a new group 16, as in the stamina table above. No row stores 16, so
            // the value cannot be left over from the old group.
            EXPECT_EQ(IntAt("guilds/g1", "bandits.stamina"), 16);
            EXPECT_EQ(docdb::FindPath(after, "bandits.date_expired")->ToDateTime(), kNow + std::chrono::hours(36));
        }
    }
}

// The peer test and the race both use these counts and the two name helpers below, so every
// process works out the same guild names and founders without passing them along.
constexpr int kPeers = 3;
constexpr int kRounds = 6;

std::string RoundName(int round) { return "Hidden Leaf " + std::to_string(round); }
// Each peer has a fresh founder in every round. A founder used twice would already be in a guild
// or out of tokens, and the refusal would no longer be about the name.
std::string FounderOf(int peer, int round) { return "user_Founder" + std::to_string(peer) + "_" + std::to_string(round); }

class GuildFoundingRacePeer : public GameWorld {};

// This is the part each peer process plays. In an ordinary run JoinPeers returns null and the test
// skips itself. The race starts it by its full name, given as a string, so renaming the suite or
// the test means changing that string too.
TEST_F(GuildFoundingRacePeer, PeerProcessFoundsEveryRoundsName) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a guild founding race";
    peer->Ready();
    for (int round = 0; round < kRounds; ++round) {
        const std::string founder = FounderOf(peer->index(), round);
        // The guild id differs between peers, such as guild_P1R3, so the peers of a round compete
        // for the name and nothing else.
        const std::string guildId = "guild_P" + std::to_string(peer->index()) + "R" + std::to_string(round);
        std::optional<CommandResult> answer;
        CommandPath::Commit(*sharedStore,
                            std::make_shared<const GuildCreate>(guildId, GuildSettingsFields{"icon_1", RoundName(round), "", false, ""},
                                                                "Founder", founder),
                            [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        // Losing the name is a normal outcome and comes back as a refusal; a Failed status would
        // mean the commit itself did not work, and it ends the peer's test at once. Only a
        // founding that was done is reported, and any other answer must name this round's guild as
        // taken.
        ASSERT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        if (answer->status == CommandResult::Status::Done) peer->Report("founded " + std::to_string(round));
        else EXPECT_EQ(answer->reason, "Guild name " + RoundName(round) + guild_refusal::kNameTakenTail);
    }
}

class GuildFoundingRace : public SharedStoreRace {};

// Founders on several processes choose one name at once: one guild holds it, and only its
// founder paid.
TEST_P(GuildFoundingRace, ANameIsFoundedOnce) {
    // The founders are stored before any peer starts. Each has 1000 tokens, exactly the price, so
    // a balance of 0 afterwards marks the one who paid.
    for (int round = 0; round < kRounds; ++round)
        for (int peer = 0; peer < kPeers; ++peer)
            ASSERT_TRUE(db().Set("users/" + FounderOf(peer, round), Founder(40, "Jounin", 1000)).ok());
    const auto peers = Race("GuildFoundingRacePeer.PeerProcessFoundsEveryRoundsName", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        // The outcome is counted twice, from the peers' own reports and below from the stored
        // balances. A founder charged without getting the name would pass the first count and fail
        // the second.
        EXPECT_EQ(CountReports(peers, "founded " + std::to_string(round)), 1) << "round " << round;
        int paid = 0;
        for (int peer = 0; peer < kPeers; ++peer) {
            const auto user = db().Get("users/" + FounderOf(peer, round));
            ASSERT_TRUE(user.ok() && user.value.exists());
            if (docdb::FieldOrNull(*user.value.data, "token").ToInt64() == 0) ++paid;
        }
        EXPECT_EQ(paid, 1) << "round " << round;
    }
}

// The race runs once for each store kind in kBothStores, with the kind shown in the test's name.
INSTANTIATE_TEST_SUITE_P(BothStores, GuildFoundingRace, kBothStores, SharedKindParamName);

}  // namespace
