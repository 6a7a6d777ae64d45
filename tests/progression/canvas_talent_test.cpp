// The talent screen: tree gates, skill details, upgrades with TP, TP offers and the delete.
#include <gtest/gtest.h>

#include "talent_screens_world.h"

using namespace testing_support;

namespace {

// Opens the talent screen on a held extreme talent and follows its skills through display,
// upgrade, TP purchase and deletion. The constructor holds Storm with Spark at 2 and Twin at 0
// before it toggles the screen, so each test starts from a tree already built. Upgrades pass
// through two stages, the upgrade prompt and then a yes or no question. The tests compare the
// store, the Talents() model and the labels, which must agree after a success and may differ when
// another session has written.
class CanvasTalentTest : public TalentScreensWorld {
public:
    CanvasTalentTest() {
        Hold(PlayerTalent::kExtremeField, "Storm", {{"Spark", 2}, {"Twin", 0}});
        screen = academy->talentScreen;
        screen->Toggle(true);
        Settle();
        Frames(2);
    }
    CanvasTalent* screen = nullptr;
};

TEST_F(CanvasTalentTest, TreeGatesFollowLevelRankAndHeldTalent) {
    Hold(PlayerTalent::kSecretFields[0], "Ember", {{"Flare", 0}});
    // The second secret field is filled too, so the refusal of set 2 below comes from level 55 and
    // rank Jounin, not from an empty field.
    ASSERT_TRUE(store->Merge(UserPath(), {{"talent_secret_2", docdb::Map{{"Ember", docdb::Map{{"Flare", 1}}}}}}).ok());
    // The merge changed only the store; this brings the running game's model in line with it.
    Talents()->SetFromUserDocument(UserDoc());
    Played()->level = 55;
    Played()->rank = "Jounin";
    DismissPopup();
    screen->SwitchTalentSet(1);
    Frames(2);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(screen->talentName->text, "Ember");
    ASSERT_NE(screen->Tree(), nullptr);
    screen->SwitchTalentSet(2);
    Frames(2);
    EXPECT_EQ(Popup(), "You don't have second secret talent");
    // The backslashes keep two question marks and the following angle bracket from being read as a
    // trigraph in older C++ modes. The text itself holds three plain question marks.
    EXPECT_EQ(screen->talentName->text, "<color=white>?\?\?</color>");
    EXPECT_EQ(screen->Tree(), nullptr);
}

TEST_F(CanvasTalentTest, SkillDetailsAndLevelLabels) {
    ASSERT_NE(screen->Tree(), nullptr);
    EXPECT_EQ(screen->Tree()->levelData[0].level->text, "2/10");
    screen->ShowSkillInfo("Spark");
    EXPECT_TRUE(screen->btnUpgrade->interactable);
    EXPECT_EQ(screen->previewTalentName->text, "<color=yellow>Spark</color>\nLevel: 2");
    screen->ShowSkillInfo("Twin");
    EXPECT_EQ(screen->previewTalentDesc->text, "INACTIVE");
    // Spark at 10 is at the top of its 10 levels. The details are shown again because the button's
    // state is set when they are.
    Hold(PlayerTalent::kExtremeField, "Storm", {{"Spark", 10}, {"Twin", 0}});
    screen->ShowSkillInfo("Spark");
    EXPECT_FALSE(screen->btnUpgrade->interactable);
}

TEST_F(CanvasTalentTest, AnUnmetPrerequisiteAsksNothingOfTheStore) {
    // Twin needs Spark at 3 and the fixture holds it at 2, so Upgrade ends in a message and the
    // prompt never opens.
    screen->ShowSkillInfo("Twin");
    DismissPopup();
    screen->Upgrade();
    Frames(2);
    EXPECT_EQ(Popup(), "Not possible.\n Required Spark Level: 3 ");
    EXPECT_FALSE(Shown(screen->upgradePrompt));
}

// TP exactly the price (level 3 costs 3 on the curve): the upgrade goes through and leaves 0.
TEST_F(CanvasTalentTest, UpgradeSpendsTheLastTpAndWritesBothTogether) {
    SetBalance("tp", 3);
    screen->ShowSkillInfo("Spark");
    screen->Upgrade();
    Settle();
    // The prompt appears some frames after the call, so its button text is read only once it is
    // shown.
    ASSERT_TRUE(Until([&] { return Shown(screen->upgradePrompt); }));
    EXPECT_EQ(screen->upgradePrompt->btnUpgradeText->text, "Upgrade (3) TP");
    // The prompt's own button does not finish the upgrade; it raises a second question, which
    // Answer(true) accepts.
    screen->upgradePrompt->Upgrade();
    ASSERT_TRUE(Until([&] { return Popup() == "Upgrade Spark to level 3?"; }));
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Spark has been upgraded to level 3"));
    EXPECT_EQ(Balance("tp"), 0);
    EXPECT_EQ(IntAt(UserPath(), "talent_extreme.Storm.Spark"), 3);
    // Writing Spark's level must leave the talent's other skills in place.
    EXPECT_EQ(IntAt(UserPath(), "talent_extreme.Storm.Twin"), 0);
    // The model and the open tree follow the store without the screen being opened again.
    EXPECT_EQ(Talents()->GetExtremeTalentSkillLevel("Spark"), 3);
    EXPECT_EQ(screen->Tree()->levelData[0].level->text, "3/10");
}

// A level raised meanwhile by another session is not paid for again.
TEST_F(CanvasTalentTest, ALevelRaisedElsewhereIsNotBoughtTwice) {
    SetBalance("tp", 100);
    screen->ShowSkillInfo("Spark");
    screen->Upgrade();
    Settle();
    ASSERT_TRUE(Until([&] { return Shown(screen->upgradePrompt); }));
    // Raised only after the prompt is open: the store now holds 3 while the game still believes 2,
    // so the upgrade to 3 would buy a level already held.
    ASSERT_TRUE(store->Merge(UserPath(), {{"talent_extreme", docdb::Map{{"Storm", docdb::Map{{"Spark", 3}}}}}}).ok());
    screen->upgradePrompt->Upgrade();
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Not possible."));
    EXPECT_EQ(Balance("tp"), 100);
    EXPECT_EQ(IntAt(UserPath(), "talent_extreme.Storm.Spark"), 3);
    // The refusal does not refresh the model, which keeps the 2 it had before.
    EXPECT_EQ(Talents()->GetExtremeTalentSkillLevel("Spark"), 2);
}

// The offer charges and grants what its button showed; a store offer that differs charges nothing.
TEST_F(CanvasTalentTest, TpOfferGrantsWhatWasShownOrNothing) {
    struct Case {
        int storedTp, storedCost;
        int tokensAfter, tpAfter;
        const char* notice;
    };
    // The button offers 100 TP for 50 tokens and the player starts with 200 tokens and 0 TP. The
    // first row matches the store and ends at 150 and 100. The others differ in one number each,
    // 90 TP or 60 tokens, and leave both balances alone.
    const Case cases[] = {
        {100, 50, 150, 100, "You got 100 TP!"},
        {90, 50, 200, 0, "This offer has changed. Please try again later."},
        {100, 60, 200, 0, "This offer has changed. Please try again later."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        DismissPopup();
        ASSERT_TRUE(store->Set("tp_shop/tp1", {{"tp", c.storedTp}, {"token_cost", c.storedCost}}).ok());
        SetBalance("token", 200);
        SetBalance("tp", 0);
        // The id carries the offer document's name and the two numbers shown, TP first and then
        // the cost. The question repeats those numbers even when the store holds others, so the
        // comparison shows up only after the answer.
        screen->PromptTpPurchase("tp1_100_50");
        ASSERT_TRUE(Until([&] { return Popup() == "Buy 100 TP for 50 tokens?"; }));
        ASSERT_TRUE(Answer(true));
        ASSERT_TRUE(NoticeIs(c.notice));
        EXPECT_EQ(Balance("token"), c.tokensAfter);
        EXPECT_EQ(Balance("tp"), c.tpAfter);
        // The loading cover has to be lifted on the refused offers as well as on the paid one.
        EXPECT_FALSE(LoadingShown());
    }
}

TEST_F(CanvasTalentTest, DeleteWithExactlyTheCost) {
    SetBalance("token", 500);
    screen->DeleteTalent();
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Extreme talent has been deleted"));
    EXPECT_EQ(Balance("token"), 0);
    // FieldOrNull lets the check hold whether the field was removed or set to null.
    EXPECT_TRUE(docdb::FieldOrNull(UserDoc(), "talent_extreme").is_null());
    EXPECT_FALSE(Talents()->HasActiveExtremeTalent());
    EXPECT_FALSE(Shown(screen));
}

}  // namespace
