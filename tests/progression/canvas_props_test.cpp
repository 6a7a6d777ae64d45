// The props screen: owned name colours and callouts, marking, saving and removing.
#include <gtest/gtest.h>

#include "content/template.h"
#include "data/resource_manager.h"
#include "game_world.h"
#include "progression/callout_slot.h"
#include "progression/canvas_props.h"
#include "progression/name_color_slot.h"

using namespace testing_support;

namespace {

// Fixture for the props screen tests, where a player picks a name colour and a callout line. A
// test puts the owned colours and callouts into the user document with Owns, opens the screen,
// taps swatches or lines, then saves or removes. The checks compare the slots' marks, the stored
// document and the game manager's copy of the choice. Owns must come before Open, because the
// screen builds its slots from the document as it opens.
class PropsTest : public GameWorld {
protected:
    // The document stores callouts as indices into this list, so 0 to 2 are the valid ones here.
    PropsTest() : GameWorld(kServices | kWallet) {
        auto* resources = engine::GameObject::Create("Resources")->AddComponent<ResourceManager>();
        resources->callouts = {"Here I come!", "Not bad!", "Take this!"};
        Play();
        SeedUserDocument();
    }
    // Merges into the seeded document, so fields not named are kept. A failed ASSERT leaves this
    // helper only, not the test.
    void Owns(docdb::Document fields) { ASSERT_TRUE(store->Merge(UserPath(), std::move(fields)).ok()); }
    CanvasProps* Open() {
        props = content::InstantiateAs<CanvasProps>(CanvasProps::kTemplate, nullptr, &CanvasProps::RegisterTemplate);
        props->Toggle();
        Settle();
        Frames(2);
        return props;
    }
    // One flag for each swatch in screen order; the built-in white swatch comes first, then the
    // owned colours.
    std::vector<bool> Marks() {
        std::vector<bool> marks;
        for (NameColorSlot* s : props->Swatches()) marks.push_back(s->Checked());
        return marks;
    }
    std::vector<bool> LineMarks() {
        std::vector<bool> marks;
        for (CalloutSlot* s : props->Lines()) marks.push_back(s->Checked());
        return marks;
    }
    bool SaveShown() { return props->btnSave->gameObject()->activeSelf(); }
    bool RemoveShown() { return props->btnRemoveCallout->gameObject()->activeSelf(); }

    CanvasProps* props = nullptr;
};

}  // namespace

TEST_F(PropsTest, WithoutAnActiveColourTheWhiteSwatchIsMarked) {
    Owns({{"name_colors", docdb::List{"#FF0000", "not a colour"}}});
    Open();
    // The white swatch plus the two listed texts. It is an ASSERT because the next checks index
    // into the list.
    ASSERT_EQ(props->Swatches().size(), 3u);
    // The leading "#" of the stored colour is dropped.
    EXPECT_EQ(props->Swatches()[1]->GetColor(), "FF0000");
    // An unparsable text leaves its swatch white, so it is marked with the white one.
    EXPECT_EQ(props->Swatches()[2]->GetColor(), "FFFFFF");
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(props->Lines().empty());
    EXPECT_FALSE(RemoveShown());
    EXPECT_FALSE(LoadingShown());
}

TEST_F(PropsTest, AListedWhiteGivesTwoMarkedSwatchesAndTheLastIsActive) {
    Owns({{"name_colors", docdb::List{"#FFFFFF"}}, {"name_color_active", "FFFFFF"}});
    Open();
    EXPECT_EQ(Marks(), (std::vector<bool>{true, true}));
    // Both swatches match FFFFFF; the active one is the listed white at index 1, not the built-in
    // one at index 0.
    EXPECT_EQ(props->activeNameColorSlot, props->Swatches()[1]);
}

TEST_F(PropsTest, TappingTheMarkedSwatchDoesNothingButTheMarkedLineOffersSave) {
    Owns({{"name_colors", docdb::List{"#00FF00"}}, {"callouts", docdb::List{0, 2, 7}}, {"callout", 2}});
    Open();
    // Index 7 names no callout text and is not offered.
    ASSERT_EQ(props->Lines().size(), 2u);
    EXPECT_EQ(props->Lines()[1]->callout->text, "\"Take this!\"");
    EXPECT_EQ(LineMarks(), (std::vector<bool>{false, true}));
    EXPECT_TRUE(RemoveShown());
    // With no active colour stored, white is already marked, so this tap changes nothing and Save
    // stays hidden.
    props->Swatches()[0]->Click();
    EXPECT_FALSE(SaveShown());
    // This line is already marked too, yet tapping it does bring up Save.
    props->Lines()[1]->Click();
    EXPECT_TRUE(SaveShown());
    props->Swatches()[1]->Click();
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true}));
}

TEST_F(PropsTest, SaveWritesTheChoiceAndOnlyThenTellsTheGame) {
    Owns({{"name_colors", docdb::List{"#00FF00"}}});
    Open();
    props->Swatches()[1]->Click();
    props->Save();
    EXPECT_TRUE(NoticeIs(CanvasProps::kSaved));
    // Saved without the "#", unlike the entries in the owned list.
    EXPECT_EQ(UserDoc().at("name_color_active"), docdb::Value("00FF00"));
    EXPECT_EQ(UserDoc().count("callout"), 0u) << "no callout line: the field is left alone";
    EXPECT_EQ(gameManager->nameColor, "00FF00");
    // -1 stands for no callout.
    EXPECT_EQ(gameManager->playerCallout, -1);
    EXPECT_FALSE(SaveShown());
    EXPECT_FALSE(LoadingShown());
}

TEST_F(PropsTest, AFailedSaveLeavesTheGameAndTheDocumentAsTheyWere) {
    Owns({{"name_colors", docdb::List{"#00FF00"}}, {"callouts", docdb::List{1}}});
    Open();
    props->Swatches()[1]->Click();
    props->Lines()[0]->Click();
    // Owns also writes with a merge, so the failure is set up after it; otherwise the setup would
    // use it up.
    store->InjectFailure(FailNext(docdb::kOpMerge, UserPath()));
    props->Save();
    ASSERT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
    EXPECT_EQ(UserDoc().count("name_color_active"), 0u);
    EXPECT_EQ(UserDoc().count("callout"), 0u);
    EXPECT_EQ(gameManager->nameColor, "");
    EXPECT_EQ(gameManager->playerCallout, -1);
}

TEST_F(PropsTest, RemovingTheCalloutDeletesTheFieldAndReopensWithNoLineMarked) {
    Owns({{"callouts", docdb::List{0, 1}}, {"callout", 1}});
    // Starts at 1 so that the -1 checked later proves the removal reached the game.
    gameManager->playerCallout = 1;
    Open();
    props->RemoveActiveCallout();
    EXPECT_TRUE(NoticeIs(CanvasProps::kRemoveQuestion));
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs(CanvasProps::kRemoved));
    // The field is deleted outright, not set to -1.
    EXPECT_EQ(UserDoc().count("callout"), 0u);
    EXPECT_EQ(gameManager->playerCallout, -1);
    Settle();
    Frames(2);
    EXPECT_EQ(LineMarks(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(RemoveShown());
    // Reopening rebuilds the slots, so a leftover from the first opening would make this 2.
    EXPECT_EQ(props->Swatches().size(), 1u) << "the old swatches are gone";
}

TEST_F(PropsTest, ClosingDestroysTheSlots) {
    Owns({{"callouts", docdb::List{0}}});
    Open();
    // Brings up Save, so the last check shows that closing hides it again.
    props->Lines()[0]->Click();
    props->Hide();
    // Time and frames pass before the checks, so they look at the finished close and not at the
    // moment Hide returns.
    Advance(1);
    Frames(2);
    EXPECT_FALSE(Shown(props));
    EXPECT_TRUE(props->Lines().empty());
    EXPECT_FALSE(SaveShown());
}
