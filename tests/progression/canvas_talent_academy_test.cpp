// The talent academy: its previews, the purchase gates and where a bought talent goes.
#include <gtest/gtest.h>

#include "data/catalogue_loader.h"
#include "layout_check.h"
#include "shell/confirmation_panel.h"
#include "talent_screens_world.h"

using namespace testing_support;

namespace {

// Drives the academy screen from preview through purchase and checks the popup, the balances and
// the stored user document. ShowTalentInfo has to come before BuyTalent, which takes no name and
// acts on the talent previewed last. A purchase that passes the gates asks a question, and only
// Answer(true) lets the write go on. State lives in two places, the store's document and the
// Talents() model of the running game, and the tests change one without the other to tell the
// early gates from the refusal made by the write.
class TalentAcademyTest : public TalentScreensWorld {};

TEST_F(TalentAcademyTest, PreviewShowsThePriceInItsCurrencyAndEverySkillAtTen) {
    academy->ShowTalentInfo("Ember");
    EXPECT_TRUE(Shown(academy->btnGoldBuy));
    EXPECT_FALSE(Shown(academy->btnTokenBuy));
    // The preview groups the thousands, while the purchase question prints the same price as plain
    // 25000.
    EXPECT_EQ(academy->goldCost->text, "25,000");
    ASSERT_NE(academy->treeWidget, nullptr);
    EXPECT_EQ(academy->treeWidget->levelData[0].level->text, "10/10");
    // Opening a skill's details replaces the talent's own preview, so the buy button shown above
    // has to go.
    academy->ShowTalentSkillInfo("Flare");
    EXPECT_FALSE(Shown(academy->btnGoldBuy));
}

TEST_F(TalentAcademyTest, PurchaseGates) {
    struct Case {
        const char* what;
        int level;
        const char* rank;
        int secretsHeld;
        bool extremeHeld;
        const char* talent;
        const char* message;
    };
    // Each row meets the other requirements so that its message names the gate under test. The
    // last two differ by one level: at 40 the held talent refuses, at 39 the level message wins,
    // so the level is checked before the held talent.
    const Case cases[] = {
        {"second secret needs special jounin", 60, "Jounin", 1, false, "Ember",
         "You're not yet eligible to learn this Secret Talent.\nRank Required: Special Jounin"},
        {"third secret needs level 90", 89, "NinjaTutor", 2, false, "Ember",
         "Level requirement not met.\nLevel Required: 90"},
        {"third secret needs ninja tutor", 90, "SpecialJounin", 2, false, "Ember",
         "You're not yet eligible to learn this Secret Talent.\nRank Required: Ninja Tutor"},
        {"all slots filled", 90, "NinjaTutor", 3, false, "Ember", "All your secret talent slots are filled."},
        {"extreme held", 40, "Jounin", 0, true, "Storm", "You already have an active talent."},
        {"extreme level first", 39, "Jounin", 0, true, "Storm", "Level requirement not met.\nLevel Required: 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One world serves all the rows, so a message left from the row before could otherwise
        // pass for this row's.
        DismissPopup();
        // Slots from secretsHeld upward are cleared as well. Without that the two extreme rows
        // would still carry the three secrets of the row before them.
        for (int slot = 0; slot < kSecretTalentSlots; ++slot) {
            // Other secret talents than the one bought, so only the count gates.
            Talents()->SetSecretTalent(slot, slot < c.secretsHeld ? std::optional<TalentData>(TalentData{
                                                                        {"Other" + std::to_string(slot), docdb::Map{}}})
                                                                  : std::nullopt);
        }
        Talents()->SetExtremeTalent(c.extremeHeld ? std::optional<TalentData>(TalentData{{"Storm", docdb::Map{}}})
                                                  : std::nullopt);
        Played()->level = c.level;
        Played()->rank = c.rank;
        // Taken after the setup and before the purchase. Comparing the whole document catches a
        // charge as well as a stored talent.
        const docdb::Document before = UserDoc();
        academy->ShowTalentInfo(c.talent);
        academy->BuyTalent();
        Frames(2);
        EXPECT_EQ(Popup(), c.message);
        EXPECT_EQ(UserDoc(), before);
    }
}

TEST_F(TalentAcademyTest, SecretTalentGoesToTheFirstEmptySlotWithEverySkillAtZero) {
    // The second slot is taken and the first is free, so the purchase must land in slot 0, whose
    // stored field is talent_secret_1: slots count from 0, fields from 1.
    Hold(PlayerTalent::kSecretFields[1], "Other", {});
    Talents()->SetSecretTalent(1, TalentData{{"Other", docdb::Map{}}});
    // Exactly the price, so a balance equal to the cost must be enough, and 25000 - 25000 leaves
    // 0.
    SetBalance("gold", 25000);
    academy->ShowTalentInfo("Ember");
    academy->BuyTalent();
    ASSERT_TRUE(Until([&] { return Popup() == "Buy Ember for 25000 gold?"; }));
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("You learned Ember!"));
    EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Success) << "a talent learned looks done";
    EXPECT_EQ(Balance("gold"), 0);
    EXPECT_EQ(IntAt(UserPath(), "talent_secret_1.Ember.Flare"), 0);
    EXPECT_TRUE(Talents()->HasSecretTalent(0));
    // The success notice is confirmed first; the tutorial is expected after it.
    EXPECT_TRUE(PressYes());
    Frames(2);
    EXPECT_TRUE(Shown(academy->tutorial));
}

// A talent stored meanwhile by another session is never overwritten and costs nothing.
TEST_F(TalentAcademyTest, ASlotFilledMeanwhileIsRefusedByTheWrite) {
    SetBalance("token", 300);
    academy->ShowTalentInfo("Storm");
    academy->BuyTalent();
    // The question being open shows that the early gates found no extreme talent. The merge that
    // follows falls between question and answer, so only the write can notice it.
    ASSERT_TRUE(Until([&] { return PopupShown(); }));
    ASSERT_TRUE(store->Merge(UserPath(), {{"talent_extreme", docdb::Map{{"Storm", docdb::Map{{"Spark", 4}}}}}}).ok());
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("You already have an active talent."));
    EXPECT_EQ(Balance("token"), 300);
    // The other session's level 4 has to survive; a purchase that went through would have stored
    // the skill at 0.
    EXPECT_EQ(IntAt(UserPath(), "talent_extreme.Storm.Spark"), 4);
}

// The catalogue's talents in the academy: each skill of the tree reads whole beside the open
// detail panel, none cut by it or by its own button.
TEST_F(TalentAcademyTest, TheCataloguesSkillTreesReadBesideTheDetailPanel) {
    CatalogueLoader::Install(CatalogueLoader::LoadSync());
    std::vector<std::string> faults;
    int talents = 0;
    for (const Talent& talent : manager->talents) {
        SCOPED_TRACE(talent.name);
        academy->ShowTalentInfo(talent.name);
        Frames(1);
        ASSERT_NE(academy->treeWidget, nullptr);
        ASSERT_TRUE(Shown(academy->talentInfo));
        ++talents;
        // The tree is measured twice: here by itself, then as part of the whole body, where the
        // detail panel can cover it. From the second pass only faults inside the tree are kept.
        for (const std::string& fault : TextFaults(academy->skillTree)) faults.push_back(fault);
        for (const std::string& fault : TextFaults(academy->body, {.fits = true, .coveredByPictures = true, .overIcons = false})) {
            if (fault.find("/SkillTree/") != std::string::npos) faults.push_back(fault);
        }
    }
    // Keeps the test from passing on an empty or nearly empty talent list, for which the loop
    // would find no faults.
    EXPECT_GE(talents, 4);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
