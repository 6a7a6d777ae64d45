// The window's advertisement panel: closing it earns the reward, going without it earns nothing.
#include <gtest/gtest.h>

#include "economy/canvas_reward_ad.h"
#include "game_world.h"

using namespace testing_support;

namespace {

class RewardAdPanel : public GameWorld {
protected:
    engine::GameObject* Panel() const { return gameManager->gameObject()->FindChild("CanvasRewardAd"); }
};

TEST_F(RewardAdPanel, ClosingThePanelEarnsOnceAndItComesBackForTheNextAdvertisement) {
    std::vector<bool> reports;
    CanvasRewardAd::Present("mission_complete_double", [&](bool watched) { reports.push_back(watched); });
    ASSERT_NE(Panel(), nullptr);
    ASSERT_TRUE(Shown(Panel()));
    EXPECT_EQ(gameManager->gameObject()->child(gameManager->gameObject()->childCount() - 1), Panel()) << "above every screen";
    ASSERT_TRUE(ButtonAt(Panel(), "Box/BtnCloseAd")->Click());
    EXPECT_FALSE(Shown(Panel()));
    EXPECT_EQ(reports, std::vector<bool>{true});

    CanvasRewardAd::Present("again", [&](bool watched) { reports.push_back(watched); });
    ASSERT_TRUE(Shown(Panel()));
    Panel()->SetActive(false);
    EXPECT_EQ(reports, (std::vector<bool>{true, false})) << "hidden without its close: no reward";
}

}  // namespace
