// The guild screen as a player meets it: founding from the welcome page, the guild list's
// pages and search, joining through the details page, the menu's details, the edit form's
// right, the announcement, and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "backend/password_hash.h"
#include "game_world.h"
#include "guild/canvas_edit_guild_info.h"
#include "guild/canvas_guild_list.h"
#include "guild/guild_operations.h"
#include "guild/guild_screen.h"
#include "guild/guild_status.h"
#include "guild/guild_store_names.h"
#include "hub/hub_navigation.h"
#include "hub/main_hub.h"
#include "shell/canvas_transition.h"

using namespace testing_support;

namespace {

using docdb::Document;
using docdb::List;
using docdb::Map;

// The id the played character's record is stored under. Cases read that record back from the store
// after an action, so a check on it tests what was written and not what the screen displays.
constexpr const char* kOwn = "user_Own";

// The fixture drives the whole path a player takes. Open stores a character and clicks the hub's
// guild button, Press clicks a button found by its path, Yes answers a question, and SeesNotice
// waits for the result. Many cases run several table rows against one hub and one store, so what a
// row leaves behind has to be overwritten by the next: SeedGuild rewrites the guild and Open
// rewrites the user.
class GuildScreenTest : public GameWorld {
protected:
    GuildScreenTest() : GameWorld(kServices) {}
    // GuildStatus is static and outlives a fixture, so an id or position from an earlier test
    // would otherwise decide what this one sees. The hub has to exist before Open, which clicks
    // its button.
    void SetUp() override {
        GuildStatus::GuildId.clear();
        GuildStatus::position = GuildPosition::Member;
        hub = MainHub::Create(nullptr);
        ASSERT_NE(hub, nullptr);
    }
    // Clears the id for tests in the same process that do not use this fixture and so never run
    // its SetUp.
    void TearDown() override { GuildStatus::GuildId.clear(); }

    // The played character, stored as such, opens the guild screen.
    GuildScreen* Open(int level, const char* rank, Document stored = {}) {
        // Rank and level are given both to the live player and to the stored record, so a check
        // gets the same answer from either copy.
        PlayerData& data = PlayAs(kOwn, "Aki", level);
        data.rank = rank;
        // These three are written over whatever the caller put in stored. A caller adds other
        // fields, such as token or guild, and passes level and rank as arguments.
        stored["name"] = "Aki";
        stored["level"] = level;
        stored["rank"] = rank;
        // Set replaces the whole record. This is what takes a player who joined or founded a guild
        // in one row out of it again for the next.
        EXPECT_TRUE(store->Set(std::string("users/") + kOwn, stored).ok());
        // A previous row may have left its guild id here. Clearing it before the click makes the
        // screen find the membership from the record just stored.
        GuildStatus::GuildId.clear();
        EXPECT_TRUE(hub->btnGuild->Click());
        // The screen is reached through a transition, and the tests press its buttons right after
        // this returns, so the transition has to be over first.
        EXPECT_TRUE(Until([&] { return !gameManager->canvasTransition->IsBusy(); }, 20));
        Settle();
        Frames(3);
        return navigation->guildScreen;
    }
    // Gives false both for a path without a button and for a button that does not take the click,
    // so a wrong path fails the caller's ASSERT instead of dereferencing null. Two frames run
    // before it returns, and callers that look at a panel straight afterwards count on them.
    bool Press(engine::GameObject* root, const std::string& path) {
        ui::Button* button = ButtonAt(root, path);
        const bool pressed = button && button->Click();
        Frames(2);
        return pressed;
    }
    // Commands hash passcodes on the store's thread: wait in real time.
    bool SeesNotice(const std::string& text) {
        // The whole popup text has to match, not a part of it. Another popup standing in the way
        // makes the wait run out, which is why many callers print Popup() on failure.
        return UntilReal([&] { return Popup() == text; }, 30);
    }
    // Waits for a popup, whatever its text, and presses its yes button. Where the wording matters
    // the caller has to compare Popup() before calling this.
    bool Yes() {
        if (!UntilReal([&] { return PopupShown(); }, 30)) return false;
        const bool pressed = PressYes();
        Frames(2);
        return pressed;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing
    // object records a failure on each call, so a polled path must exist from the first poll; an
    // object without a Text just reads as empty.
    std::string TextOf(engine::GameObject* root, const std::string& path) {
        engine::GameObject* o = root->FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        auto* text = o ? o->GetComponent<ui::Text>() : nullptr;
        return text ? text->text : std::string();
    }
    // Takes the fields by value, so the id and the default below do not show up in the caller's
    // document. A failed ASSERT leaves this function but not the test that called it.
    void SeedGuild(const std::string& id, Document fields) {
        fields["guild_id"] = id;
        // Fifteen seats unless the caller says otherwise. The joining test passes 2 to get a guild
        // that one more member fills.
        if (!docdb::FindField(fields, "max_members")) fields["max_members"] = 15;
        ASSERT_TRUE(store->Set("guilds/" + id, fields).ok());
    }

    MainHub* hub = nullptr;
};

// The rows stand on both sides of each limit: level 40 founds and 39 does not, Jounin founds and
// Chunin does not, a name of three letters is too short while Leaf passes, and 999 tokens are one
// short of the price of 1000.
TEST_F(GuildScreenTest, FoundingChecksTheFounderAndOpensTheMenuOnTheNewGuild) {
    const struct {
        const char* name;
        int level;
        const char* rank;
        int tokens;
        const char* guildName;
        std::string notice;
        bool founded;
    } cases[] = {
        {"a level 40 jounin", 40, "Jounin", 1500, "Leaf", "Leaf guild has been born!", true},
        {"a level 39 jounin", 39, "Jounin", 1500, "Leaf", guild_refusal::kFoundingRank, false},
        {"a level 40 chunin", 40, "Chunin", 1500, "Leaf", guild_refusal::kFoundingRank, false},
        {"a name of three", 40, "Jounin", 1500, "Lea", guild_refusal::kNameShort, false},
        {"999 tokens", 40, "Jounin", 999, "Pine", guild_refusal::kNoTokens, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->Delete("guilds/g_none").ok());
        GuildScreen* screen = Open(c.level, c.rank, {{"token", c.tokens}});
        ASSERT_NE(screen, nullptr);
        engine::GameObject* root = screen->gameObject();
        ASSERT_TRUE(Press(root, "Welcome/BtnCreate"));
        // A founder can be turned away before the edit form opens. Such a row ends here with its
        // notice, since there is no form to fill in.
        if (!Shown(screen->canvasEditGuildInfo)) {
            EXPECT_TRUE(SeesNotice(c.notice)) << Popup();
            DismissPopup();
            continue;
        }
        screen->canvasEditGuildInfo->guildName->SetText(c.guildName);
        ASSERT_TRUE(Press(root, "EditGuild/Window/BtnSubmit"));
        // The question comes up only if the form's input was accepted so far; otherwise the popup
        // is already the refusal, and the check below reads it. It is compared without waiting, so
        // it has to appear within the two frames Press runs.
        if (Popup() == "For 1000 tokens, create " + std::string(c.guildName) + " guild?") {
            ASSERT_TRUE(Yes());
        }
        EXPECT_TRUE(SeesNotice(c.notice)) << Popup();
        DismissPopup();
        Settle();
        Frames(3);
        // The price leaves the stored record only on success: 1500 becomes 500, while the refused
        // 999 stays 999.
        EXPECT_EQ(IntAt(std::string("users/") + kOwn, "token"), c.founded ? c.tokens - 1000 : c.tokens);
        EXPECT_EQ(Shown(screen->canvasGuildMenu), c.founded);
        if (c.founded) {
            // The menu fills in after its guild has been read, so the name is waited for. The
            // texts below are then read at once and must be filled no later than the name.
            EXPECT_TRUE(UntilReal([&] { return TextOf(root, "Menu/GuildName") == c.guildName; }, 10));
            EXPECT_EQ(TextOf(root, "Menu/Leader"), "Leader: Aki");
            EXPECT_EQ(TextOf(root, "Menu/Members"), "Members: 1/15");
            EXPECT_EQ(TextOf(root, "Menu/Announcement/Content"), GuildScreen::kNoAnnouncement);
        }
    }
}

// Twelve guilds make one full page of ten and a second of two, enough to see both arrow buttons
// shown and hidden.
TEST_F(GuildScreenTest, TheListPagesByTenAndSearchesById) {
    for (int i = 0; i < 12; ++i) {
        // The zero keeps the ids' text order the same as their number order, g_A09 before g_A10.
        // Unpadded, g_A10 would sort before g_A2 and the row numbers expected below would no
        // longer fit an order by id.
        const std::string id = std::string("g_A") + (i < 10 ? "0" : "") + std::to_string(i);
        // Guild 3 is the restricted one and guild 4 the private one, and the warfund equals the
        // number, so a row's texts tell which guild it shows.
        SeedGuild(id, {{"name", "Guild " + std::to_string(i)}, {"leader", "Ren"}, {"warfund", i},
                       {"members", List{"user_R"}}, {"is_restricted", i == 3}, {"is_private", i == 4}});
    }
    GuildScreen* screen = Open(20, "Chunin");
    ASSERT_NE(screen, nullptr);
    engine::GameObject* root = screen->gameObject();
    ASSERT_TRUE(Press(root, "Welcome/BtnGuildList"));
    CanvasGuildList* list = screen->canvasGuildList;
    ASSERT_TRUE(Until([&] { return list->Rows().size() == 10; }, 20));
    Frames(2);
    EXPECT_FALSE(list->btnPrev->gameObject()->activeSelf());
    EXPECT_TRUE(list->btnNext->gameObject()->activeSelf());
    // A restricted guild gets the red mark and hides its warfund. A private guild gets the padlock
    // and still shows its warfund.
    const struct {
        int row;
        const char* name;
        const char* warfund;
        bool padlock;
    } rows[] = {
        {0, "Guild 0", "Warfund: 0", false},
        {3, "<color=red>(R)</color> Guild 3", "Warfund: ?", false},
        {4, "Guild 4", "Warfund: 4", true},
    };
    for (const auto& r : rows) {
        GuildEntry* row = list->Rows()[r.row];
        EXPECT_EQ(row->guildName->text, r.name);
        EXPECT_EQ(row->warfund->text, r.warfund);
        EXPECT_EQ(row->members->text, "Members: 1/15");
        EXPECT_EQ(row->provisions->text, "???");
        EXPECT_EQ(row->padlock->activeSelf(), r.padlock);
    }
    // The second page holds 12 - 10 = 2 rows and is the last, so the next button goes and the
    // previous one appears.
    ASSERT_TRUE(Press(root, "GuildList/Window/BtnNext"));
    ASSERT_TRUE(Until([&] { return list->Rows().size() == 2; }, 20));
    Frames(2);
    EXPECT_EQ(list->curPage->text, "2");
    EXPECT_FALSE(list->btnNext->gameObject()->activeSelf());
    EXPECT_TRUE(list->btnPrev->gameObject()->activeSelf());
    ASSERT_TRUE(Press(root, "GuildList/Window/BtnPrev"));
    EXPECT_EQ(list->Rows().size(), 10u) << "an earlier page comes from the cache at once";

    // g_A11 belongs to the second page while the first is showing, so the search has to reach past
    // the rows on screen.
    list->tfSearch->SetText("g_A11");
    ASSERT_TRUE(Press(root, "GuildList/Window/BtnSearch"));
    ASSERT_TRUE(Until([&] { return list->Rows().size() == 1; }, 20));
    EXPECT_EQ(list->Rows()[0]->guildName->text, "Guild 11");
    list->tfSearch->SetText("g_Nowhere");
    ASSERT_TRUE(Press(root, "GuildList/Window/BtnSearch"));
    EXPECT_TRUE(SeesNotice(CanvasGuildList::kNotFound));
}

// Each row walks from the list to the details and presses join there. On the way the passcode
// prompt and the question may or may not appear, so both are handled when shown, and the notice
// decides whether the row went as expected.
TEST_F(GuildScreenTest, JoiningGoesThroughTheDetailsAndItsChecks) {
    const struct {
        const char* name;
        const char* rank;
        Document guild;
        // What the player types, with nullptr for a public guild. The stored code is 4821 in each
        // row, so "0000" is the wrong one.
        const char* passcode;
        std::string notice;
    } cases[] = {
        {"a chunin, a public guild", "Chunin", {{"members", List{"user_R"}}}, nullptr, "You have joined Oak guild"},
        {"a genin", "Genin", {{"members", List{"user_R"}}}, nullptr, guild_refusal::kJoinRank},
        // The last seat is taken while the details are open: the join's own check turns it away.
        {"a guild filled meanwhile", "Chunin", {{"members", List{"user_R"}}, {"max_members", 2}}, nullptr,
         "Guild is full. Please refresh the page."},
        {"a private guild, a wrong code", "Chunin", {{"members", List{"user_R"}}}, "0000", "Invalid passcode."},
        {"a private guild, its code", "Chunin", {{"members", List{"user_R"}}}, "4821", "You have joined Oak guild"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document guild = c.guild;
        guild["name"] = "Oak";
        guild["leader"] = "Ren";
        guild["is_private"] = c.passcode != nullptr;
        // Stores the guild anew, which drops the member and the log line that a successful row
        // before this one added.
        SeedGuild("g_Oak", guild);
        // The hash is kept under a path of its own, not in the guild document, and is stored for
        // public guilds too. Whether a code is needed therefore rests on is_private alone.
        ASSERT_TRUE(store->Set(GuildSecretPath("g_Oak"), {{GuildStore::kPasscodeHashField, PasswordHash::Create("4821", 1000)}}).ok());
        GuildScreen* screen = Open(20, c.rank);
        ASSERT_NE(screen, nullptr);
        engine::GameObject* root = screen->gameObject();
        ASSERT_TRUE(Press(root, "Welcome/BtnGuildList"));
        ASSERT_TRUE(Until([&] { return screen->canvasGuildList->Rows().size() == 1; }, 20));
        screen->canvasGuildList->Rows()[0]->CheckInfo();
        Frames(2);
        ASSERT_TRUE(Shown(screen->guildInfo));
        EXPECT_EQ(TextOf(root, "GuildInfo/Window/Id"), "ID: g_Oak");
        // Reads the local document, which did not receive SeedGuild's default of 15, so just the
        // row that names 2 seats matches. Its second member arrives after the details were opened
        // with one, which leaves the join to find 2 of 2 taken.
        if (docdb::FieldOrNull(guild, "max_members").ToInt32() == 2) {
            ASSERT_TRUE(store->Merge("guilds/g_Oak", {{"members", List{"user_R", "user_S"}}}).ok());
        }
        ASSERT_TRUE(Press(root, "GuildInfo/Window/BtnJoin"));
        if (c.passcode && Shown(screen->guildInfo->passcodePrompt)) {
            screen->guildInfo->tfPasscode->SetText(c.passcode);
            ASSERT_TRUE(Press(root, "GuildInfo/Window/PasscodePrompt/BtnSubmit"));
        }
        if (Popup() == "Join Oak?") {
            ASSERT_TRUE(Yes());
        }
        EXPECT_TRUE(SeesNotice(c.notice)) << Popup();
        // Success is read off the notice, so a change to its wording has to be made here and in
        // the table together.
        const bool joined = c.notice == "You have joined Oak guild";
        // The welcome notice is answered with its button instead of being dismissed, and the menu
        // is expected to be showing afterwards.
        if (joined) {
            ASSERT_TRUE(Yes());
        } else {
            DismissPopup();
        }
        Settle();
        Frames(3);
        // A record without the guild field reads as empty text, so a refused join passes whether
        // the field is absent or empty.
        EXPECT_EQ(docdb::FieldOrNull(Fields(std::string("users/") + kOwn), "guild").ToText(), joined ? "g_Oak" : "");
        EXPECT_EQ(Shown(screen->canvasGuildMenu), joined);
        if (joined) {
            EXPECT_TRUE(UntilReal([&] { return TextOf(root, "Menu/GuildName") == "Oak"; }, 10));
            // The menu's own writes (its bandits) may log after the join on a loaded machine.
            EXPECT_TRUE(UntilReal([&] {
                const docdb::Value lines = docdb::FieldOrNull(Fields("guilds/g_Oak"), "z_activities");
                // Looks through all lines, because the join's line need not be the last. While the
                // log is still missing if_list gives null, the lambda returns false and the wait
                // goes on.
                return lines.if_list() && std::any_of(lines.if_list()->begin(), lines.if_list()->end(), [](const docdb::Value& line) {
                           return line.ToText().find("joined the guild!") != std::string::npos;
                       });
            }, 10));
        }
    }
}

// The three positions separate the two rights: a co-leader may edit and announce, an elder may
// only announce, and an elite may do neither.
TEST_F(GuildScreenTest, TheMenuOffersEditingAndTheAnnouncementByPosition) {
    const struct {
        const char* name;
        GuildPosition position;
        // nullptr means no refusal: the form is expected to open and the edit to go through.
        const char* editNotice;
        const char* announceNotice;
    } cases[] = {
        {"an elder", GuildPosition::Elder, guild_refusal::kEditRight, "Announcement was successfully updated."},
        {"an elite", GuildPosition::Elite, guild_refusal::kEditRight, guild_refusal::kElderRight},
        {"a co-leader", GuildPosition::CoLeader, nullptr, "Announcement was successfully updated."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeedGuild("g_Oak", {{"name", "Oak"}, {"leader", "Ren"}, {"desc", "Old"}, {"members", List{"user_R", kOwn}}});
        // The position is stored as the enumerator's number. With a guild in the record the screen
        // goes to the menu, not the welcome page.
        GuildScreen* screen = Open(20, "Chunin", {{"guild", "g_Oak"}, {"guild_data", Map{{"position", static_cast<int>(c.position)}}}});
        ASSERT_NE(screen, nullptr);
        engine::GameObject* root = screen->gameObject();
        ASSERT_TRUE(Until([&] { return Shown(screen->canvasGuildMenu); }, 20));
        ASSERT_TRUE(Press(root, "Menu/BtnEdit"));
        if (c.editNotice) {
            EXPECT_TRUE(SeesNotice(c.editNotice));
            EXPECT_FALSE(Shown(screen->canvasEditGuildInfo));
            DismissPopup();
        } else {
            // The form loads the guild's description by itself. Waiting for "Old" puts the typed
            // "New" after that load, so the load cannot overwrite it.
            ASSERT_TRUE(UntilReal([&] { return screen->canvasEditGuildInfo->guildDesc->text() == "Old"; }, 10));
            EXPECT_FALSE(screen->canvasEditGuildInfo->guildName->interactable) << "the name stays as founded";
            screen->canvasEditGuildInfo->guildDesc->SetText("New");
            ASSERT_TRUE(Press(root, "EditGuild/Window/BtnSubmit"));
            ASSERT_TRUE(Yes());
            EXPECT_TRUE(SeesNotice("Update guild info success."));
            DismissPopup();
            // Read without waiting: the success notice has to come after the write has reached the
            // store.
            EXPECT_EQ(docdb::FieldOrNull(Fields("guilds/g_Oak"), "desc").ToText(), "New");
        }
        ASSERT_TRUE(Press(root, "Menu/BtnAnnounce"));
        if (Shown(screen->createGuildAnnouncement)) {
            screen->createGuildAnnouncement->content->SetText("Raid at dusk");
            ASSERT_TRUE(Press(root, "AnnouncementEditor/Window/BtnPost"));
            ASSERT_TRUE(Yes());
        }
        EXPECT_TRUE(SeesNotice(c.announceNotice)) << Popup();
        DismissPopup();
        // Compares by the enumerators' order, so Elite has to stay below Elder; otherwise its row
        // would wait for an announcement that was refused.
        if (c.position >= GuildPosition::Elder) {
            EXPECT_TRUE(UntilReal([&] { return TextOf(root, "Menu/Announcement/Content") == "Raid at dusk"; }, 10));
        }
    }
}

// Leaving has three outcomes: a member goes and the guild stays, a leader with other members is
// refused, and a leader alone takes the guild along.
TEST_F(GuildScreenTest, LeavingEmptiesTheRecordAndALoneLeadersGuildGoes) {
    const struct {
        const char* name;
        GuildPosition position;
        List members;
        std::string notice;
        bool left;
    } cases[] = {
        {"a member", GuildPosition::Member, List{"user_R", kOwn}, "You left Oak.", true},
        {"a leader with members", GuildPosition::Leader, List{kOwn, "user_R"},
         "You must kick all other members before you can leave your own guild.", false},
        {"a lone leader", GuildPosition::Leader, List{kOwn}, "You left Oak.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The leader's name stays "Ren" even in the leader rows. The position in the user's record
        // is what makes the player the leader here.
        SeedGuild("g_Oak", {{"name", "Oak"}, {"leader", "Ren"}, {"members", c.members}});
        GuildScreen* screen = Open(20, "Chunin", {{"guild", "g_Oak"}, {"guild_data", Map{{"position", static_cast<int>(c.position)}}}});
        ASSERT_NE(screen, nullptr);
        engine::GameObject* root = screen->gameObject();
        ASSERT_TRUE(Until([&] { return Shown(screen->canvasGuildMenu); }, 20));
        ASSERT_TRUE(UntilReal([&] { return GuildStatus::GuildName == "Oak"; }, 10));
        ASSERT_TRUE(Press(root, "Menu/BtnLeave"));
        // The question is asked in the refused row as well; the leader learns of the refusal only
        // after answering yes.
        ASSERT_TRUE(Yes());
        EXPECT_TRUE(SeesNotice(c.notice)) << Popup();
        DismissPopup();
        Settle();
        EXPECT_EQ(docdb::FieldOrNull(Fields(std::string("users/") + kOwn), "guild").ToText(), c.left ? "" : "g_Oak");
        // The guild document goes only in the last row. A member's leaving and a refused leader
        // both keep it.
        EXPECT_EQ(Missing("guilds/g_Oak"), c.left && c.position == GuildPosition::Leader);
        // The static id has to follow the record, empty after leaving and still g_Oak after the
        // refusal.
        EXPECT_EQ(GuildStatus::GuildId.empty(), c.left);
    }
}

}  // namespace
