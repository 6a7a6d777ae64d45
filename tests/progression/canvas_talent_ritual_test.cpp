// The talent ritual: the TP a talent cost, its reset and its removal with their refunds.
#include <gtest/gtest.h>

#include "talent_screens_world.h"

using namespace testing_support;

namespace {

// Checks what the ritual gives back for a talent: first the static sum over stored levels, then
// the reset and the removal that pay from it. The ritual belongs to the academy of the shared
// world and uses the same store, balances and popups. Hold sets the levels, Open or LoadTalentData
// reads them, a Prompt call asks, and Answer(true) carries the change out.
class TalentRitualTest : public TalentScreensWorld {
public:
    TalentRitualTest() { ritual = academy->talentRitual; }
    CanvasTalentRitual* ritual = nullptr;
};

TEST(TalentRitualTotals, SumTheCostOfEveryLevelHeld) {
    // Entry 0 is the price of level 1. Spark at 3 costs 10 + 20 + 30 = 60 and Twin at 1 costs 10,
    // together 70.
    const std::vector<int> costs = {10, 20, 30};
    const docdb::Document doc{{"talent_extreme", docdb::Map{{"Storm", docdb::Map{{"Spark", 3}, {"Twin", 1}}}}},
                              {"talent_secret_2", docdb::Map{{"Ember", docdb::Map{{"Flare", 0}}}}}};
    EXPECT_EQ(CanvasTalentRitual::TotalTpSpent(doc, "talent_extreme", "Storm", costs), 70);
    EXPECT_EQ(CanvasTalentRitual::TotalTpSpent(doc, "talent_secret_2", "Ember", costs), 0);
    // Ember is held in another field, so under talent_extreme it counts as nothing spent.
    EXPECT_EQ(CanvasTalentRitual::TotalTpSpent(doc, "talent_extreme", "Ember", costs), 0);
    EXPECT_EQ(CanvasTalentRitual::TalentField(1), "talent_secret_2");
    // An index beyond the secret slots falls back to the extreme field.
    EXPECT_EQ(CanvasTalentRitual::TalentField(7), "talent_extreme");
}

TEST_F(TalentRitualTest, ChuninCannotOpen) {
    Played()->rank = "Chunin";
    ritual->Open();
    Frames(2);
    EXPECT_EQ(Popup(), "You must be at-least Jonin rank to access this facility.");
    EXPECT_FALSE(Shown(ritual));
}

// Levels 3 and 1 on the curve 1, 2, 3 cost 6 + 1 = 7 TP: the reset gives 7 back, the removal 3.
TEST_F(TalentRitualTest, ResetAndRemovalRefundFromTheStoredLevels) {
    Hold(PlayerTalent::kExtremeField, "Storm", {{"Spark", 3}, {"Twin", 1}});
    // Enough for both steps and no more: the reset takes 500 and the removal the remaining 1000.
    SetBalance("token", 1500);
    SetBalance("tp", 5);
    ritual->Open();
    Settle();
    ASSERT_TRUE(Until([&] { return ritual->spentTp->text == "7"; }));
    EXPECT_EQ(ritual->unspentTp->text, "5");
    ritual->PromptReset();
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Your talent skill levels for Storm have been reset to 0. You got 7 TP back."));
    EXPECT_EQ(Balance("token"), 1000);
    EXPECT_EQ(Balance("tp"), 12);
    EXPECT_EQ(IntAt(UserPath(), "talent_extreme.Storm.Spark"), 0);
    EXPECT_EQ(Talents()->GetExtremeTalentSkillLevel("Spark"), 0);
    ASSERT_TRUE(Until([&] { return ritual->spentTp->text == "0"; }));
    // With every level at 0 there is nothing left to reset, yet the talent can still be removed.
    EXPECT_FALSE(ritual->btnReset->interactable);
    EXPECT_TRUE(ritual->btnRemove->interactable);

    DismissPopup();
    // The reset left the levels at 0, so they are set again to give the removal something to
    // refund.
    Hold(PlayerTalent::kExtremeField, "Storm", {{"Spark", 3}, {"Twin", 1}});
    ritual->LoadTalentData(-1);
    Settle();
    ritual->PromptRemoveTalent();
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Your talent has been removed. You got 3 TP back."));
    EXPECT_EQ(Balance("token"), 0);
    // The removal returns half of the 7 TP rounded down, 3, on top of the 12 left by the reset.
    EXPECT_EQ(Balance("tp"), 15);
    EXPECT_TRUE(docdb::FieldOrNull(UserDoc(), "talent_extreme").is_null());
    EXPECT_FALSE(Talents()->HasActiveExtremeTalent());
}

}  // namespace
