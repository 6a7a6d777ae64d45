// The village's placeholder screen: the daily rewards window it opens on a reset day.
#include <gtest/gtest.h>

#include "content/template.h"
#include "game_world.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

class VillageScreenTest : public GameWorld {};

TEST_F(VillageScreenTest, DailyRewardsShowTheDayAndCloseWithTheirOwnButton) {
    Play().curDailyRewardDay = 4;
    engine::GameObject* root = content::Instantiate(VillageScreen::kTemplate, nullptr);
    ASSERT_NE(root, nullptr);
    auto* village = root->GetComponent<VillageScreen>();
    world->Frames(1);

    village->OpenUpDailyRewards();
    ASSERT_TRUE(village->dailyRewards->activeInHierarchy());
    EXPECT_EQ(village->dailyRewardDay->text, "Day 5 of 30");
    ui::Button* close = ButtonAt(village->dailyRewards, "BtnClose");
    ASSERT_NE(close, nullptr) << "a way out of the window";
    ASSERT_TRUE(close->Click());
    EXPECT_FALSE(village->dailyRewards->activeSelf());
}

}  // namespace
