// The building panels' base: open and close by toggle, the slide in and out, the funds bar.
#include <gtest/gtest.h>

#include "content/template.h"
#include "game_world.h"
#include "ui/rect_transform.h"
#include "world/canvas_village_interior.h"

using namespace testing_support;

namespace {

// An interior that counts what its hooks saw, as the ones that add switch-on work do.
class CountingInterior : public CanvasVillageInterior {
public:
    int enabled = 0;
    int disabled = 0;
    // Counted apart from enabled, because the hook runs when the slide in has ended and not at the
    // switch-on.
    int hooked = 0;
    void _OnEnable() override { ++hooked; }

protected:
    void OnEnable() override {
        // The base's own switch-on work must still run, since this override replaces it; the count
        // comes after.
        CanvasVillageInterior::OnEnable();
        ++enabled;
    }
    void OnDisable() override { ++disabled; }
};

// Registers a template around the counting interior and instantiates it, so a test begins with a
// built but closed panel and drives it by Toggle(), Hide() and the close button while the clock is
// advanced by hand.
class VillageInteriorTest : public GameWorld {
protected:
    VillageInteriorTest() : GameWorld(kWallet) {
        content::Templates::Register("TestInterior", [](engine::GameObject& root) {
            CanvasVillageInterior::Build<CountingInterior>(root, "Test Hall");
        });
        interior = content::Instantiate("TestInterior", nullptr)->GetComponent<CountingInterior>();
    }
    // The panel stands in place at 0 and waits off to the right at kSlideDistance, so this one
    // number tells how far a slide has come.
    float X() const { return interior->GetComponent<ui::RectTransform>()->position.x; }

    CountingInterior* interior = nullptr;
};

TEST_F(VillageInteriorTest, BuiltClosedWithItsFrameAndBothSlides) {
    ASSERT_NE(interior, nullptr);
    EXPECT_FALSE(interior->gameObject()->activeSelf());
    EXPECT_FALSE(interior->IsOpen());
    EXPECT_EQ(interior->title->text, "Test Hall");
    ASSERT_NE(interior->animator, nullptr);
    EXPECT_TRUE(interior->animator->HasState(CanvasVillageInterior::kSlideIn));
    EXPECT_TRUE(interior->animator->HasState(CanvasVillageInterior::kSlideOut));
    // Building and instantiating must not run OnEnable, or the counts in the other tests would
    // start too high.
    EXPECT_EQ(interior->enabled, 0);
}

TEST_F(VillageInteriorTest, ToggleSlidesInThenOutAndRaisesTheFundsEachTime) {
    // The order is lowered first so that the 3 read afterwards can only come from the opening.
    wallet->ChangeSortOrder(1);
    interior->Toggle();
    EXPECT_TRUE(interior->IsOpen());
    EXPECT_EQ(wallet->SortingOrder(), 3);
    EXPECT_EQ(interior->enabled, 1);
    EXPECT_NEAR(X(), CanvasVillageInterior::kSlideDistance, 1) << "starts off to the right";
    Advance(CanvasVillageInterior::kSlideTime / 2);
    EXPECT_GT(X(), 0);
    EXPECT_LT(X(), CanvasVillageInterior::kSlideDistance);
    EXPECT_EQ(interior->hooked, 0) << "the hook waits for the panel to stand in place";
    // Half a slide has already passed, so this goes half a slide beyond the end; the panel must
    // then rest at exactly 0, not merely near it.
    Advance(CanvasVillageInterior::kSlideTime);
    EXPECT_EQ(X(), 0);
    EXPECT_FALSE(interior->IsSliding());
    EXPECT_EQ(interior->hooked, 1);

    // The close control toggles too: out it slides, then the panel switches itself off.
    wallet->ChangeSortOrder(1);
    ASSERT_TRUE(interior->btnClose->Click());
    EXPECT_FALSE(interior->IsOpen());
    EXPECT_TRUE(interior->gameObject()->activeSelf()) << "still on its way out";
    Advance(CanvasVillageInterior::kSlideTime / 2);
    EXPECT_GT(X(), 0);
    Advance(CanvasVillageInterior::kSlideTime);
    EXPECT_FALSE(interior->gameObject()->activeSelf());
    EXPECT_EQ(interior->disabled, 1);

    interior->Toggle();
    EXPECT_TRUE(interior->IsOpen());
    EXPECT_EQ(wallet->SortingOrder(), 3) << "the second opening raises the funds again";
    EXPECT_EQ(interior->enabled, 2);
}

TEST_F(VillageInteriorTest, AToggleWhileSlidingOutBringsItBack) {
    interior->Toggle();
    // Lets the slide in finish, so that Hide() starts from a panel standing in place.
    Advance(1);
    interior->Hide();
    Advance(CanvasVillageInterior::kSlideTime / 2);
    interior->Hide();  // a second press of the close control changes nothing
    wallet->ChangeSortOrder(1);
    // IsOpen() turns false when the slide out begins, though the object is still active, so this
    // toggle opens the panel and does not close it again.
    interior->Toggle();
    EXPECT_TRUE(interior->IsOpen());
    EXPECT_EQ(wallet->SortingOrder(), 3);
    // Runs past the moment at which the abandoned slide out would have ended and switched the
    // panel off.
    Advance(1);
    EXPECT_TRUE(interior->gameObject()->activeSelf()) << "the old slide's end does not switch it off";
    EXPECT_EQ(X(), 0);
}

TEST_F(VillageInteriorTest, HideOfAClosedPanelKeepsItClosed) {
    interior->Hide();
    Frames(2);
    EXPECT_FALSE(interior->gameObject()->activeSelf());
    // Hide() must not switch a closed panel on just to play its slide out.
    EXPECT_EQ(interior->enabled, 0);
}

TEST_F(VillageInteriorTest, TheLeastFormSaysWhatTheBuildingWillHold) {
    content::Templates::Register("TestLeast", [](engine::GameObject& root) {
        // The least form gives a plain CanvasVillageInterior whose body has a child named WillHold
        // carrying the sentence; the lookup below depends on that name.
        CanvasVillageInterior::BuildLeastForm(root, "Tavern", "Allies to hire.");
    });
    auto* least = content::Instantiate("TestLeast", nullptr)->GetComponent<CanvasVillageInterior>();
    ASSERT_NE(least, nullptr);
    least->Toggle();
    EXPECT_EQ(least->title->text, "Tavern");
    auto* line = least->body->FindChild("WillHold");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetComponent<ui::Text>()->text, "Allies to hire.");
    // The least form's close button has to be wired as well: the click must be accepted and the
    // panel be off once the slide has run.
    ASSERT_TRUE(least->btnClose->Click());
    Advance(1);
    EXPECT_FALSE(least->gameObject()->activeSelf());
}

}  // namespace
