// The activity lines word for word, the names in them kept plain, the separator rule, the
// rights of the positions and the reading of stored guild fields.
#include <gtest/gtest.h>

#include <chrono>

#include "guild/guild_action_rights.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_document.h"
#include "shell/game_utility.h"

namespace {

using L = GuildActivityLines;
using P = GuildPosition;

// Month, day, minute and second are single digits, so the expected text also proves the zero
// padding: 3/2 13:04:05 becomes 03-02 13:04:05.
const L::DateTime kWhen = std::chrono::sys_days{std::chrono::year{2026} / 3 / 2} + std::chrono::hours(13) +
                          std::chrono::minutes(4) + std::chrono::seconds(5);
// The colour closes right after the time, so the text that follows sets its own colours.
constexpr const char* kPrefix = "<color=#F8FF92>[(UTC+0) 2026-03-02 13:04:05]</color> ";

TEST(GuildActivityLines, EveryEventWritesItsLine) {
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {L::Joined(kWhen, "Aki"), std::string(kPrefix) + "<color=#C8743F>Aki</color> joined the guild!"},
        {L::Left(kWhen, P::Elder, "Aki"), std::string(kPrefix) + "<color=#36D1FF>Aki</color> left the guild."},
        {L::Kicked(kWhen, P::Leader, "Bo", P::Member, "Aki"),
         std::string(kPrefix) + "<color=#FF3636>Bo</color> kicked <color=#C8743F>Aki</color> out from the guild."},
        {L::Donated(kWhen, P::Elite, "Aki", 500),
         std::string(kPrefix) + "<color=#6AFD68>Aki</color> donated 500 provisions to the guild."},
        {L::SoldProvisions(kWhen, P::CoLeader, "Aki", 1000, 100, 10),
         std::string(kPrefix) + "<color=#FDCEFF>Aki</color> sold 1000 provisions for 100 warfund (Market rate 10:1)."},
        {L::PositionChanged(kWhen, P::Leader, "Bo", P::Elder, "Aki"),
         std::string(kPrefix) +
             "<color=#FF3636>Bo</color> designated <color=#36D1FF>Aki</color> as <color=#36D1FF>Elder</color> of the guild!"},
        {L::DefenderAssigned(kWhen, P::Leader, "Bo", P::Member, "Aki"),
         std::string(kPrefix) + "<color=#FF3636>Bo</color> assigned <color=#C8743F>Aki</color> as a defender of the guild!"},
        {L::BanditsDefeated(kWhen, P::Member, "Aki"),
         std::string(kPrefix) + "<color=#C8743F>Aki</color> defeated a group of bandits."},
        {L::BanditsAppeared(kWhen),
         "<color=#FFA500>[(UTC+0) 2026-03-02 13:04:05] Bandits have been spotted looming in your guild!</color>"},
        {L::BanditsStole(kWhen, 42), "<color=red>[2026-03-02 13:04:05] Bandits have stolen 42 provision from your guild!</color>"},
        {L::LogCleared(), "<color=#F8FF92><i>=== Auto clear. Log limit reached.</i></color>"},
        {L::DefenderRelieved(kWhen, P::CoLeader, "Bo", P::Elite, "Aki"),
         std::string(kPrefix) + "<color=#FDCEFF>Bo</color> relieved <color=#6AFD68>Aki</color> as a defender."},
        {L::GuildAttacked(kWhen, "Oak"), std::string(kPrefix) + "a ninja from Oak attacked your guild!"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

// A player's name goes into text that carries markup, so angle brackets and line breaks are
// dropped while the rest of a tag stays as plain letters. The length limit counts characters, not
// bytes: 39 letters and two accented ones make 41 characters, and the result keeps 40 of them in
// 41 bytes. A cut by bytes could split the two-byte character.
TEST(GuildActivityLines, OtherPlayersTextsStayPlainAndShort) {
    const struct {
        std::string name;
        std::string plain;
    } cases[] = {
        {"Aki", "Aki"},
        {"</color><color=#000000>Aki", "/colorcolor=#000000Aki"},
        {"A\nB", "AB"},
        {std::string(50, 'x'), std::string(L::kMaxName, 'x')},
        // Cut between characters, not inside one.
        {std::string(39, 'x') + "\xC3\xA9\xC3\xA9", std::string(39, 'x') + "\xC3\xA9"},
    };
    for (const auto& c : cases) EXPECT_EQ(L::Plain(c.name), c.plain) << c.name;
    // The line builder cleans the name itself, so callers may pass it raw; "<b>Aki" arrives as
    // "bAki" inside the member colour.
    EXPECT_EQ(L::Joined(kWhen, "<b>Aki"), std::string(kPrefix) + "<color=#C8743F>bAki</color> joined the guild!");
}

// A line may carry a key after the separator "|@|", which keeps two lines with the same text
// distinct in storage and is removed for display.
TEST(GuildActivityLines, DistinctLinesShowTheirTextOnly) {
    EXPECT_EQ(L::Distinct("hit", "ab12"), "hit|@|ab12");
    // Without a key argument Distinct supplies one itself, so only its length is checked, not its
    // value.
    const std::string keyed = L::Distinct("hit");
    EXPECT_EQ(keyed.size(), std::string("hit|@|").size() + L::kKeyLength);
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"hit|@|ab12", "hit"}, {"plain", "plain"}, {"a|@|b|@|c", "a"}, {"|@|k", ""}};
    // Everything from the first separator on is cut, so "a|@|b|@|c" shows "a" and a line that
    // starts with the separator shows nothing. Text without one is shown whole.
    for (const auto& c : cases) EXPECT_EQ(L::Shown(c.stored), c.shown) << c.stored;
}

// The numbers run from 4 for the leader down to 0 for a plain member. Anything outside that range,
// such as 7 or -1, falls back to the member colour, so a bad number never looks like a rank.
TEST(GuildActivityLines, FormatMemberNameColoursByPosition) {
    const struct {
        int position;
        const char* colour;
    } cases[] = {{4, "#FF3636"}, {3, "#FDCEFF"}, {2, "#36D1FF"}, {1, "#6AFD68"}, {0, "#C8743F"}, {7, "#C8743F"}, {-1, "#C8743F"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameUtility::FormatMemberName(GameUtility::IntToGuildPosition(c.position), "Aki"),
                  std::string("<color=") + c.colour + ">Aki</color>")
            << c.position;
    }
}

// Each row names a position that is allowed and one that is refused. In all rows but
// RemoveDeletedCharacter the refused one is the very next rank down, which pins the threshold from
// both sides.
TEST(GuildActionRights, EachActionAsksItsPosition) {
    const struct {
        GuildAction action;
        P enough;
        P below;
        const char* refusal;
    } cases[] = {
        {GuildAction::PostAnnouncement, P::Elder, P::Elite, "You must be Elder or higher rank to perform this action."},
        {GuildAction::OpenMarket, P::Elder, P::Elite, "You must be Elder or higher rank to perform this action."},
        {GuildAction::UpgradeSettlement, P::Elder, P::Elite, "You must be Elder or higher rank to perform this action."},
        {GuildAction::RemoveDeletedCharacter, P::Elder, P::Member, "You must be Elder or higher rank to perform this action."},
        {GuildAction::EditInfo, P::CoLeader, P::Elder, "You must be Co-Leader or higher rank to perform this action."},
        {GuildAction::AssignDefender, P::CoLeader, P::Elder, "You must be Co-Leader or higher rank to perform this action."},
        {GuildAction::ChangePosition, P::Leader, P::CoLeader, "Only leader can perform this action."},
        {GuildAction::ResetContributions, P::Leader, P::CoLeader, "Only leader can perform this action."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(GuildActionRights::Refusal(c.action, c.enough));
        // value_or turns a missing refusal into an empty string, so an action that is wrongly
        // allowed fails against the expected text.
        EXPECT_EQ(GuildActionRights::Refusal(c.action, c.below).value_or(""), c.refusal);
    }
    EXPECT_TRUE(GuildActionRights::May(GuildAction::Donate, P::Member));
    // 9 lies above the leader's 4, so a bare "at least Elder" comparison would let it through; an
    // unknown position must get no rights from being large.
    EXPECT_FALSE(GuildActionRights::May(GuildAction::PostAnnouncement, static_cast<P>(9))) << "no number grants more";
}

// A kick depends on both people. The actor must be at least Elder, and the target must be a plain
// Member: even the leader has to demote an Elite first. An Elder facing another Elder gets the
// privilege message instead, so equal rank is answered differently from a ranked target below the
// actor.
TEST(GuildActionRights, AKickNeedsAnElderAboveAPlainMember) {
    const struct {
        P actor;
        P target;
        const char* refusal;
    } cases[] = {
        {P::Elder, P::Member, ""},
        {P::Leader, P::Member, ""},
        {P::Elite, P::Member, "You must be Elder or higher rank to perform this action."},
        {P::Elder, P::Elder, "You don't have enough privilege to kick this user."},
        {P::Leader, P::Elite, "This character has rank on this guild. Player must be demoted to 'Member' before he can be kicked."},
    };
    for (const auto& c : cases) EXPECT_EQ(GuildActionRights::KickRefusal(c.actor, c.target).value_or(""), c.refusal);
}

// Stored documents may lack fields, so each one has a default: zero for the counters, 15 for the
// member limit, and no value for the announcement.
TEST(GuildDocuments, MissingFieldsReadAsTheirDefaults) {
    const GuildDocument bare = GuildDocument::Read({{"name", "Leaf"}});
    EXPECT_EQ(bare.points, 0);
    EXPECT_EQ(bare.warSeason, 0);
    EXPECT_EQ(bare.maxMembers, 15);
    EXPECT_FALSE(bare.announcement);
    EXPECT_TRUE(bare.activities.empty());
    // The same kind of field may be stored as a floating or an integer number, and both read as
    // integers: 7.0 gives 7.
    const GuildDocument full = GuildDocument::Read(
        {{"points", 7.0}, {"war_season", std::int64_t{3}}, {"announcement", ""}, {"z_activities", docdb::List{"a", "b"}}});
    EXPECT_EQ(full.points, 7);
    EXPECT_EQ(full.warSeason, 3);
    // An announcement stored as "" is present but empty, which differs from the missing one above;
    // a missing value would not equal "".
    EXPECT_EQ(full.announcement, "");
    EXPECT_EQ(full.activities, (std::vector<std::string>{"a", "b"}));

    // The first user has a guild but no guild_data and reads as a Member with nothing. In the
    // second, onigiri is 0 yet counts as present, because the test is whether the field exists. In
    // the third, position 12 is out of range and reads as Member, so a bad stored number grants no
    // rank.
    const struct {
        docdb::Document user;
        P position;
        std::int64_t provisions;
        bool onigiri;
    } members[] = {
        {{{"guild", "g1"}}, P::Member, 0, false},
        {{{"guild_data", docdb::Map{{"position", 3}, {"provisions", 900}, {"onigiri", 0}}}}, P::CoLeader, 900, true},
        {{{"guild_data", docdb::Map{{"position", 12}}}}, P::Member, 0, false},
    };
    for (const auto& m : members) {
        const GuildMemberData read = GuildMemberData::Read(m.user);
        EXPECT_EQ(read.position, m.position);
        EXPECT_EQ(read.provisions, m.provisions);
        EXPECT_EQ(read.onigiri.has_value(), m.onigiri);
    }
}

}  // namespace
