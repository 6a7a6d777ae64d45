// The guild war's rules as the commands judge them on the stored documents: the window's
// edges, the enlistment checklist, attacks, elimination, settlements, and the server's clock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "backend/command_wire.h"
#include "game_world.h"
#include "guild/guild_war_commands.h"

using namespace testing_support;

namespace {

using DateTime = docdb::Timestamp::DateTime;
using std::chrono::hours;
using std::chrono::seconds;

// The tests hand these fixed instants to the schedule and the commands, so the edges stay exact on
// whatever day they run.
const DateTime kBegins = std::chrono::sys_days{std::chrono::year{2026} / 12 / 20} + hours(12);
const DateTime kEnds = kBegins + hours(48);
constexpr int kSeason = 5;
constexpr const char* kUser = "user_Warrior";
constexpr const char* kOwn = "g_Own";
constexpr const char* kFoe = "g_Foe";

docdb::Document Config() {
    return {{"guild_season", kSeason},
            {"guild_war_begins", docdb::Timestamp::FromDateTime(kBegins)},
            {"guild_war_ends", docdb::Timestamp::FromDateTime(kEnds)}};
}

// A post is a map under one of the guild's defender_player_N fields. Stamina 0 leaves the defender
// on the post but no longer standing, and an attack then finds the guild undefended.
docdb::Map Post(const std::string& user, int stamina) { return docdb::Map{{"user_id", user}, {"stamina", stamina}}; }

// The player comes first and the loop adds count - 1 others: 12 gives user_Warrior and user_M1 to
// user_M11. A count of 0 would still give the player.
docdb::List Members(int count) {
    docdb::List members{kUser};
    for (int i = 1; i < count; ++i) members.push_back("user_M" + std::to_string(i));
    return members;
}

TEST(GuildWarSchedule, TheWindowsEdgesForEnlistingAndAttacking) {
    using Phase = GuildWarSchedule::Phase;
    const GuildWarSchedule schedule = GuildWarSchedule::Read(Config());
    EXPECT_EQ(schedule.season, kSeason);
    // Each instant is judged twice because the two phases part at the edges. 999 ms after the
    // start enlisting is still Before and at 1 s it is Open, while attacks are Open from the first
    // instant.
    const struct {
        DateTime now;
        Phase enlisting;
        Phase attacking;
    } cases[] = {
        {kBegins - seconds(1), Phase::Before, Phase::Before},
        // The first second: attacks are open while enlisting still is.
        {kBegins, Phase::Before, Phase::Open},
        {kBegins + std::chrono::milliseconds(999), Phase::Before, Phase::Open},
        {kBegins + seconds(1), Phase::Open, Phase::Open},
        {kEnds - seconds(1), Phase::Open, Phase::Open},
        // The end's second: attacks are still open, enlisting is for the next season.
        {kEnds, Phase::Before, Phase::Open},
        {kEnds + seconds(1), Phase::Over, Phase::Over},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(docdb::Timestamp::FromDateTime(c.now).ToDateTime().time_since_epoch().count());
        EXPECT_EQ(schedule.ForEnlisting(c.now), c.enlisting);
        EXPECT_EQ(schedule.ForAttacking(c.now), c.attacking);
    }
    // Without stored times neither phase is Open, but the fallbacks differ: enlisting reads as
    // Over and attacking as Before. One phase can therefore not stand in for the other.
    const GuildWarSchedule none = GuildWarSchedule::Read({{"guild_season", 2}});
    EXPECT_EQ(none.ForEnlisting(kBegins), Phase::Over);
    EXPECT_EQ(none.ForAttacking(kBegins), Phase::Before);
}

// The player and both guilds are seeded in the current season, so a plain attack one hour into the
// window is accepted and a test changes just what it is about.
class GuildWarTest : public GameWorld {
protected:
    GuildWarTest() : GameWorld(kAccess) {}

    // Set replaces whole documents, so calling this again inside a test brings these four back to
    // the baseline, with a target that has no defenders. Attack records and other users' documents
    // stay as they are.
    void SetUp() override {
        ASSERT_TRUE(store->Set("system/config", Config()).ok());
        ASSERT_TRUE(store->Set(std::string("users/") + kUser,
                               {{"guild", kOwn}, {"guild_data", docdb::Map{{"position", 4}, {"provisions", 5000},
                                                                           {"war_points", 40}, {"war_season", kSeason}}}})
                        .ok());
        ASSERT_TRUE(store->Set(std::string("guilds/") + kOwn,
                               {{"name", "Leaf"}, {"war_season", kSeason}, {"points", 40}, {"members", Members(12)}})
                        .ok());
        ASSERT_TRUE(store->Set(std::string("guilds/") + kFoe, {{"name", "Oak"}, {"war_season", kSeason}, {"points", 0}}).ok());
    }

    // Fields not named keep their values, also inside a nested map: merging guild_data with
    // provisions alone leaves war_points at 40. A failed assertion here leaves this helper and
    // marks the test failed, but the test itself goes on.
    void Merge(const std::string& path, docdb::Document fields) { ASSERT_TRUE(store->Merge(path, std::move(fields)).ok()); }

    // -1 stands for a failed read, a missing document or a missing field, so an absent field
    // cannot pass for an expected 0. The field path may be dotted, as in guild_data.war_points.
    std::int64_t At(const std::string& path, const std::string& fieldPath) {
        const auto read = store->Get(path);
        const docdb::Value* v = read.ok() && read.value.exists() ? docdb::FindPath(*read.value.data, fieldPath) : nullptr;
        return v ? v->ToInt64() : -1;
    }

    // An absent document or field reads as false here, unlike in At, so a false answer does not
    // prove that the field was written.
    bool Flag(const std::string& path, const char* field) {
        const auto read = store->Get(path);
        return read.ok() && read.value.exists() && docdb::FieldOrNull(*read.value.data, field).ToBool();
    }

    // The draws are fixed so the tests can name the awards: 550 for an undefended target, 580 for
    // a won battle, 55 for a fall, and drains of 5, 6 and 7, the first of which falls on post 0.
    CommandResult Attack(const std::string& attackId, DateTime now = kBegins + hours(1), const std::string& target = kFoe) {
        GuildWarDraws draws;
        draws.instant = 550;
        draws.win = 580;
        draws.fall = 55;
        draws.drains = {5, 6, 7};
        return CommandPath::CommitNow(*store, GuildWarAttack(attackId, kOwn, target, now, draws, kUser));
    }
    // No draws are passed here: the award and the drains come from what the attack with this id
    // kept, so that attack has to be committed first. The defeated are given as user ids, not as
    // post numbers.
    CommandResult Settle(const std::string& attackId, bool won, std::vector<std::string> defeated) {
        return CommandPath::CommitNow(*store, GuildWarSettle(attackId, kOwn, kFoe, won, std::move(defeated), kUser));
    }
};

TEST_F(GuildWarTest, EnlistingNeedsAnOfficerTheChecklistAndTheWindowAhead) {
    const docdb::Map everySettlement{{"armory", 1}, {"temple", 1}, {"ramen", 1}, {"training_hall", 1}};
    // The refused rows break one rule each, and the numbers sit right at the limits: position 3
    // may enlist and 2 may not, 12 members suffice and 11 do not, 150000 provisions suffice and
    // 149999 do not.
    const struct {
        const char* what;
        int position;
        int members;
        std::int64_t provisions;
        std::optional<docdb::Map> settlements;
        DateTime now;
        int storedSeason;
        const char* refusal;  // none: enlisted
    } cases[] = {
        {"exactly the checklist's least", 3, 12, 150000, everySettlement, kBegins - hours(1), 4, nullptr},
        {"an elder", 2, 12, 150000, everySettlement, kBegins - hours(1), 4, GuildWarRules::kOfficersOnly},
        {"eleven members", 4, 11, 150000, everySettlement, kBegins - hours(1), 4, GuildWarRules::kRequirements},
        {"149,999 provisions", 4, 12, 149999, everySettlement, kBegins - hours(1), 4, GuildWarRules::kRequirements},
        {"no settlements", 4, 12, 150000, std::nullopt, kBegins - hours(1), 4, GuildWarRules::kRequirements},
        {"a settlement at 0", 4, 12, 150000, docdb::Map{{"armory", 1}, {"temple", 0}, {"ramen", 1}, {"training_hall", 1}},
         kBegins - hours(1), 4, GuildWarRules::kRequirements},
        {"inside the window", 4, 12, 150000, everySettlement, kBegins + hours(1), 4, GuildWarRules::kAlreadyStarted},
        {"after the window", 4, 12, 150000, everySettlement, kEnds + hours(1), 4, GuildWarRules::kSeasonOver},
        {"enlisted already", 4, 12, 150000, everySettlement, kBegins - hours(1), kSeason, GuildWarRules::kAlreadyEnlisted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The guild starts with an old season's remains (900 points, 30 defenseless, eliminated),
        // because a reset could not be seen on zeros. Set rather than Merge also drops the season
        // that the first, accepted row wrote.
        docdb::Document guild{{"members", Members(c.members)}, {"provisions", c.provisions}, {"war_season", c.storedSeason},
                              {"points", 900}, {"defenseless", 30}, {"is_eliminated", true}};
        if (c.settlements) guild["settlements"] = *c.settlements;
        ASSERT_TRUE(store->Set(std::string("guilds/") + kOwn, guild).ok());
        Merge(std::string("users/") + kUser, {{"guild_data", docdb::Map{{"position", c.position}, {"war_points", 40}}}});
        // user_M3 is in the member list for both 11 and 12 members. The 70 points show that
        // enlisting clears the members' points and not just those of the officer who gave the
        // command.
        Merge("users/user_M3", {{"guild_data", docdb::Map{{"war_points", 70}}}});
        const CommandResult answer = CommandPath::CommitNow(*store, GuildWarEnlist(kOwn, c.now, kUser));
        if (c.refusal) {
            EXPECT_EQ(answer.reason, c.refusal);
            EXPECT_EQ(At(std::string("guilds/") + kOwn, "points"), 900);
            continue;
        }
        ASSERT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        const std::string own = std::string("guilds/") + kOwn;
        EXPECT_EQ(At(own, "war_season"), kSeason);
        EXPECT_EQ(At(own, "points"), 0);
        EXPECT_EQ(At(own, "defenseless"), 0);
        EXPECT_FALSE(Flag(own, "is_eliminated"));
        EXPECT_EQ(At(std::string("users/") + kUser, "guild_data.war_points"), 0);
        EXPECT_EQ(At("users/user_M3", "guild_data.war_points"), 0);
    }
}

// The rows start from a baseline in which the attack would succeed, so the one change, time or
// target accounts for the refusal. In the last row the player holds a post with stamina 0: being
// stationed counts, not being fit to defend.
TEST_F(GuildWarTest, AnAttackIsRefusedForEachRuleItBreaks) {
    const struct {
        const char* what;
        std::string path;
        docdb::Document change;
        DateTime now;
        const char* target;
        const char* refusal;
    } cases[] = {
        {"its own guild", "users/user_Warrior", {}, kBegins + hours(1), kOwn, GuildWarRules::kOwnGuild},
        {"before the window", "users/user_Warrior", {}, kBegins - seconds(1), kFoe, GuildWarRules::kNotStarted},
        {"after the window", "users/user_Warrior", {}, kEnds + seconds(1), kFoe, GuildWarRules::kEnded},
        {"999 provisions", "users/user_Warrior", {{"guild_data", docdb::Map{{"provisions", 999}}}}, kBegins + hours(1), kFoe,
         GuildWarRules::kInsufficient},
        {"a guild enlisted last season", "guilds/g_Own", {{"war_season", kSeason - 1}}, kBegins + hours(1), kFoe,
         GuildWarRules::kNotAtWar},
        {"a target not enlisted", "guilds/g_Foe", {{"war_season", kSeason - 1}}, kBegins + hours(1), kFoe,
         GuildWarRules::kTargetNotAtWar},
        {"an eliminated target", "guilds/g_Foe", {{"is_eliminated", true}}, kBegins + hours(1), kFoe,
         GuildWarRules::kTargetEliminated},
        {"an eliminated own guild", "guilds/g_Own", {{"is_eliminated", true}}, kBegins + hours(1), kFoe,
         GuildWarRules::kOwnEliminated},
        {"a defender of its own guild", "guilds/g_Own", {{"defender_player_2", Post(kUser, 0)}}, kBegins + hours(1), kFoe,
         GuildWarRules::kStationed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row's change has to go first: a target left in season 4 or eliminated would
        // otherwise still be so in the next row.
        SetUp();
        if (!c.change.empty()) Merge(c.path, c.change);
        const CommandResult answer = Attack("attack_Refused", c.now, c.target);
        EXPECT_EQ(answer.reason, c.refusal);
        // A refused attack costs nothing. Just the 999 provisions row merges guild_data, so its
        // presence tells whether 999 or the seeded 5000 must remain.
        EXPECT_EQ(At(std::string("users/") + kUser, "guild_data.provisions"), c.change.count("guild_data") ? 999 : 5000);
        EXPECT_FALSE(store->Get("guild_war_attacks/attack_Refused").value.exists());
    }
}

TEST_F(GuildWarTest, ATargetWithoutAStandingDefenderPaysAtOnceAndItsHundredthSuchAttackEliminatesIt) {
    // 1000 is exactly the price of one attack: it is accepted here and leaves 0, while the refusal
    // test has 999 turned away.
    Merge(std::string("users/") + kUser, {{"guild_data", docdb::Map{{"provisions", 1000}}}});
    // 98 puts the two attacks on both sides of the limit: 99 leaves the guild in the war, 100
    // eliminates it. The post is held, but with stamina 0 nobody stands on it.
    Merge(std::string("guilds/") + kFoe, {{"defenseless", 98}, {"defender_player_0", Post("user_Tired", 0)}});
    CommandResult answer = Attack("attack_First");
    ASSERT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
    EXPECT_FALSE(docdb::FieldOrNull(answer.result, GuildWarRules::kDefendedField).ToBool());
    EXPECT_EQ(docdb::FieldOrNull(answer.result, GuildWarRules::kPointsField).ToInt32(), 550);
    EXPECT_EQ(At(std::string("users/") + kUser, "guild_data.provisions"), 0);
    EXPECT_EQ(At(std::string("users/") + kUser, "guild_data.war_points"), 40 + 550);
    EXPECT_EQ(At(std::string("guilds/") + kOwn, "points"), 40 + 550);
    EXPECT_EQ(At(std::string("guilds/") + kFoe, "defenseless"), 99);
    EXPECT_FALSE(Flag(std::string("guilds/") + kFoe, "is_eliminated"));
    // Nothing is left to settle of an attack that paid at once.
    EXPECT_EQ(Settle("attack_First", true, {}).reason, GuildWarRules::kSettled);

    Merge(std::string("users/") + kUser, {{"guild_data", docdb::Map{{"provisions", 1000}}}});
    ASSERT_EQ(Attack("attack_Second").status, CommandResult::Status::Done);
    EXPECT_EQ(At(std::string("guilds/") + kFoe, "defenseless"), 100);
    EXPECT_TRUE(Flag(std::string("guilds/") + kFoe, "is_eliminated"));
    const auto foe = store->Get(std::string("guilds/") + kFoe);
    const docdb::List* log = docdb::FieldOrNull(*foe.value.data, "z_activities").if_list();
    ASSERT_TRUE(log);
    EXPECT_EQ(log->size(), 2u) << "two attacks, two lines";
}

TEST_F(GuildWarTest, ABattleSettlesOnceDrainingOnlyTheDefendersItDefeatedOnThePostsTheyStillHold) {
    // With drains starting at 5 and 6, post 0 goes from 20 to 15, and post 1 would go from 3 to -3
    // and has to stop at 0.
    Merge(std::string("guilds/") + kFoe, {{"defender_player_0", Post("user_A", 20)},
                                           {"defender_player_1", Post("user_B", 3)},
                                           {"defender_player_2", Post("user_C", 20)}});
    const CommandResult attack = Attack("attack_Battle");
    ASSERT_EQ(attack.status, CommandResult::Status::Done) << attack.reason;
    EXPECT_TRUE(docdb::FieldOrNull(attack.result, GuildWarRules::kDefendedField).ToBool());
    EXPECT_EQ(At(std::string("guilds/") + kOwn, "points"), 40) << "nothing is paid before the battle ends";
    // The third post changes hands during the battle.
    Merge(std::string("guilds/") + kFoe, {{"defender_player_2", Post("user_D", 20)}});

    // user_Z held no post, and the refusal leaves the attack open, as the next call settles it.
    // That call may name user_C although user_D has since taken the post: the names are checked
    // against the defenders the attack met, not against the present posts.
    EXPECT_EQ(Settle("attack_Battle", true, {"user_Z"}).reason, GuildWarRules::kNotAPost);
    const CommandResult won = Settle("attack_Battle", true, {"user_A", "user_B", "user_C"});
    ASSERT_EQ(won.status, CommandResult::Status::Done) << won.reason;
    EXPECT_EQ(docdb::FieldOrNull(won.result, GuildWarRules::kPointsField).ToInt32(), 580);
    EXPECT_EQ(At(std::string("guilds/") + kOwn, "points"), 40 + 580);
    EXPECT_EQ(At(std::string("guilds/") + kFoe, "defender_player_0.stamina"), 20 - 5);
    EXPECT_EQ(At(std::string("guilds/") + kFoe, "defender_player_1.stamina"), 0) << "never below 0";
    EXPECT_EQ(At(std::string("guilds/") + kFoe, "defender_player_2.stamina"), 20) << "another defender's post";

    // The end reached again, as a win or as a fall, pays nothing more.
    EXPECT_EQ(Settle("attack_Battle", true, {"user_A"}).reason, GuildWarRules::kSettled);
    EXPECT_EQ(Settle("attack_Battle", false, {}).reason, GuildWarRules::kSettled);
    EXPECT_EQ(At(std::string("guilds/") + kOwn, "points"), 40 + 580);
    EXPECT_EQ(At(std::string("guilds/") + kFoe, "defender_player_0.stamina"), 15);
}

TEST_F(GuildWarTest, AFallPaysItsAwardAndPointsOfAnEarlierSeasonNoLongerCount) {
    Merge(std::string("guilds/") + kFoe, {{"defender_player_0", Post("user_A", 20)}});
    // The 9000 points belong to season 4. The fall's 55 replaces them instead of making 9055, and
    // the season stored beside the points moves on to 5.
    Merge(std::string("users/") + kUser, {{"guild_data", docdb::Map{{"war_season", kSeason - 1}, {"war_points", 9000}}}});
    ASSERT_EQ(Attack("attack_Fall").status, CommandResult::Status::Done);
    const CommandResult fell = Settle("attack_Fall", false, {});
    ASSERT_EQ(fell.status, CommandResult::Status::Done) << fell.reason;
    EXPECT_EQ(At(std::string("users/") + kUser, "guild_data.war_points"), 55);
    EXPECT_EQ(At(std::string("users/") + kUser, "guild_data.war_season"), kSeason);
    EXPECT_EQ(At(std::string("guilds/") + kFoe, "defender_player_0.stamina"), 20);
}

// The shared world's server judges the window by its own clock: what the device's clock said
// when it made the command is not sent, and a device whose clock is off changes nothing.
TEST_F(GuildWarTest, OnTheServerTheWindowIsTheServersClockWhateverTheDevicesSays) {
    const struct {
        DateTime device;
        DateTime server;
        const char* refusal;
    } cases[] = {
        {kBegins + hours(1), kBegins - hours(1), GuildWarRules::kNotStarted},
        {kBegins + hours(1), kEnds + hours(1), GuildWarRules::kEnded},
        {kEnds + hours(5), kBegins + hours(1), nullptr},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(round);
        const std::string attackId = "attack_Clock" + std::to_string(round++);
        const GuildWarAttack made(attackId, kOwn, kFoe, c.device, GuildWarDraws::For(attackId), kUser);
        // The command is turned into its wire form and built again with the caller's server time.
        // The third row, five hours past the end on the device, succeeds because the server is one
        // hour into the window.
        const std::optional<docdb::RemoteCommand> sent = CommandWire::Encode(made);
        ASSERT_TRUE(sent);
        CommandCaller caller{"warrior@example.com", kUser, c.server, store.get()};
        const auto decoded = CommandWire::Decode(*sent, caller);
        ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const Command>>(decoded));
        const CommandResult answer = CommandPath::CommitNow(*store, *std::get<std::shared_ptr<const Command>>(decoded));
        if (c.refusal) {
            EXPECT_EQ(answer.reason, c.refusal);
        } else {
            EXPECT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        }
    }
}

}  // namespace
