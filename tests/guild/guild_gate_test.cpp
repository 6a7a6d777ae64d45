// The guild gate's posts, bandit fights and the world map's villages as their commands judge
// them from the stored documents, and the gate and the map played through their buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/device.h"
#include "game_world.h"
#include "guild_command_world.h"
#include "guild/canvas_guild_gate.h"
#include "guild/canvas_guild_map.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_gate_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_screen.h"
#include "guild/guild_status.h"
#include "guild/guild_storage_commands.h"
#include "hub/hub_navigation.h"
#include "hub/main_hub.h"
#include "shell/canvas_transition.h"
#include "ui/text.h"

using namespace testing_support;

namespace {

using docdb::Document;
using docdb::List;
using docdb::Map;
using P = GuildPosition;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr const char* kActor = "user_Actor";
constexpr const char* kDefender = "user_Defender";
constexpr const char* kGuild = "guild_GateGateGate";
const std::string kGuildPath = std::string("guilds/") + kGuild;
// Noon on the last day of a year. A camp with 30 hours left thus expires in the next year, so
// times have to be subtracted as moments rather than by their calendar parts.
const GameUtility::DateTime kNow = Utc(2026, 12, 31, 12);

// A member's record in this guild. The position is written last and replaces any position the
// caller put into the extra fields.
Document Record(P position, Map more = {}) {
    more["position"] = static_cast<int>(position);
    return {{"guild", kGuild}, {"guild_data", std::move(more)}};
}

// What a gate post stores about its defender. The assignment lies the given time before kNow; the
// parameter is in microseconds, so callers can pass minutes or seconds and have them converted
// without loss.
Map Post(const char* user, std::chrono::microseconds ago, int stamina = 100) {
    return Map{{"user_id", user}, {"stamina", stamina}, {"last_assigned", docdb::Timestamp::FromDateTime(kNow - ago)}};
}

// A bandit camp as the guild stores it. A negative left gives a camp that has already expired.
Map Camp(int stamina, std::chrono::minutes left) {
    return Map{{"stamina", stamina}, {"date_expired", docdb::Timestamp::FromDateTime(kNow + left)}};
}

// The commands are tested here against stored documents alone, without screens. Each test stores
// its actor, defender and guild through Seed and then posts commands as the actor.
class GuildGateCommands : public GuildCommandWorld {
protected:
    void SetUp() override { PlayAs(kActor); }

    // Writes the three documents a command may read, so a row starts from its own state and not
    // from what the last one left. The names are set here: the actor is Bo and the defender Aki,
    // the reverse of the screen tests below. The two become the guild's members unless the row
    // brings a list of its own.
    void Seed(Document actor, Document guild, Document defender = Record(P::Member)) {
        actor["name"] = "Bo";
        // Payments wait for the record to be this device's.
        actor["device_id"] = engine::Device::Identifier();
        defender["name"] = "Aki";
        ASSERT_TRUE(store->Set(std::string("users/") + kActor, actor).ok());
        ASSERT_TRUE(store->Set(std::string("users/") + kDefender, defender).ok());
        if (!docdb::FindField(guild, "members")) guild["members"] = List{kActor, kDefender};
        ASSERT_TRUE(store->Set(kGuildPath, guild).ok());
    }
    // The returned pointer leads into stored_, which keeps the fetched document alive after the
    // call. The next call to At or IntAt replaces that document, so a pointer must be used before
    // then. It is null when the field is missing.
    const docdb::Value* At(const std::string& path, const std::string& field) {
        stored_ = Fields(path);
        return docdb::FindPath(stored_, field);
    }
    // A missing field gives -1, which keeps it apart from a stored 0; several checks below expect
    // exactly 0.
    std::int64_t IntAt(const std::string& path, const std::string& field) {
        const docdb::Value* v = At(path, field);
        return v ? v->ToInt64() : -1;
    }
    std::string ActorPath() const { return std::string("users/") + kActor; }

    docdb::Document stored_;
};

// These rules are plain functions of times and documents, so they are tested without a store or a
// signed-in player.
TEST(GuildGateRules, ReliefLockAndCampTimeReadAsTheGateShowsThem) {
    const std::string head = "Unable relieve member from post.\nTime remaining: <color=yellow>";
    // The expected texts follow 9 less the whole minutes elapsed, and 60 less the seconds beyond
    // them. After 3 minutes 20 that is 6m 40s, after 9 minutes 59 it is 0m 1s, and at the very
    // start it reads 9m 60s. At ten minutes the lock is gone. An assignment 5 seconds in the
    // future counts as one made just now.
    const struct {
        std::chrono::microseconds elapsed;
        std::optional<std::string> refusal;
    } locks[] = {
        {seconds(0), head + "9m 60s</color>"},
        {minutes(9) + seconds(59), head + "0m 1s</color>"},
        {minutes(3) + seconds(20), head + "6m 40s</color>"},
        {minutes(10), std::nullopt},
        {-seconds(5), head + "9m 60s</color>"},
    };
    for (const auto& c : locks) EXPECT_EQ(GuildGateRules::ReliefLockRefusal(c.elapsed), c.refusal) << c.elapsed.count();

    const struct {
        // The type is written out in full because the struct also has a field called minutes, and
        // a class may not use a name and then give it another meaning.
        std::chrono::minutes left;
        int stamina;
        int hours, minutes;
        bool open;
    } camps[] = {
        {minutes(5 * 60 + 30), 40, 5, 30, true},
        {minutes(30 * 60), 40, 23, 0, true},
        {minutes(59), 40, 0, 59, false},
        {minutes(-90), 40, 0, 0, false},
        {minutes(120), 0, 2, 0, false},
        {minutes(120), -3, 2, 0, false},
    };
    for (const auto& c : camps) {
        SCOPED_TRACE(c.left.count());
        const auto shown = GuildGateRules::CampTimeLeft(kNow + c.left, kNow);
        EXPECT_EQ(shown.hours, c.hours);
        EXPECT_EQ(shown.minutes, c.minutes);
        EXPECT_EQ(GuildGateRules::CampOpen({{"bandits", Camp(c.stamina, c.left)}}, kNow), c.open);
    }
    // A guild without a bandits field has no open camp; the missing field must not be read as a
    // camp with default values.
    EXPECT_FALSE(GuildGateRules::CampOpen({}, kNow));
}

// Each row: the actor's position, what post 1 holds, and the refusal (none: done). A relief
// frees only the post as the officer saw it.
TEST_F(GuildGateCommands, PostsAreFreedByOfficersAfterTheLock) {
    // The lock ends at exactly ten minutes: a relief at 10:00 is done, and one at 9:59 is told 0m
    // 1s. The elder and the changed defender are given 50 minutes, so the lock cannot be what
    // refuses them. In the last row the officer asks to relieve user_Defender while the post
    // already holds user_Other.
    const struct {
        const char* name;
        P actor;
        std::optional<Map> post1;
        std::string member;
        std::string refusal;
    } cases[] = {
        {"a co-leader relieves after ten minutes", P::CoLeader, Post(kDefender, minutes(10)), kDefender, ""},
        {"the leader relieves", P::Leader, Post(kDefender, minutes(50)), kDefender, ""},
        {"one second before the lock ends", P::CoLeader, Post(kDefender, minutes(9) + seconds(59)), kDefender,
         "Unable relieve member from post.\nTime remaining: <color=yellow>0m 1s</color>"},
        {"an elder", P::Elder, Post(kDefender, minutes(50)), kDefender, guild_refusal::kCoLeaderOrHigher},
        {"an empty post", P::Leader, {}, kDefender, guild_refusal::kPostEmpty},
        {"another defender since", P::Leader, Post("user_Other", minutes(50)), kDefender, guild_refusal::kDefenderChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The activities start as an empty list, so the one line expected after a relief must come
        // from that relief.
        Document guild{{"z_activities", List{}}};
        if (c.post1) guild["defender_player_1"] = *c.post1;
        Seed(Record(c.actor), guild);
        // The number 1 selects the field defender_player_1 filled above. The member id goes along
        // so that the command can compare it with the one stored there now.
        const CommandResult answer = PostChecked(std::make_shared<const GuildDefenderPost>(kGuild, 1, c.member, kNow));
        const Document after = Fields(kGuildPath);
        if (!c.refusal.empty()) {
            EXPECT_EQ(answer.status, CommandResult::Status::Refused);
            EXPECT_EQ(answer.reason, c.refusal);
            // The post is compared whole, including its stamina and time of assignment; a refusal
            // may not even restart the lock. For the row with an empty post both sides are null.
            EXPECT_EQ(docdb::FieldOrNull(after, "defender_player_1"), c.post1 ? docdb::Value(*c.post1) : docdb::Value());
            continue;
        }
        ASSERT_EQ(answer.status, CommandResult::Status::Done) << answer.reason;
        // The command is given an id only, so the name in its answer has to come from the
        // defender's record that Seed stored.
        EXPECT_EQ(docdb::FieldOrNull(answer.result, kDefenderNameField).ToText(), "Aki");
        const docdb::List* lines = docdb::FieldOrNull(after, "z_activities").if_list();
        ASSERT_TRUE(lines && lines->size() == 1);
        // A freed post is removed from the document, not left as an empty map.
        EXPECT_EQ(docdb::FindField(after, "defender_player_1"), nullptr);
        EXPECT_NE(lines->front().ToText().find("relieved"), std::string::npos);
    }
}

// A fight costs 200 of the member's provisions while the camp is open, and only a paid fight's
// victory takes 4 to 7 of the camp's stamina, once.
TEST_F(GuildGateCommands, BanditFightsArePaidOnceAndCountOnce) {
    using Op = GuildBanditFight::Op;
    // An empty refusal means the fight is paid for. The first two rows stand either side of the
    // price of 200. The last two have 5000 provisions, so their refusal can only be about the
    // camp.
    const struct {
        const char* name;
        int provisions;
        Map camp;
        std::string refusal;
    } starts[] = {
        {"exactly the price", 200, Camp(40, minutes(120)), ""},
        {"one short", 199, Camp(40, minutes(120)), guild_refusal::kBanditProvisions},
        {"a beaten camp", 5000, Camp(0, minutes(120)), guild_refusal::kNoBandits},
        {"a camp leaving within the hour", 5000, Camp(40, minutes(59)), guild_refusal::kNoBandits},
    };
    for (const auto& c : starts) {
        SCOPED_TRACE(c.name);
        Seed(Record(P::Member, {{"provisions", c.provisions}}), {{"bandits", c.camp}});
        const CommandResult answer = PostChecked(std::make_shared<const GuildBanditFight>(Op::Start, kGuild, kNow));
        EXPECT_EQ(answer.reason, c.refusal);
        // A paid start takes 200 from exactly 200 and leaves 0; a refused start must leave the
        // stored amount as it was.
        EXPECT_EQ(IntAt(ActorPath(), "guild_data.provisions"), c.refusal.empty() ? 0 : c.provisions);
    }

    // The order of these steps is the test. A victory with no paid start is refused, then a start
    // is paid, its victory counts, and a repeat of that victory is refused because the start has
    // been used up. The member's 200 provisions pay for one fight and no more.
    Seed(Record(P::Member, {{"provisions", 200}}), {{"bandits", Camp(5, minutes(120))}});
    EXPECT_EQ(PostChecked(std::make_shared<const GuildBanditFight>(Op::Victory, kGuild, kNow, 7)).reason,
              guild_refusal::kNoBanditFight);
    ASSERT_EQ(PostChecked(std::make_shared<const GuildBanditFight>(Op::Start, kGuild, kNow)).status, CommandResult::Status::Done);
    EXPECT_EQ(PostChecked(std::make_shared<const GuildBanditFight>(Op::Victory, kGuild, kNow, 7)).status,
              CommandResult::Status::Done);
    // The camp had 5 and the victory takes 7, so plain subtraction would store -2.
    EXPECT_EQ(IntAt(kGuildPath, "bandits.stamina"), 0) << "the camp's stamina stops at 0";
    EXPECT_EQ(PostChecked(std::make_shared<const GuildBanditFight>(Op::Victory, kGuild, kNow, 7)).reason,
              guild_refusal::kNoBanditFight);
    const Document guild = Fields(kGuildPath);
    const docdb::List* lines = docdb::FieldOrNull(guild, "z_activities").if_list();
    // One start, one counted victory and two refused ones leave a single line between them, so the
    // refused victories add nothing to the activities.
    EXPECT_TRUE(lines && lines->size() == 1);
}

// A search spends one onigiri for a village; each village pays once, within its bounds, by
// extortion or by a won raid, and never without a search.
TEST_F(GuildGateCommands, AVillagePaysOnceForItsOnigiri) {
    using Op = GuildVillage::Op;
    // The steps run in order on one record, and each step depends on the state the one before it
    // stored. The refusal and the two bounds describe the end of the row. Where a second payment
    // is refused, the bounds still hold the first: another extortion at the upper bound would make
    // 140 and break the limit of 70.
    const struct {
        const char* name;
        int onigiri;
        bool restricted;
        std::vector<Op> steps;
        std::string refusal;  // of the last step
        int paidLow, paidHigh;
    } cases[] = {
        {"the last onigiri, then extortion", 1, false, {Op::Search, Op::Extort}, "", 10, 70},
        {"a raid won", 3, false, {Op::Search, Op::Raid, Op::RaidWon}, "", 100, 200},
        {"no onigiri", 0, false, {Op::Search}, guild_refusal::kNoOnigiri, 0, 0},
        {"a restricted guild", 5, true, {Op::Search}, guild_refusal::kRaidRestricted, 0, 0},
        {"extortion without a search", 5, false, {Op::Extort}, guild_refusal::kNoVillage, 0, 0},
        {"a second extortion", 5, false, {Op::Search, Op::Extort, Op::Extort}, guild_refusal::kNoVillage, 10, 70},
        {"a raid's pay without a raid", 5, false, {Op::Search, Op::RaidWon}, guild_refusal::kNoVillage, 0, 0},
        {"extorting a raided village", 5, false, {Op::Search, Op::Raid, Op::Extort}, guild_refusal::kNoVillage, 0, 0},
        {"a raid's pay twice", 5, false, {Op::Search, Op::Raid, Op::RaidWon, Op::RaidWon}, guild_refusal::kNoVillage, 100, 200},
        {"a left village", 5, false, {Op::Search, Op::Leave, Op::Extort}, guild_refusal::kNoVillage, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seed(Record(P::Member, {{"onigiri", c.onigiri}, {"provisions", 0}}), {{"is_restricted", c.restricted}});
        CommandResult last;
        int searches = 0;
        for (Op op : c.steps) {
            // The amount asked beyond the bounds is held to them.
            last = PostChecked(std::make_shared<const GuildVillage>(op, kGuild, "Stonebrook Village", 999));
            // Counting only the searches that were done means a refused search must cost nothing:
            // the restricted guild's member still has 5 onigiri at the end. Leaving a village
            // gives no onigiri back either, so that row ends with 4.
            if (op == Op::Search && last.status == CommandResult::Status::Done) ++searches;
        }
        EXPECT_EQ(last.reason, c.refusal);
        const std::int64_t paid = IntAt(ActorPath(), "guild_data.provisions");
        EXPECT_GE(paid, c.paidLow);
        EXPECT_LE(paid, c.paidHigh);
        EXPECT_EQ(IntAt(ActorPath(), "guild_data.onigiri"), c.onigiri - searches);
    }
}

// ---- Played through the screens -------------------------------------------------------------

class GuildGateScreens : public GameWorld {
protected:
    // The full set of services is started here, since these tests go through the hub, its buttons
    // and its popups rather than posting commands themselves.
    GuildGateScreens() : GameWorld(kServices) {}
    void SetUp() override {
        hub = MainHub::Create(nullptr);
        ASSERT_NE(hub, nullptr);
        // The screens are given the same present as the stored times. Without it a post assigned
        // "five minutes ago" would be measured against some other clock, and the lock and the
        // camp's time would not match the expected texts.
        SetServerTime(kNow);
    }
    // GuildStatus is static and outlives the fixture. A GuildId left over from one test would
    // satisfy the wait in Open during the next, before that test's guild had been loaded.
    void TearDown() override {
        GuildStatus::GuildId.clear();
        GuildStatus::isRestricted = false;
    }
    // Takes the player from the hub into the guild screen. The documents are stored before the
    // click because the screen loads them on opening. It then waits for the transition to end and
    // for GuildStatus to carry this guild's id, so that a caller can press buttons straight away.
    // The position, guild id, name and members set here replace any passed in.
    GuildScreen* Open(P position, Map guildData, Document guild) {
        PlayAs(kUserId, "Aki", 40);
        guildData["position"] = static_cast<int>(position);
        EXPECT_TRUE(store->Set(UserPath(), {{"name", "Aki"},
                                            {"rank", "Jounin"},
                                            {"device_id", engine::Device::Identifier()},
                                            {"guild", kGuild},
                                            {"guild_data", guildData}})
                        .ok());
        EXPECT_TRUE(store->Set(std::string("users/") + kDefender, {{"name", "Bo"}, {"guild", kGuild}}).ok());
        guild["guild_id"] = kGuild;
        guild["name"] = "Gate";
        guild["members"] = List{kUserId, kDefender};
        EXPECT_TRUE(store->Set(kGuildPath, guild).ok());
        EXPECT_TRUE(hub->btnGuild->Click());
        EXPECT_TRUE(Until([&] { return !gameManager->canvasTransition->IsBusy(); }, 20));
        Settle();
        EXPECT_TRUE(UntilReal([&] { return GuildStatus::GuildId == kGuild; }));
        Frames(3);
        return navigation->guildScreen;
    }
    // Returns false both when there is no button at the path and when the button does not take the
    // click. The two frames afterwards let the screen react before the caller looks at it.
    bool Press(engine::GameObject* root, const std::string& path) {
        ui::Button* button = ButtonAt(root, path);
        const bool pressed = button && button->Click();
        Frames(2);
        return pressed;
    }
    // Popups appear some time after the press, so the text is waited for and not read once. It
    // must match in full; a text holding an amount not known beforehand needs a check of its own.
    bool Sees(const std::string& text) { return UntilReal([&] { return Popup() == text; }, 30); }
    // A missing object is reported with its path, while an object without a text component simply
    // gives an empty string.
    std::string TextOf(engine::GameObject* root, const std::string& path) {
        engine::GameObject* o = root->FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        auto* text = o ? o->GetComponent<ui::Text>() : nullptr;
        return text ? text->text : std::string();
    }
    // Opens the gate from the guild menu and waits until the loading display has gone. The
    // commands behind the gate need no such step; it is the screen that has to be filled before
    // its posts are read.
    CanvasGuildGate* Gate(GuildScreen* screen) {
        EXPECT_TRUE(Press(screen->gameObject(), "Menu/BtnGate"));
        EXPECT_TRUE(UntilReal([&] { return !LoadingShown(); }));
        Settle();
        Frames(3);
        return screen->guildGate;
    }

    MainHub* hub = nullptr;
};

TEST_F(GuildGateScreens, PostsAndTheCampShowAsStoredClamped) {
    const struct {
        const char* name;
        int postStamina;
        int campStamina;
        const char* shown;
        const char* campShown;
        bool button;
    } cases[] = {
        {"over the full stamina", 150, 40, "100/100", "40/100", true},
        {"below none", -5, 0, "0/100", "0/100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuildScreen* screen = Open(P::Member, {}, {{"defender_player_2", Post(kDefender, minutes(5), c.postStamina)},
                                                   {"bandits", Camp(c.campStamina, minutes(3 * 60 + 15))}});
        ASSERT_NE(screen, nullptr);
        CanvasGuildGate* gate = Gate(screen);
        ASSERT_TRUE(gate && Shown(gate));
        engine::GameObject* root = gate->gameObject();
        // The post stores an id only, and the name is read from the defender's own record, so it
        // may appear later than the rest. Once it is there, the checks below can read the slot
        // directly.
        EXPECT_TRUE(UntilReal([&] { return TextOf(root, "Posts/Post2/Info/PlayerName") == "Bo"; }));
        EXPECT_EQ(TextOf(root, "Posts/Post2/Info/Stamina/Value"), c.shown);
        // No defender was stored for post 0, so its details must stay hidden.
        EXPECT_FALSE(Shown(root->FindChild("Posts/Post0/Info")));
        // Five of the lock's ten minutes have passed, which fills the bar to 0.5.
        EXPECT_NEAR(gate->defenderSlots[2]->timeFill->fillAmount, 0.5f, 1e-6);
        EXPECT_EQ(TextOf(root, "Bandits/Stamina/Value"), c.campShown);
        EXPECT_EQ(TextOf(root, "Bandits/Time"), "3h 15m");
        EXPECT_EQ(Shown(gate->btnBandits), c.button);
    }
}

TEST_F(GuildGateScreens, ReliefAsksAndTellsByTheLockAndThePosition) {
    const struct {
        const char* name;
        P position;
        int post;
        std::chrono::microseconds ago;
        std::string told;
        bool freed;
    } cases[] = {
        {"an empty post", P::Leader, 0, minutes(20), guild_refusal::kPostEmpty, false},
        {"just assigned", P::Leader, 1, seconds(0), "Unable relieve member from post.\nTime remaining: <color=yellow>9m 60s</color>", false},
        {"an elder", P::Elder, 1, minutes(20), guild_refusal::kCoLeaderOrHigher, false},
        {"a co-leader", P::CoLeader, 1, minutes(20), "Bo has been relieved as a defender.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuildScreen* screen = Open(c.position, {}, {{"defender_player_1", Post(kDefender, c.ago)}});
        CanvasGuildGate* gate = Gate(screen);
        // Pressing before the defender's data has arrived would find the post still unfilled. The
        // wait is on slot 1 in every row, also where post 0 is pressed, because that slot shows
        // the gate has loaded.
        ASSERT_TRUE(UntilReal([&] { return gate->defenderSlots[1]->userData.has_value(); }));
        ASSERT_TRUE(Press(gate->gameObject(), "Posts/Post" + std::to_string(c.post) + "/BtnPost"));
        // An empty post and a running lock are told at once, without a question; the rfind at
        // position 0 tests whether the text begins with "Unable". The remaining rows must first be
        // asked and answer yes, so the elder's position is judged only after the confirmation.
        if (c.told != guild_refusal::kPostEmpty && c.told.rfind("Unable", 0) != 0) {
            ASSERT_TRUE(Sees("Would you like to relieve Bo from this position?")) << Popup();
            ASSERT_TRUE(PressYes());
            Frames(2);
        }
        EXPECT_TRUE(Sees(c.told)) << Popup();
        DismissPopup();
        // Both sides are truth values: the field must be gone exactly when the row says the post
        // was freed.
        EXPECT_EQ(docdb::FindField(Fields(kGuildPath), "defender_player_1") == nullptr, c.freed);
    }
}

TEST_F(GuildGateScreens, AStationedMemberStaysInsideAndOthersGoOutToTheMap) {
    for (const bool stationed : {true, false}) {
        SCOPED_TRACE(stationed ? "stationed" : "free");
        Document guild;
        // The player takes a post in place of the defender, since being stationed is about the
        // player's own id.
        if (stationed) guild["defender_player_0"] = Post(kUserId, minutes(1));
        GuildScreen* screen = Open(P::Member, {{"onigiri", 1}}, guild);
        CanvasGuildGate* gate = Gate(screen);
        // The flag is false until the stored posts have been read, so pressing too soon could let
        // a stationed member out.
        ASSERT_TRUE(UntilReal([&] { return gate->isPlayerStationed == stationed; }));
        ASSERT_TRUE(Press(gate->gameObject(), "BtnGoOut"));
        if (stationed) {
            EXPECT_TRUE(Sees(guild_refusal::kStationed));
            DismissPopup();
            EXPECT_FALSE(Shown(screen->canvasMap));
            continue;
        }
        // The map may be showing while the transition still runs, so both conditions are awaited
        // before the gate is expected to be hidden.
        EXPECT_TRUE(Until([&] { return Shown(screen->canvasMap) && !gameManager->canvasTransition->IsBusy(); }, 20));
        EXPECT_FALSE(Shown(gate));
    }
}

// The map's search as a player meets it: the last onigiri finds a village, none opens the
// purchase, a restricted guild cannot search; extortion pays into the member's own record.
TEST_F(GuildGateScreens, TheMapSearchesForAnOnigiriAndExtortsOnce) {
    const struct {
        const char* name;
        int onigiri;
        bool restricted;
        std::string told;
    } cases[] = {
        {"the last onigiri", 1, false, ""},
        {"none left", 0, false, guild_refusal::kNoOnigiri},
        {"a restricted guild", 4, true, guild_refusal::kRaidRestricted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GuildScreen* screen = Open(P::Member, {{"onigiri", c.onigiri}, {"provisions", 0}}, {{"is_restricted", c.restricted}});
        // The later rows open the same guild, so the id that Open waits for may already be set
        // from the row before. The restriction is awaited separately, or the search could still be
        // judged by the previous row's value.
        ASSERT_TRUE(UntilReal([&] { return GuildStatus::isRestricted == c.restricted; }));
        // The map is opened directly, as the way through the gate has its own test above.
        screen->ToMap();
        Frames(2);
        engine::GameObject* map = screen->canvasMap->gameObject();
        ASSERT_TRUE(Press(map, "BtnSearch"));
        if (!c.told.empty()) {
            EXPECT_TRUE(Sees(c.told)) << Popup();
            DismissPopup();
            // A refused search costs nothing: the restricted guild's member keeps all 4 onigiri.
            EXPECT_EQ(docdb::FieldOrNull(Fields(UserPath()), "guild_data").if_map()->at("onigiri"), docdb::Value(c.onigiri));
            continue;
        }
        ASSERT_TRUE(Until([&] { return Shown(map->FindChild("SearchResult")); }, 10));
        // The village is picked by the search, so the test cannot know its name. It checks the
        // ending and that the screen and MapSearchResult agree on the same village.
        const std::string name = TextOf(map, "SearchResult/VillageName");
        EXPECT_TRUE(name.ends_with(" Village")) << name;
        EXPECT_EQ(MapSearchResult::generatedVillageName, name);
        // The onigiri is already spent when the village is shown, before the player chooses what
        // to do with it.
        EXPECT_EQ(docdb::FindPath(Fields(UserPath()), "guild_data.onigiri")->ToInt64(), 0);
        ASSERT_TRUE(Press(map, "SearchResult/BtnExtort"));
        ASSERT_TRUE(Sees("Attempt to extort village?"));
        ASSERT_TRUE(PressYes());
        // The amount is not known in advance, so the wait is for the beginning of the text, and
        // the full sentence is compared once the amount has been read from the record.
        ASSERT_TRUE(UntilReal([&] { return Popup().rfind("You extorted ", 0) == 0; }, 30)) << Popup();
        // The member started with 0 provisions, so the stored total is exactly what this extortion
        // paid, and it has to match the figure the popup tells.
        const std::int64_t paid = docdb::FindPath(Fields(UserPath()), "guild_data.provisions")->ToInt64();
        EXPECT_EQ(Popup(), "You extorted " + std::to_string(paid) + " provisions from the village.");
        EXPECT_TRUE(paid >= 10 && paid <= 70) << paid;
        DismissPopup();
        // The result closes after the payment, so the screen offers no second extortion of the
        // same village.
        EXPECT_FALSE(Shown(map->FindChild("SearchResult")));
    }
}

}  // namespace
