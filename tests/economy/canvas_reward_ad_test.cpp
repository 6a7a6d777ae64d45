// The window's advertisement panel: closing it earns the reward, going without it earns nothing.
#include <gtest/gtest.h>

#include "economy/canvas_reward_ad.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Presents the advertisement panel and ends it by its close button or by hiding it, recording what
// the callback reports. Closing reports true and hiding reports false, and each presentation
// reports once. The panel is looked up by name under the game manager on each use.
class RewardAdPanel : public GameWorld {
protected:
    engine::GameObject* Panel() const { return gameManager->gameObject()->FindChild("CanvasRewardAd"); }
};

TEST_F(RewardAdPanel, ClosingThePanelEarnsOnceAndItComesBackForTheNextAdvertisement) {
    std::vector<bool> reports;
    CanvasRewardAd::Present("mission_complete_double", [&](bool watched) { reports.push_back(watched); });
    ASSERT_NE(Panel(), nullptr);
    ASSERT_TRUE(Shown(Panel()));
    // The last child is drawn over its siblings, so the panel must be moved or added at the end.
    EXPECT_EQ(gameManager->gameObject()->child(gameManager->gameObject()->childCount() - 1), Panel()) << "above every screen";
    ASSERT_TRUE(ButtonAt(Panel(), "Box/BtnCloseAd")->Click());
    EXPECT_FALSE(Shown(Panel()));
    EXPECT_EQ(reports, std::vector<bool>{true});

    CanvasRewardAd::Present("again", [&](bool watched) { reports.push_back(watched); });
    ASSERT_TRUE(Shown(Panel()));
    Panel()->SetActive(false);
    EXPECT_EQ(reports, (std::vector<bool>{true, false})) << "hidden without its close: no reward";
}

// The panel names what the advertisement earns in the player's words; the placement id is the
// service's key and never shows.
TEST_F(RewardAdPanel, ThePanelNamesTheRewardNotThePlacement) {
    struct Case {
        const char* rewardId;
        bool line;
    };
    for (const Case& c : {Case{"mission_complete_double", true}, Case{"placement_nobody_named", false}}) {
        SCOPED_TRACE(c.rewardId);
        CanvasRewardAd::Present(c.rewardId, [](bool) {});
        engine::GameObject* reward = Panel()->FindChild("Box")->FindChild("Reward");
        ASSERT_NE(reward, nullptr);
        const std::string& text = reward->GetComponent<ui::Text>()->text;
        // Checked for the unknown placement too, whose line is hidden: even hidden text must not
        // contain the id.
        EXPECT_EQ(text.find(c.rewardId), std::string::npos) << text;
        // A placement without a known reward hides the line instead of showing an empty promise.
        EXPECT_EQ(Shown(reward), c.line);
        if (c.line) {
            EXPECT_NE(text.find("double gold and XP"), std::string::npos) << text;
        }
        // Closes this advertisement before the next one is presented.
        ASSERT_TRUE(ButtonAt(Panel(), "Box/BtnCloseAd")->Click());
    }
}

}  // namespace
