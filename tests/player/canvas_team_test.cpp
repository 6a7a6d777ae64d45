// The team screen and the teammate preview, against user documents in the real store.
#include <gtest/gtest.h>

#include "player/canvas_team.h"
#include "player/teammate_preview.h"
#include "game_world.h"
#include "shell/confirmation_panel.h"
#include "services/rewarded_ads.h"
#include "progression/player_still.h"

using namespace testing_support;

namespace {

// Drives the team screen and its preview through their own methods and reads the outcome back from
// the widgets, the user document in the store and the local save. A test seeds the friends list
// and the teammates' documents first and then opens the screen, because the rows come from what
// that load reads. Loads are asynchronous, so tests settle or poll before they touch a row.
// Questions and notices share one popup, and it has to be answered before the next step can show
// its own.
constexpr const char* kFriendA = "user_FriendAAAAAA";
constexpr const char* kFriendB = "user_FriendBBBBBB";
constexpr const char* kStranger = "user_Stranger0001";

class TeamTest : public GameWorld {
protected:
    TeamTest() : GameWorld(kServices | kWallet) {
        Play();
        SeedUserDocument();
    }
    // The advert service is reached through static calls and outlives the fixture, so it is reset
    // here to keep one test's service and shown count out of the next.
    ~TeamTest() override { services::RewardedAdService::Reset(); }
    // Writes the teammate's own document and leaves the player's friends list alone, so a test can
    // have a user who exists but is not listed. The gear has no accessory id and one secret talent
    // is set, which the preview test relies on. A failed ASSERT leaves this helper, not the
    // calling test.
    void SeedFriend(const std::string& id, const std::string& name, int level, bool banned = false) {
        docdb::Document doc{{"name", name},
                            {"level", level},
                            {"element", "Water"},
                            {"rank", "Chunin"},
                            {"gear", docdb::Map{{"weapon_id", 3}, {"clothing_id", 2}, {"back_id", -1}, {"hair_id", 1},
                                                {"hair_color", "#112233FF"}}},
                            {"stats", docdb::Map{}},
                            {"jutsus", docdb::List{"water-1", "EMPTY", "LOCKED"}},
                            {"talent_secret_1", docdb::Map{{"Tide", 1}}},
                            {"is_banned", banned}};
        ASSERT_TRUE(store->Set("users/" + id, doc).ok());
    }
    // Writes straight to the store, past the screen's checks, so a list can hold ids that the
    // screen itself would refuse.
    void SetFriends(std::vector<std::string> ids, int max) {
        ASSERT_TRUE(store->Merge(UserPath(), {{"friends", docdb::List(ids.begin(), ids.end())}, {"friends_max", max}}).ok());
    }
    // Reads the stored list, not the rows. A field that is absent or not a list also comes back
    // empty, so an empty result alone does not prove that the list was created.
    std::vector<std::string> Friends() {
        docdb::Document doc = UserDoc();
        std::vector<std::string> out;
        if (const docdb::List* list = docdb::FieldOrNull(doc, "friends").if_list())
            for (const auto& v : *list) out.push_back(v.ToText());
        return out;
    }
    // Sets the pointer that TryAdd and Row use, so it has to run before either of them.
    CanvasTeam* Open() {
        screen = CanvasTeam::Create(nullptr);
        Settle();
        return screen;
    }
    void TryAdd(const std::string& id) {
        screen->tfUserId->SetText(id);
        screen->Add();
    }
    // Returns null while the row has not loaded, which tests poll on. Look the row up again after
    // a reload instead of keeping the pointer, since the reload replaces the rows.
    TeammateSlot* Row(const std::string& id) {
        for (TeammateSlot* row : screen->Rows())
            if (row->UserId() == id) return row;
        return nullptr;
    }
    CanvasTeam* screen = nullptr;
};

TEST_F(TeamTest, AFirstVisitCreatesTheListAndAMissingUserIsDropped) {
    Open();
    ASSERT_TRUE(Until([&] { return screen->friendsCount->text == "0/8"; }));
    // The limit is checked in the store too: the first visit has to write the default, not just
    // display it.
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "friends_max").ToInt32(), 8);
    EXPECT_TRUE(Friends().empty());
    // Closes the screen, so that the later Toggle opens it again and loads the list seeded in
    // between.
    screen->Toggle();
    SeedFriend(kFriendA, "Aoi", 50);
    // One id has a document, one is well formed but has none, and one contains a slash, which is
    // the path separator. The last two must leave the stored list as well as the rows.
    SetFriends({kFriendA, "user_GoneAway0001", "not/an id"}, 8);
    screen->Toggle();
    ASSERT_TRUE(Until([&] { return Friends().size() == 1u && screen->Rows().size() == 1u; }));
    // Gives late answers time to arrive, so the checks below would catch a row or write that came
    // after the first match.
    Settle();
    EXPECT_EQ(Friends(), (std::vector<std::string>{kFriendA}));
    ASSERT_EQ(screen->Rows().size(), 1u);
    EXPECT_EQ(screen->friendsCount->text, "1/8");
    EXPECT_EQ(screen->Rows()[0]->name->text, "Aoi");
    EXPECT_FALSE(LoadingShown());
}

TEST_F(TeamTest, AddChecksInOrder) {
    SeedFriend(kFriendA, "Aoi", 50);
    SeedFriend(kFriendB, "Ban", 50, true);
    // With a limit of one, the first successful add fills the list, and the last cases can test a
    // full team.
    SetFriends({}, 1);
    Open();
    struct Case {
        std::string id;
        std::string message;
    };
    // The cases share one list, so their order matters. Ids here have 17 characters; the two
    // invalid ones have 16 and 18. Once Aoi is added the list is full, yet a repeat and the
    // player's own id still get their own messages, so those checks come before the limit. The
    // stranger, first reported as not found, now meets the limit, so that check comes before the
    // lookup.
    const std::vector<Case> cases = {
        {kUserId, "You cannot add yourself."},
        {"user_Short000001", "Invalid character ID."},
        {"user_TooLong000001", "Invalid character ID."},
        {kStranger, "User not found. Double check the ID."},
        {kFriendB, "<color=red>ERROR</color>\nThe character you're trying to add has incomplete data.\nPlease ask "
                   "your friend to login and update his character"},
        {kFriendA, "Aoi has been listed as your teammate!"},
        {kFriendA, std::string("(") + kFriendA + ")\nis already listed as your teammate."},
        {kUserId, "You cannot add yourself."},
        {kStranger, "You have reached the maximum number of allowed teammates."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TryAdd(c.id);
        EXPECT_TRUE(NoticeIs(c.message)) << Popup();
        EXPECT_FALSE(LoadingShown());
        ASSERT_TRUE(Answer(true));
    }
    EXPECT_EQ(Friends(), (std::vector<std::string>{kFriendA}));
}

TEST_F(TeamTest, BuyingSlotsUpToTwentyFour) {
    SetFriends({}, 8);
    SetBalance("token", 900);
    Open();
    screen->AddMoreSlots();
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Friend limit increased to 12."));
    EXPECT_EQ(screen->friendsCount->text, "0/12");
    // Four more slots cost 400 tokens: 900 - 400 = 500.
    EXPECT_EQ(Balance("token"), 500);
    ASSERT_TRUE(Answer(true));
    // The stored limit changes while the screen stays open and last showed 0/12, so the refusal
    // has to come from the stored value.
    SetFriends({}, 24);
    screen->AddMoreSlots();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Unable to further increase team slot.\nLimit: 24 slots."));
    EXPECT_EQ(Balance("token"), 500);
}

TEST_F(TeamTest, TheBirdPaysOnlyForAUsablePlayer) {
    // Both seeded players have the right level, but one is already listed and the other is banned,
    // so the first search finds nobody and must not charge.
    SeedFriend(kFriendA, "Aoi", 57);
    SeedFriend(kFriendB, "Ban", 57, true);
    SetFriends({kFriendA}, 8);
    SetBalance("gold", 6000);
    Open();
    screen->SearchPlayer();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Unable to search players with the same level as yours."));
    EXPECT_EQ(Balance("gold"), 6000);
    ASSERT_TRUE(Answer(true));

    SeedFriend(kStranger, "Sora", 57);
    screen->SearchPlayer();
    ASSERT_TRUE(Answer(true));
    Settle();
    ASSERT_TRUE(Until([&] { return screen->searchResult->gameObject()->activeSelf(); }));
    EXPECT_EQ(screen->searchResult->playerName->text, "Name: Sora");
    EXPECT_EQ(screen->searchResult->playerId->text, kStranger);
    // A successful search costs 5000, so 6000 becomes 1000, and that is too little for the next
    // one.
    EXPECT_EQ(Balance("gold"), 1000);
    EXPECT_FALSE(LoadingShown());
    screen->SearchPlayer();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Not enough gold."));
}

TEST_F(TeamTest, PreviewShowsTheTeammateAndRecruitsByTheRules) {
    // Level 59 is accepted below and 60 refused. With the rule of at most 2 levels above, that
    // puts the player at 57 and tests both sides of the limit.
    SeedFriend(kFriendA, "Aoi", 59);
    SeedFriend(kFriendB, "Ban", 60);
    SetFriends({kFriendA, kFriendB}, 8);
    saves->data->recruits.clear();
    saves->data->recruited.clear();
    Open();
    ASSERT_TRUE(Until([&] { return screen->Rows().size() == 2u; }));

    Row(kFriendB)->Preview();
    TeammatePreview* preview = screen->teammatePreview;
    ASSERT_TRUE(preview->gameObject()->activeSelf());
    EXPECT_EQ(preview->friendName->text, "Ban");
    EXPECT_EQ(preview->Still()->GetAccId(), -1) << "no accessory_id means none";
    EXPECT_FALSE(preview->friendExtremeTalent->gameObject()->activeSelf());
    EXPECT_TRUE(preview->friendSecretTalent1->gameObject()->activeSelf());
    // Places 1 and 2 hold EMPTY and LOCKED, and place 3 lies past the end of the seeded list; all
    // three are dimmed alike.
    for (int i : {1, 2, 3}) EXPECT_FLOAT_EQ(preview->jutsuContainer->child(i)->GetComponent<ui::Image>()->color.a, 0.3f);
    preview->Recruit();
    EXPECT_TRUE(NoticeIs("You can't recruit a character who's more than 2 levels above you."));
    ASSERT_TRUE(Answer(true));
    // The borrowed close button closes the preview, then the screen again.
    ASSERT_TRUE(screen->btnClose->Click());
    EXPECT_FALSE(preview->gameObject()->activeSelf());
    EXPECT_TRUE(screen->gameObject()->activeSelf());

    Row(kFriendA)->Preview();
    preview->Recruit();
    ASSERT_TRUE(Until([&] { return PopupShown(); }));
    EXPECT_EQ(Popup(), "Recruit Aoi?\nTeammate will be unavailable for a day.");
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Aoi is now on your team."));
    EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Success) << "a recruit looks done";
    // A recruit goes into two lists: the current team, and the teammates who must rest.
    EXPECT_EQ(saves->data->recruits, (std::vector<std::string>{kFriendA}));
    EXPECT_EQ(saves->data->recruited, (std::vector<std::string>{kFriendA}));
    ASSERT_TRUE(Answer(true));
    // The notice's button reloads the list: the own document first, then each teammate's.
    ASSERT_TRUE(Until([&] { return Row(kFriendA) != nullptr && Row(kFriendB) != nullptr; }));
    EXPECT_FALSE(preview->gameObject()->activeSelf());
    EXPECT_TRUE(Row(kFriendA)->checkmark->activeSelf());
    EXPECT_TRUE(Row(kFriendA)->Resting());

    // Two other recruits fill the team. The document passed by hand gives level 57, which keeps
    // the level rule out of the way, so the refusal can only be about the full team.
    saves->data->recruits = {"user_Other0000001", "user_Other0000002"};
    Row(kFriendB)->OnClick(docdb::Document{{"user_id", kFriendB}, {"name", "Ban"}, {"level", 57}});
    preview->Recruit();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Your team is full."));
    EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Error) << "a refusal looks like one";
}

TEST_F(TeamTest, ReopeningWhileTheListLoadsLeavesOnlyTheNewRows) {
    SeedFriend(kFriendA, "Aoi", 50);
    SetFriends({kFriendA}, 8);
    Open();
    // Set after the first load has begun, so a resting row shows that it was built from the newer
    // state.
    saves->data->recruited = {kFriendA};
    screen->Toggle();
    screen->Toggle();
    Settle();
    ASSERT_TRUE(Until([&] { return Row(kFriendA) != nullptr; }));
    // A second wait gives a late answer from the first load the chance to add a duplicate row.
    Settle();
    ASSERT_EQ(screen->Rows().size(), 1u) << "the first load's answers were dropped";
    EXPECT_TRUE(Row(kFriendA)->Resting());
}

TEST_F(TeamTest, RemoveAndRestResets) {
    SeedFriend(kFriendA, "Aoi", 50);
    SetFriends({kFriendA}, 8);
    saves->data->recruited = {kFriendA};
    // Nine resets used leave one, so the daily limit is 10.
    saves->data->adWatchCountForTeammateReset = 9;
    Open();
    ASSERT_TRUE(Until([&] { return Row(kFriendA) != nullptr; }));
    EXPECT_EQ(screen->adLimit->text, "1");
    // The game's own advert service plays it: headless it completes at once.
    services::RewardedAdService::Reset();
    // Taken after the reset, because the service installed before it may be gone. The cast to a
    // reference throws if another kind of service is installed.
    auto& adverts = dynamic_cast<services::LocalRewardedAds&>(services::RewardedAdService::Installed());
    Row(kFriendA)->Preview();
    EXPECT_TRUE(NoticeIs("Teammate unavailable."));
    // The first answer is for the notice, the second for the popup that follows it; the reset
    // comes after both.
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Teammate can be recruited again."));
    EXPECT_TRUE(saves->data->recruited.empty());
    EXPECT_EQ(saves->data->adWatchCountForTeammateReset, 10);
    EXPECT_EQ(adverts.shown(), 1);
    ASSERT_TRUE(Answer(true));
    Settle();
    EXPECT_EQ(screen->adLimit->text, "0");

    // The teammate rests again, but with 10 of 10 resets used the same two answers must end in a
    // refusal and play no second advert.
    saves->data->recruited = {kFriendA};
    screen->Toggle();
    screen->Toggle();
    // Reopening reloads the list; rows of a load still in flight would be replaced.
    Settle();
    ASSERT_TRUE(Until([&] { return Row(kFriendA) != nullptr; }));
    Row(kFriendA)->Preview();
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("You have used all your reset today."));
    EXPECT_EQ(adverts.shown(), 1);
    ASSERT_TRUE(Answer(true));

    // A resting teammate's row leads to the reset notice, so the rest is cleared to reach the
    // preview and its Remove.
    saves->data->recruited.clear();
    screen->Toggle();
    screen->Toggle();
    // Reopening reloads the list; rows of a load still in flight would be replaced.
    Settle();
    ASSERT_TRUE(Until([&] { return Row(kFriendA) != nullptr; }));
    Row(kFriendA)->Preview();
    screen->teammatePreview->Remove();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Teammate removed"));
    EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Success) << "a removal looks done";
    EXPECT_TRUE(Friends().empty());
    EXPECT_TRUE(screen->Rows().empty());
    ASSERT_TRUE(Answer(true));
    EXPECT_FALSE(screen->teammatePreview->gameObject()->activeSelf());
    EXPECT_FALSE(LoadingShown());
}

}  // namespace
