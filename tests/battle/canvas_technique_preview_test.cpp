// The technique preview: the banner shows a technique's name and icon and hides after its delay.
#include <gtest/gtest.h>

#include "battle/canvas_technique_preview.h"
#include "battle/player.h"
#include "test_world.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

// Shows techniques on the banner and follows its panel as time advances. Show sets the name and
// icon and starts a timer that hides the panel. While the preview is active, it is also reachable
// through the hook in Player::screens.
class TechniquePreviewTest : public ::testing::Test {
protected:
    TechniquePreviewTest() { preview = CanvasTechniquePreview::Build(engine::GameObject::Create("Canvas")); }
    // The hooks are static and outlive the fixture, so they are emptied to keep the next test from
    // calling a preview that is gone.
    ~TechniquePreviewTest() override { Player::screens = {}; }
    testing_support::TestWorld world;
    CanvasTechniquePreview* preview = nullptr;
};

TEST_F(TechniquePreviewTest, TheNameAndIconShowForTheDelayThenGo) {
    preview->Show("Lantern Swarm", "pictures/icon.png");
    EXPECT_TRUE(preview->panel->activeSelf());
    EXPECT_EQ(preview->techniqueName->text, "Lantern Swarm");
    EXPECT_EQ(preview->icon->sprite, "pictures/icon.png");
    world.Advance(0.9);
    EXPECT_TRUE(preview->panel->activeSelf());
    // 0.9 s and 1.1 s enclose the delay from both sides.
    world.Advance(0.2);
    EXPECT_FALSE(preview->panel->activeSelf());
}

TEST_F(TechniquePreviewTest, TheFirstTimerToEndHidesThePanel) {
    preview->Show("One", "");
    world.Advance(0.5);
    preview->Show("Two", "");
    // 1.1 s after the first Show but only 0.6 s after the second, which therefore does not extend
    // the first timer.
    world.Advance(0.6);
    EXPECT_FALSE(preview->panel->activeSelf());
    EXPECT_EQ(preview->techniqueName->text, "Two");
}

TEST_F(TechniquePreviewTest, ThePlayerFighterNamesItsTechniquesHereWhileItIsShown) {
    ASSERT_TRUE(Player::screens.showTechniquePreview);
    Player::screens.showTechniquePreview("Spark Flick", AssetRef{"pictures/spark.png"});
    EXPECT_EQ(preview->techniqueName->text, "Spark Flick");
    preview->gameObject()->SetActive(false);
    EXPECT_FALSE(Player::screens.showTechniquePreview);
}

}  // namespace
