// Who may change positions, settings and other guild fields, remove members, leave and hand
// over the lead, how a join meets the guild's capacity and passcode, and joins of the last
// seat and a lead handover against a leave raced by several game processes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "backend/password_hash.h"
#include "game_world.h"
#include "guild_command_world.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_operations.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_store_names.h"

using namespace testing_support;

namespace {

using docdb::Document;
using docdb::List;
using docdb::Map;
using P = GuildPosition;

// Id of the played character in the single-process tests. SetUp makes it the player, so the
// commands posted there act on behalf of users/user_Actor without naming it.
constexpr const char* kActor = "user_Actor";

// A fixed instant instead of the current time, so cases using it give the same input on every run.
docdb::Timestamp::DateTime kNoonish() { return docdb::Timestamp::FromEpochMillis(1767182400000).ToDateTime(); }

// Builds a user record with a guild, a position and a crystal count that guild commands should
// leave alone. The crystal value of 4 is a witness: tests read it back to show that a change to
// guild_data did not replace the whole map. There is no name field, which matters to callers: a
// kick treats a nameless record as a deleted character, and a handover needs the name for the
// guild's leader field, so those tests add one.
Document Member(const std::string& guild, P position) {
    return {{"guild", guild}, {"guild_data", Map{{"position", static_cast<int>(position)}, {"crystal", 4}}}};
}

// Shared fixture for the tests that run in one process. They write the documents a case needs
// straight to the store, post one command as kActor and compare the stored documents afterwards.
class GuildOperationsTest : public GuildCommandWorld {
protected:
    void SetUp() override { PlayAs(kActor); }

    // Reads a top-level field as text. Nested values such as guild_data.position are reached by
    // dotted path through IntAt or docdb::FindPath instead.
    std::string TextAt(const std::string& path, const std::string& field) {
        return docdb::FieldOrNull(Fields(path), field).ToText();
    }
};

// The rule by the actor's stored position: only the leader changes positions, to any but the
// lead, and never the leader's own; nobody reaches into another guild.
TEST_F(GuildOperationsTest, PositionChangesFollowTheActorsStoredPosition) {
    // The target position is a plain int rather than the enum so that rows can ask for values
    // outside it, such as 5 and -1. The numbers follow the stored form: 0 is a member, 2 an elder,
    // 3 a co-leader and 4 the leader.
    const struct {
        const char* name;
        P actor;
        P from;
        int to;
        const char* memberGuild;
        const char* refusal;  // null: done
    } cases[] = {
        {"leader promotes to co-leader", P::Leader, P::Member, 3, "g1", nullptr},
        {"leader demotes a co-leader", P::Leader, P::CoLeader, 0, "g1", nullptr},
        {"leader makes an elite", P::Leader, P::Elder, 1, "g1", nullptr},
        {"leader names a new leader", P::Leader, P::CoLeader, 4, "g1", guild_refusal::kNoNewLeader},
        {"leader demotes a leader", P::Leader, P::Leader, 3, "g1", guild_refusal::kLeaderKeepsLead},
        {"co-leader makes an elder", P::CoLeader, P::Elite, 2, "g1", guild_refusal::kOnlyLeader},
        {"co-leader demotes the leader", P::CoLeader, P::Leader, 0, "g1", guild_refusal::kOnlyLeader},
        {"elder", P::Elder, P::Member, 1, "g1", guild_refusal::kOnlyLeader},
        {"member", P::Member, P::Member, 1, "g1", guild_refusal::kOnlyLeader},
        {"leader of another guild", P::Leader, P::Member, 1, "g2", guild_refusal::kNotYourGuild},
        {"no such position", P::Leader, P::Member, 5, "g1", guild_refusal::kNoSuchPosition},
        {"negative position", P::Leader, P::Member, -1, "g1", guild_refusal::kNoSuchPosition},
    };
    // Both records are written anew for each row, so a promotion done in one row cannot influence
    // the next. The actor stays in g1, and the row for another guild moves the target instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, Member("g1", c.actor)).ok());
        ASSERT_TRUE(store->Set("users/user_Target", Member(c.memberGuild, c.from)).ok());
        // Taken after the setup and before the command, so that a refusal can be shown to have
        // changed no field at all, not just the position.
        const Document before = Fields("users/user_Target");
        const CommandResult answer = PostChecked(std::make_shared<const GuildPositionChange>("user_Target", c.to));
        // A null refusal selects the branch that expects the change to be done. For example, the
        // first row starts at 0, asks for 3 and must read back 3, with crystal still 4.
        if (c.refusal) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_EQ(Fields("users/user_Target"), before);
        } else {
            EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
            EXPECT_EQ(IntAt("users/user_Target", "guild_data.position"), c.to);
            EXPECT_EQ(IntAt("users/user_Target", "guild_data.crystal"), 4) << "the rest of the record stays";
        }
    }
    // Refusals come back in the answer to the caller. None of the rows, refused or done, may leave
    // an error showing on screen.
    EXPECT_FALSE(ErrorShown()) << ShownTitle();
}

// The actor is always the played character: a member who is not a leader cannot promote
// themselves, and a player in no guild changes nobody.
TEST_F(GuildOperationsTest, TheActorIsThePlayedCharacter) {
    ASSERT_TRUE(store->Set(std::string("users/") + kActor, Member("g1", P::Elder)).ok());
    ASSERT_TRUE(store->Set("users/user_Leader", Member("g1", P::Leader)).ok());
    // The target is the actor's own id. An elder (2) asking for 3 is turned away because of the
    // position already stored, and the next check confirms that it is still 2.
    EXPECT_EQ(PostChecked(std::make_shared<const GuildPositionChange>(kActor, 3)).reason, guild_refusal::kOnlyLeader);
    EXPECT_EQ(IntAt(std::string("users/") + kActor, "guild_data.position"), 2);
    ASSERT_TRUE(store->Set(std::string("users/") + kActor, Member("g1", P::Leader)).ok());
    // Being leader is not enough here, because the target is the leader too: stepping down to 0
    // this way would leave the guild unled, so position 4 must remain.
    EXPECT_EQ(PostChecked(std::make_shared<const GuildPositionChange>(kActor, 0)).reason, guild_refusal::kLeaderKeepsLead);
    EXPECT_EQ(IntAt(std::string("users/") + kActor, "guild_data.position"), 4);

    // Set replaces the whole record, so the guild and position from the step before are gone and
    // the actor now belongs to no guild.
    ASSERT_TRUE(store->Set(std::string("users/") + kActor, {{"name", "Aki"}}).ok());
    EXPECT_EQ(PostChecked(std::make_shared<const GuildPositionChange>("user_Leader", 0)).reason, guild_refusal::kNotInGuild);
    EXPECT_EQ(IntAt("users/user_Leader", "guild_data.position"), 4);
}

// The right to change settings comes from the actor's own record: both its position and the guild
// it names have to fit the guild being edited.
TEST_F(GuildOperationsTest, SettingsAreTheLeadersAndCoLeadersOfTheirOwnGuild) {
    // The values go in as icon, name, description, private flag and passcode, and each differs
    // from what the guild starts with, so a field that was not written shows up in the comparison.
    const GuildSettingsFields edit{"icon_9", "Leaf2", "New", true, "1234"};
    const struct {
        const char* name;
        P actor;
        const char* actorGuild;
        const char* refusal;
    } cases[] = {
        {"leader", P::Leader, "g1", nullptr},
        {"co-leader", P::CoLeader, "g1", nullptr},
        {"elder", P::Elder, "g1", guild_refusal::kNoSettingsRight},
        {"elite", P::Elite, "g1", guild_refusal::kNoSettingsRight},
        {"member", P::Member, "g1", guild_refusal::kNoSettingsRight},
        {"leader of another guild", P::Leader, "g2", guild_refusal::kNotInGuild},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, Member(c.actorGuild, c.actor)).ok());
        // The member list holds the actor in every row, even when the actor's record names g2.
        // That row is still refused, which shows that a list entry alone does not give the right
        // to edit.
        ASSERT_TRUE(store->Set("guilds/g1", {{"name", "Leaf"}, {"icon", "icon_1"}, {"desc", "Old"}, {"passcode", ""},
                                             {"is_private", false}, {"members", List{kActor}}, {"max_members", 15}})
                        .ok());
        // Snapshot for the refused rows. Since an edit carries five values at once, comparing
        // whole documents also catches one that was applied in part.
        const Document before = Fields("guilds/g1");
        const CommandResult answer = PostChecked(std::make_shared<const GuildSettingsChange>("g1", edit));
        const Document after = Fields("guilds/g1");
        if (c.refusal) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
            // The passcode leaves the guild document for its hash beside it; the new name is held.
            EXPECT_EQ(after, (Document{{"name", "Leaf2"}, {"icon", "icon_9"}, {"desc", "New"},
                                       {"is_private", true}, {"members", List{kActor}}, {"max_members", 15}}));
            // The stored value is a hash, so it is verified against the typed passcode instead of
            // being compared with it as text.
            EXPECT_TRUE(PasswordHash::Verify("1234", TextAt(GuildSecretPath("g1"), GuildStore::kPasscodeHashField)));
            EXPECT_EQ(TextAt(GuildNamePath("Leaf2"), "guild_id"), "g1");
            // The passcode hash and the name entry live in documents of their own, which the Set
            // on guilds/g1 at the top of the loop does not touch. Without these deletes the
            // co-leader row would start with the leader row's hash and name still in place, and
            // its checks could pass on old data.
            ASSERT_TRUE(store->Delete(GuildSecretPath("g1")).ok());
            ASSERT_TRUE(store->Delete(GuildNamePath("Leaf2")).ok());
        }
    }
}

// A guild written before it stored a capacity holds the creation's number of members. The
// joiner's record names the guild in the same commit; a player in another guild joins none.
TEST_F(GuildOperationsTest, AJoinMeetsTheStoredCapacityOrTheCreationsOne) {
    // Rows hold the entire guild document, because some must lack max_members altogether. The row
    // for a member already has 2 entries for 2 seats and still expects kAlreadyMember, so
    // membership is judged before capacity. The row over capacity has 2 members for 1 seat, so the
    // check must treat more than full as full and not test for equality. The last row repeats one
    // id up to kGuildMaxMembers, as entries are what is counted.
    const struct {
        const char* name;
        Document guild;
        const char* refusal;
        const char* joinerGuild = "";
    } cases[] = {
        {"in another guild", {{"max_members", 2}, {"members", List{"user_A"}}}, guild_refusal::kInAnotherGuild, "g2"},
        {"a seat left", {{"max_members", 2}, {"members", List{"user_A"}}}, nullptr},
        {"full", {{"max_members", 2}, {"members", List{"user_A", "user_B"}}}, guild_refusal::kGuildFull},
        {"over capacity already", {{"max_members", 1}, {"members", List{"user_A", "user_B"}}}, guild_refusal::kGuildFull},
        {"a member already", {{"max_members", 2}, {"members", List{"user_A", "user_New"}}}, guild_refusal::kAlreadyMember},
        {"no capacity stored, seats left", {{"members", List{"user_A"}}}, nullptr},
        {"no capacity stored, full", {{"members", List(GuildStore::kGuildMaxMembers, docdb::Value("user_A"))}},
         guild_refusal::kGuildFull},
    };
    // The guild and the joiner are both rewritten per row, because a successful join changes both
    // documents.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set("guilds/g1", c.guild).ok());
        // The joiner starts with a leftover position of 2, so the later check for 0 proves that
        // the join resets it; starting from 0 would prove nothing.
        const Document joiner{{"name", "New"}, {"guild", c.joinerGuild}, {"guild_data", docdb::Map{{"position", 2}}}};
        ASSERT_TRUE(store->Set("users/user_New", joiner).ok());
        const CommandResult answer = PostChecked(std::make_shared<const GuildJoin>("g1", "user_New"));
        const Document after = Fields("guilds/g1");
        // A refused join must leave both documents as they were. Checking only the guild would
        // miss a record that already names a guild whose list does not hold the player.
        if (c.refusal) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_EQ(after, c.guild);
            EXPECT_EQ(Fields("users/user_New"), joiner);
        } else {
            EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
            // This copies the list out of the row and appends the newcomer, giving the expected
            // result: {user_A} becomes {user_A, user_New}. The comparison is exact, so order
            // counts and the joiner must come last.
            List members = *docdb::FieldOrNull(c.guild, "members").if_list();
            members.emplace_back("user_New");
            EXPECT_EQ(docdb::FieldOrNull(after, "members"), docdb::Value(members));
            // The record is kept in a local because data below is a pointer obtained from it and
            // is still used after that statement.
            const Document record = Fields("users/user_New");
            EXPECT_EQ(docdb::FieldOrNull(record, "guild").ToText(), "g1");
            const docdb::Map* data = docdb::FieldOrNull(record, "guild_data").if_map();
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(docdb::FieldOrNull(*data, "position").ToInt32(), 0) << "a joiner starts as a member";
        }
    }
    // A joiner without a user document joins nothing.
    ASSERT_TRUE(store->Set("guilds/g1", {{"max_members", 5}, {"members", List{}}}).ok());
    // This is Failed and not Refused: no guild rule turned the player away, the write itself could
    // not be made. The list must stay empty even though 5 seats are free, since the entry and the
    // joiner's record are written together or not at all.
    EXPECT_EQ(PostChecked(std::make_shared<const GuildJoin>("g1", "user_Nobody")).status, CommandResult::Status::Failed);
    EXPECT_EQ(docdb::FieldOrNull(Fields("guilds/g1"), "members"), docdb::Value(List{}));
    // A missing guild is a failed write, logged only: the joining screen goes on.
    EXPECT_EQ(PostChecked(std::make_shared<const GuildJoin>("g_missing", "user_New")).status, CommandResult::Status::Failed);
    // The failed join must not bring a guild document into being as a side effect.
    EXPECT_FALSE(Doc("guilds/g_missing"));
    EXPECT_FALSE(ErrorShown()) << ShownTitle();
}

// A private guild takes only the right passcode; a public one takes anyone, whatever they
// typed. The passcode is never in the answer.
TEST_F(GuildOperationsTest, APrivateGuildTakesOnlyItsPasscode) {
    // The near misses guard against a comparison that stops early: for a stored 4821, both 482 and
    // 48210 must be refused, as well as 4822 with the same length. The public rows show that the
    // private flag decides whether the passcode is looked at, since 0000 is accepted there
    // although 4821 is stored.
    const struct {
        const char* name;
        bool isPrivate;
        const char* stored;
        const char* given;
        const char* refusal;
    } cases[] = {
        {"private, right passcode", true, "4821", "4821", nullptr},
        {"private, wrong passcode", true, "4821", "4822", guild_refusal::kWrongPasscode},
        {"private, a prefix of it", true, "4821", "482", guild_refusal::kWrongPasscode},
        {"private, longer than it", true, "4821", "48210", guild_refusal::kWrongPasscode},
        {"private, none given", true, "4821", "", guild_refusal::kWrongPasscode},
        {"public, anything typed", false, "4821", "0000", nullptr},
        {"public, none given", false, "", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The passcode sits in the guild document itself here, not as the separate hash that a
        // settings change writes, so these rows cover a join against the plain field.
        const Document guild{{"max_members", 5}, {"is_private", c.isPrivate}, {"passcode", c.stored},
                             {"members", List{"user_A"}}};
        ASSERT_TRUE(store->Set("guilds/g1", guild).ok());
        // Rewriting the record takes the player out of the guild that an earlier successful row
        // wrote into it. It has no guild field at all, which must count as being in no guild.
        ASSERT_TRUE(store->Set("users/user_New", {{"name", "New"}}).ok());
        const CommandResult answer = PostChecked(std::make_shared<const GuildJoin>("g1", "user_New", c.given));
        // Checked before the branch, so it covers refused and successful joins alike.
        EXPECT_EQ(answer.result.find("passcode"), answer.result.end());
        if (c.refusal) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_EQ(Fields("guilds/g1"), guild);
        } else {
            EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
            EXPECT_EQ(docdb::FieldOrNull(Fields("guilds/g1"), "members"), docdb::Value(List{"user_A", "user_New"}));
        }
    }
}

// Anyone may leave but a leader with members left behind, who hands over the lead first; a
// leader alone may go. The list and the leaver's record change together.
TEST_F(GuildOperationsTest, LeavingKeepsTheGuildLed) {
    // The actor stands first in some lists and second in another, so removal has to go by id and
    // not by place. The two leader rows differ only in whether someone else is listed, and that
    // decides the answer.
    const struct {
        const char* name;
        P actor;
        const char* actorGuild;
        List members;
        const char* refusal;
    } cases[] = {
        {"member", P::Member, "g1", List{kActor, "user_Leader"}, nullptr},
        {"co-leader", P::CoLeader, "g1", List{"user_Leader", kActor}, nullptr},
        {"leader alone", P::Leader, "g1", List{kActor}, nullptr},
        {"leader with members", P::Leader, "g1", List{kActor, "user_B"}, guild_refusal::kLeaderMustHandOver},
        {"member of another guild", P::Member, "g2", List{"user_Leader"}, guild_refusal::kNotInGuild},
    };
    // The leave time is passed into the command, so the test can expect exactly this value in the
    // record afterwards.
    const auto when = docdb::Timestamp::FromEpochMillis(1767182400000).ToDateTime();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, Member(c.actorGuild, c.actor)).ok());
        ASSERT_TRUE(store->Set("guilds/g1", {{"members", c.members}, {"leader", "Aki"}}).ok());
        const Document guildBefore = Fields("guilds/g1");
        // Both documents are captured because a leave writes to both, and a refused one must write
        // to neither.
        const Document actorBefore = Fields(std::string("users/") + kActor);
        const CommandResult answer = PostChecked(std::make_shared<const GuildLeave>("g1", when));
        const Document actor = Fields(std::string("users/") + kActor);
        if (c.refusal) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_EQ(Fields("guilds/g1"), guildBefore);
            EXPECT_EQ(actor, actorBefore);
            continue;
        }
        EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        // The expected list is worked out from the row: {user_Actor, user_Leader} becomes
        // {user_Leader}. For the leader alone it is an empty list, so the guild document has to
        // remain, with an empty member list rather than none.
        List left = c.members;
        std::erase(left, docdb::Value(kActor));
        EXPECT_EQ(docdb::FieldOrNull(Fields("guilds/g1"), "members"), docdb::Value(left));
        EXPECT_EQ(docdb::FieldOrNull(actor, "guild").ToText(), "");
        // Leaving resets the position to 0, so a former co-leader does not carry the rank into the
        // next guild.
        EXPECT_EQ(IntAt(std::string("users/") + kActor, "guild_data.position"), 0);
        EXPECT_EQ(docdb::FindPath(actor, "guild_data.last_date_guild_leave")->ToDateTime(), when);
        EXPECT_EQ(IntAt(std::string("users/") + kActor, "guild_data.crystal"), 4) << "the rest of the record stays";
    }
}

// An elder or higher removes a plain member below them who holds no defender post. A kick
// clears the member's record in the commit that takes them off the list, and reaches a member
// whom only one of the two still places in the guild.
TEST_F(GuildOperationsTest, KicksFollowTheActorsAndTheMembersPositions) {
    // The rows also fix which refusal wins. A member kicking a member is of equal rank, yet the
    // answer is kElderOrHigher, so the actor's own standing is judged first. After that, a target
    // of equal or higher rank gives kKickPrivilege, and one below the actor but above a plain
    // member gives kKickRanked: an elder gets the first against an elder and the second against an
    // elite.
    const struct {
        const char* name;
        P actor;
        P member;
        const char* memberGuild;
        bool listed;
        const char* refusal;
        bool posted = false;
    } cases[] = {
        {"leader removes a member", P::Leader, P::Member, "g1", true, nullptr},
        {"co-leader removes a member", P::CoLeader, P::Member, "g1", true, nullptr},
        {"elder removes a member", P::Elder, P::Member, "g1", true, nullptr},
        {"leader removes a co-leader", P::Leader, P::CoLeader, "g1", true, guild_refusal::kKickRanked},
        {"co-leader removes an elder", P::CoLeader, P::Elder, "g1", true, guild_refusal::kKickRanked},
        {"elder removes an elite", P::Elder, P::Elite, "g1", true, guild_refusal::kKickRanked},
        {"elder removes an elder", P::Elder, P::Elder, "g1", true, guild_refusal::kKickPrivilege},
        {"co-leader removes a co-leader", P::CoLeader, P::CoLeader, "g1", true, guild_refusal::kKickPrivilege},
        {"co-leader removes the leader", P::CoLeader, P::Leader, "g1", true, guild_refusal::kKickPrivilege},
        {"elite removes a member", P::Elite, P::Member, "g1", true, guild_refusal::kElderOrHigher},
        {"member removes a member", P::Member, P::Member, "g1", true, guild_refusal::kElderOrHigher},
        {"leader removes a defender", P::Leader, P::Member, "g1", true, guild_refusal::kKickDefender, true},
        {"a record without its list entry", P::Leader, P::Member, "g1", false, nullptr},
        {"a list entry whose record moved on", P::Leader, P::Leader, "g2", true, nullptr},
        {"a player of another guild", P::Leader, P::Member, "g2", false, guild_refusal::kNotYourGuild},
    };
    const auto when = docdb::Timestamp::FromEpochMillis(1767182400000).ToDateTime();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, Member("g1", c.actor)).ok());
        ASSERT_TRUE(store->Set("users/user_M", Member(c.memberGuild, c.member)).ok());
        // The bystander user_B has to survive each kick, which shows that one entry is removed and
        // the list is not rebuilt without the others.
        List members{kActor, "user_B"};
        // When the member is not listed, the list already looks as it should after the kick, so
        // that row is about clearing the record alone.
        if (c.listed) members.push_back("user_M");
        Document guild{{"members", members}};
        // A defender post is a field of the guild document holding the user's id. It blocks the
        // kick even for the leader acting on a plain member, the pair that succeeds in the first
        // row.
        if (c.posted) guild["defender_player_1"] = Map{{"user_id", "user_M"}, {"stamina", 100}};
        ASSERT_TRUE(store->Set("guilds/g1", guild).ok());
        // Merge, unlike Set, keeps the guild, position and crystal written above. The name is
        // needed because a record without one counts as a deleted character, and the contribution
        // of 70 is there so that its reset to 0 can be seen.
        ASSERT_TRUE(store->Merge("users/user_M", {{"name", "Mo"}, {"guild_data", Map{{"provisions_contribution", 70}}}}).ok());
        const Document memberBefore = Fields("users/user_M");
        const Document guildBefore = Fields("guilds/g1");
        const CommandResult answer = PostChecked(std::make_shared<const GuildKick>("g1", "user_M", when));
        const Document member = Fields("users/user_M");
        if (c.refusal) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_EQ(member, memberBefore);
            EXPECT_EQ(Fields("guilds/g1"), guildBefore);
            continue;
        }
        EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        EXPECT_EQ(docdb::FieldOrNull(Fields("guilds/g1"), "members"), docdb::Value(List{kActor, "user_B"}));
        // The member's record names g2 here, so clearing it would throw the player out of a guild
        // the actor has no say in. Only the stale entry in g1 goes, and the leader position held
        // in g2 does not protect that entry.
        if (std::string(c.memberGuild) != "g1") {
            EXPECT_EQ(member, memberBefore) << "a record naming another guild stays";
            continue;
        }
        EXPECT_EQ(docdb::FieldOrNull(member, "guild").ToText(), "");
        EXPECT_EQ(IntAt("users/user_M", "guild_data.position"), 0);
        // The contribution earned in the guild is wiped, from 70 to 0, while crystal in the same
        // map is kept. A kick therefore has to write selected fields and not replace guild_data.
        EXPECT_EQ(IntAt("users/user_M", "guild_data.provisions_contribution"), 0);
        EXPECT_EQ(docdb::FindPath(member, "guild_data.last_date_guild_leave")->ToDateTime(), when);
        EXPECT_EQ(IntAt("users/user_M", "guild_data.crystal"), 4) << "the rest of the record stays";
    }
}

// A deleted character (no record, or one without a name) leaves only its id in the list; an
// elder or higher takes it out, and nothing else is written.
TEST_F(GuildOperationsTest, AnElderRemovesADeletedCharacterFromTheList) {
    // The record flag chooses between the two forms of a deleted character: false means no user
    // document, true means one that has a level but no name.
    const struct {
        const char* name;
        P actor;
        bool record;
        const char* refusal;
    } cases[] = {
        {"elder, no record", P::Elder, false, nullptr},
        {"leader, a record without a name", P::Leader, true, nullptr},
        {"elite", P::Elite, false, guild_refusal::kElderOrHigher},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, Member("g1", c.actor)).ok());
        // Clears whatever an earlier row left under this id, so that a row without a record really
        // has none.
        ASSERT_TRUE(store->Delete("users/user_Gone").ok());
        if (c.record) {
            ASSERT_TRUE(store->Set("users/user_Gone", {{"level", 3}}).ok());
        }
        ASSERT_TRUE(store->Set("guilds/g1", {{"members", List{kActor, "user_Gone"}}}).ok());
        const CommandResult answer = PostChecked(std::make_shared<const GuildKick>("g1", "user_Gone", kNoonish()));
        // A refused row expects the dead entry to stay in the list; otherwise the actor alone
        // remains.
        const List expected = c.refusal ? List{kActor, "user_Gone"} : List{kActor};
        EXPECT_EQ(answer.reason, c.refusal ? c.refusal : "");
        EXPECT_EQ(docdb::FieldOrNull(Fields("guilds/g1"), "members"), docdb::Value(expected));
        if (c.record) {
            // The nameless record must come through untouched: no leave date, position or guild
            // field may be added to it, as would happen with an ordinary kick.
            EXPECT_EQ(Fields("users/user_Gone"), (Document{{"level", 3}}));
        }
    }
}

// Only the leader hands the lead over, to a member the list and the record both place in the
// guild; the two positions and the guild's leader name change in one commit.
TEST_F(GuildOperationsTest, TheLeadGoesFromTheLeaderToAMemberInOneChange) {
    // The last two rows each break one half of the membership rule: in one the record names g2
    // while the list still holds the player, in the other the record names g1 but the list has
    // dropped the player. Either mismatch is enough to refuse.
    const struct {
        const char* name;
        P actor;
        const char* to;
        const char* toGuild;
        List members;
        const char* refusal;
    } cases[] = {
        {"leader to a member", P::Leader, "user_Ren", "g1", List{kActor, "user_Ren"}, nullptr},
        {"co-leader", P::CoLeader, "user_Ren", "g1", List{kActor, "user_Ren"}, guild_refusal::kLeadIsTheLeaders},
        {"elder", P::Elder, "user_Ren", "g1", List{kActor, "user_Ren"}, guild_refusal::kLeadIsTheLeaders},
        {"to themselves", P::Leader, kActor, "g1", List{kActor, "user_Ren"}, guild_refusal::kLeadToSelf},
        {"to another guild's player", P::Leader, "user_Ren", "g2", List{kActor, "user_Ren"},
         guild_refusal::kNotYourGuild},
        {"to one the list no longer holds", P::Leader, "user_Ren", "g1", List{kActor}, guild_refusal::kNotYourGuild},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, Member("g1", c.actor)).ok());
        // In the row where leaders pick themselves, writing the target would overwrite the actor's
        // record with an elder's. The refusal would then be about rank and no longer about handing
        // the lead to oneself.
        if (std::string(c.to) != kActor) {
            // The target starts as an elder, so the expected rise from 2 to 4 cannot be confused
            // with an unchanged record. Its name is set because the handover copies it into the
            // guild's leader field.
            Document to = Member(c.toGuild, P::Elder);
            to["name"] = "Ren";
            ASSERT_TRUE(store->Set(std::string("users/") + c.to, to).ok());
        }
        ASSERT_TRUE(store->Set("guilds/g1", {{"members", c.members}, {"leader", "Aki"}}).ok());
        const Document guildBefore = Fields("guilds/g1");
        const Document toBefore = Fields(std::string("users/") + c.to);
        const CommandResult answer = PostChecked(std::make_shared<const GuildLeadHandover>("g1", c.to));
        if (c.refusal) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_EQ(Fields("guilds/g1"), guildBefore);
            EXPECT_EQ(Fields(std::string("users/") + c.to), toBefore);
            // The heir's record was compared above; this makes sure the actor was not demoted on
            // the way to a refusal, which would leave the guild without a leader.
            EXPECT_EQ(IntAt(std::string("users/") + kActor, "guild_data.position"), static_cast<int>(c.actor));
            continue;
        }
        EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        EXPECT_EQ(IntAt(std::string("users/") + c.to, "guild_data.position"), static_cast<int>(P::Leader));
        // The old leader steps down to co-leader, from 4 to 3, and not to plain member. Both
        // positions change together, so the guild has one leader before and after.
        EXPECT_EQ(IntAt(std::string("users/") + kActor, "guild_data.position"), static_cast<int>(P::CoLeader));
        EXPECT_EQ(docdb::FieldOrNull(Fields("guilds/g1"), "leader").ToText(), "Ren");
    }
}

// An edit changes only the fields a leader or co-leader may change; one field outside them
// turns the whole edit away.
TEST_F(GuildOperationsTest, AnEditChangesOnlyTheFieldsItsRightCovers) {
    // An edit is a free-form document, so the command has to check each field name against what
    // may be changed. Points, members and capacity are refused even to the leader, and an edit
    // with no fields is refused as well instead of passing as done.
    const struct {
        const char* name;
        P actor;
        Document fields;
        const char* refusal;
    } cases[] = {
        {"announcement by the leader", P::Leader, {{"announcement", "Raid at dusk"}}, nullptr},
        {"settlements by a co-leader", P::CoLeader, {{"settlements", Map{{"ramen", 0}}}}, nullptr},
        {"settings by a co-leader", P::CoLeader, {{"icon", "icon_3"}, {"is_private", true}, {"desc", "Oaks"}}, nullptr},
        // A rename and a passcode go through the settings, which keep names unique and hash passcodes.
        {"a rename", P::Leader, {{"name", "Oak"}}, guild_refusal::kNotEditable},
        {"a passcode", P::Leader, {{"passcode", "77"}}, guild_refusal::kNotEditable},
        {"announcement by an elder", P::Elder, {{"announcement", "Raid at dusk"}}, guild_refusal::kNoSettingsRight},
        {"points", P::Leader, {{"points", 999}}, guild_refusal::kNotEditable},
        {"members", P::Leader, {{"members", List{kActor, "user_Friend"}}}, guild_refusal::kNotEditable},
        {"capacity", P::Leader, {{"max_members", 99}}, guild_refusal::kNotEditable},
        {"allowed with one that is not", P::Leader, {{"name", "Oak"}, {"warfund", 5}}, guild_refusal::kNotEditable},
        {"nothing", P::Leader, {}, guild_refusal::kNotEditable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, Member("g1", c.actor)).ok());
        // Two settlements are stored so that an edit naming one of them reveals whether the map is
        // merged or replaced. The announcement, icon and description are absent, so editing them
        // also has to work when the field does not exist yet.
        const Document guild{{"name", "Leaf"}, {"points", 3}, {"max_members", 15}, {"members", List{kActor}},
                             {"settlements", Map{{"ramen", 2}, {"temple", 1}}}};
        ASSERT_TRUE(store->Set("guilds/g1", guild).ok());
        const CommandResult answer = PostChecked(std::make_shared<const GuildEdit>("g1", c.fields));
        if (c.refusal) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            // The whole document is compared, so an edit that mixes fields cannot have written
            // some of them before it was turned away.
            EXPECT_EQ(Fields("guilds/g1"), guild);
            continue;
        }
        EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        const Document after = Fields("guilds/g1");
        for (const auto& [field, value] : c.fields) {
            // Maps are merged: sending {ramen: 0} turns {ramen: 2, temple: 1} into {ramen: 0,
            // temple: 1}. Comparing with the sent value, as for the other fields, would wrongly
            // expect temple to be gone.
            if (field == "settlements") EXPECT_EQ(docdb::FieldOrNull(after, field), docdb::Value(Map{{"ramen", 0}, {"temple", 1}}));
            else EXPECT_EQ(docdb::FieldOrNull(after, field), value) << field;
        }
        EXPECT_EQ(docdb::FieldOrNull(after, "points").ToInt32(), 3);
    }
}

// Four processes compete for one free seat in each of ten guilds. Repeating the round gives the
// processes more chances to overlap at the moment that matters.
constexpr int kPeers = 4;
constexpr int kRounds = 10;
constexpr int kSeats = 3;

// The test and its peer processes work out the ids from the round and peer numbers, so nothing has
// to be passed between them. Round 7 uses g_Seat7, and peer 2 joins it as user_Joiner2_7.
std::string SeatGuild(int round) { return "g_Seat" + std::to_string(round); }

std::string JoinerOf(int peer, int round) { return "user_Joiner" + std::to_string(peer) + "_" + std::to_string(round); }

// Fixture for the side of the race that runs in each peer process; the documents are prepared by
// GuildJoinRace.
class GuildJoinRacePeer : public GameWorld {};

// GuildJoinRace starts this test by its full name, given as text, so renaming the suite or the
// test means changing that string too.
TEST_F(GuildJoinRacePeer, PeerProcessJoinsEveryRoundsGuild) {
    // Null means that this process was not started by a race, as in a normal run of the whole test
    // program. There is no shared store to work on then, so the test skips.
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a guild join race";
    peer->Ready();
    for (int round = 0; round < kRounds; ++round) {
        // A joiner of one round is in that round's guild, so each round has joiners of its own.
        const std::string userId = JoinerOf(peer->index(), round);
        std::optional<CommandResult> answer;
        // The callback writes to answer by reference, so the round must not move on before it has
        // run; the wait below holds the variable in scope until then.
        CommandPath::Commit(*sharedStore, std::make_shared<const GuildJoin>(SeatGuild(round), userId),
                            [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        // Losing the seat to another process must come back as a refusal. A Failed answer would
        // mean that contention itself reached the player as an error.
        ASSERT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        if (answer->status == CommandResult::Status::Done) peer->Report("joined " + std::to_string(round));
        else EXPECT_EQ(answer->reason, guild_refusal::kGuildFull);
    }
}

class GuildJoinRace : public SharedStoreRace {};

// Players on several processes join guilds with one seat left: each seat is taken once, and
// no guild ever holds more members than its capacity.
TEST_P(GuildJoinRace, TheLastSeatIsTakenOnce) {
    // All guilds and joiners are written before the peers start, because a join for a missing
    // document would fail and end that peer's test.
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(db().Set("guilds/" + SeatGuild(round), {{"max_members", kSeats}, {"members", List{"user_A", "user_B"}}}).ok());
        for (int peer = 0; peer < kPeers; ++peer)
            ASSERT_TRUE(db().Set("users/" + JoinerOf(peer, round), {{"name", "Joiner"}}).ok());
    }
    const auto peers = Race("GuildJoinRacePeer.PeerProcessJoinsEveryRoundsGuild", kPeers);
    for (int round = 0; round < kRounds; ++round) {
        // Four peers try and one may report success. This count is needed beside the size check
        // below: if two joins overwrote each other, both peers would report success while the list
        // still held 3 entries.
        EXPECT_EQ(CountReports(peers, "joined " + std::to_string(round)), 1) << "round " << round;
        const docdb::Result<docdb::Snapshot> guild = db().Get("guilds/" + SeatGuild(round));
        ASSERT_TRUE(guild.ok() && guild.value.exists());
        const docdb::List* members = docdb::FieldOrNull(*guild.value.data, "members").if_list();
        ASSERT_NE(members, nullptr);
        // Two members were there at the start and one seat was free, so the list must end at
        // exactly 3; a fourth entry would mean that two joins had each seen the last seat open.
        EXPECT_EQ(members->size(), static_cast<std::size_t>(kSeats)) << "round " << round;
    }
}

// A TEST_P body runs only through an instantiation, and this one repeats the race for the values
// in kBothStores.
INSTANTIATE_TEST_SUITE_P(BothStores, GuildJoinRace, kBothStores, SharedKindParamName);

// As with the join race, both sides derive these ids from the round number: round 4 has g_Hand4,
// user_Lead4 and user_Heir4.
std::string HandGuild(int round) { return "g_Hand" + std::to_string(round); }
std::string HandLeader(int round) { return "user_Lead" + std::to_string(round); }
std::string HandMember(int round) { return "user_Heir" + std::to_string(round); }

class GuildHandoverRacePeer : public GameWorld {};

// Peer 0 is every round's leader handing the lead to the round's member; peer 1 is that
// member, leaving at the same moment.
TEST_F(GuildHandoverRacePeer, PeerProcessHandsOverOrLeaves) {
    Peer* peer = JoinPeers();
    if (!peer) GTEST_SKIP() << "only run as a peer of a lead handover race";
    peer->Ready();
    for (int round = 0; round < kRounds; ++round) {
        // The peer's index decides its part in the race, so the race has to be started with
        // exactly two peers.
        const bool leader = peer->index() == 0;
        // The commands take their actor from the played character and each round has its own pair
        // of players, so the switch must come before the commit.
        PlayAs(leader ? HandLeader(round) : HandMember(round));
        std::shared_ptr<const Command> command;
        if (leader) command = std::make_shared<const GuildLeadHandover>(HandGuild(round), HandMember(round));
        else command = std::make_shared<const GuildLeave>(HandGuild(round), docdb::Timestamp::Now().ToDateTime());
        std::optional<CommandResult> answer;
        CommandPath::Commit(*sharedStore, command, [&](const CommandResult& r) { answer = r; });
        ASSERT_TRUE(UntilReal([&] { return answer.has_value(); }));
        // Either side may be refused, depending on who came second, but neither may fail. The
        // refusal's text is not checked because the two sides lose for different reasons.
        ASSERT_NE(answer->status, CommandResult::Status::Failed) << answer->reason;
        if (answer->status == CommandResult::Status::Done) peer->Report("done " + std::to_string(round));
    }
}

// Prepares the guilds, starts the two peers and judges what the store holds once they are done.
class GuildHandoverRace : public SharedStoreRace {};

// Whichever lands first, the guild keeps exactly one leader among the members its list holds:
// a member who left is not made leader, and a new leader does not walk away from the rest.
TEST_P(GuildHandoverRace, AGuildNeverEndsWithoutALeader) {
    // user_Third is an ordinary member in each guild, so whoever leads has someone left behind and
    // cannot simply leave as a last member could.
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(db().Set("guilds/" + HandGuild(round),
                             {{"leader", "Aki"}, {"members", List{HandLeader(round), HandMember(round), "user_Third"}}})
                        .ok());
        ASSERT_TRUE(db().Set("users/" + HandLeader(round), Member(HandGuild(round), P::Leader)).ok());
        Document heir = Member(HandGuild(round), P::Member);
        heir["name"] = "Ren";
        ASSERT_TRUE(db().Set("users/" + HandMember(round), heir).ok());
        // One record serves all rounds and is overwritten each time, so in the end it names the
        // last round's guild.
        ASSERT_TRUE(db().Set("users/user_Third", Member(HandGuild(round), P::Member)).ok());
    }
    const auto peers = Race("GuildHandoverRacePeer.PeerProcessHandsOverOrLeaves", 2);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The command that lands first finds the guild as it was set up and must succeed. If that
        // is the handover, the heir is now leader and may not leave; if it is the leave, the heir
        // is off the list and cannot be given the lead.
        EXPECT_GE(CountReports(peers, "done " + std::to_string(round)), 1);
        const docdb::Result<docdb::Snapshot> guild = db().Get("guilds/" + HandGuild(round));
        ASSERT_TRUE(guild.ok() && guild.value.exists());
        const docdb::List* members = docdb::FieldOrNull(*guild.value.data, "members").if_list();
        ASSERT_NE(members, nullptr);
        // Leaders are counted through the list, not through the two known players, so a leader who
        // is no longer listed does not count. After a handover the old leader holds 3 and the heir
        // 4; after a leave the heir is gone and the old leader still holds 4. Both give 1.
        int leaders = 0;
        for (const docdb::Value& member : *members) {
            // This player's record is shared between the rounds and takes no part in the race, so
            // it says nothing about who leads this guild.
            if (member.ToText() == "user_Third") continue;
            const docdb::Result<docdb::Snapshot> record = db().Get("users/" + member.ToText());
            ASSERT_TRUE(record.ok() && record.value.exists());
            const docdb::Value* position = docdb::FindPath(*record.value.data, "guild_data.position");
            if (position && position->ToInt32() == static_cast<int>(P::Leader)) ++leaders;
        }
        // Zero would mean that the heir left and was still given the lead, with the old leader
        // already demoted. Two would mean that the positions had not changed in one commit.
        EXPECT_EQ(leaders, 1);
    }
}

// Runs the handover race for the same set of stores as the join race, with the same naming of the
// variants.
INSTANTIATE_TEST_SUITE_P(BothStores, GuildHandoverRace, kBothStores, SharedKindParamName);

}  // namespace
