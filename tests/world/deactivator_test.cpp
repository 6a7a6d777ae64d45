// The scene helper that switches a list of objects off whenever it is switched on.
#include <gtest/gtest.h>

#include "content/template.h"
#include "engine/game_object.h"
#include "game_world.h"
#include "world/deactivator.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// Checks a component that switches its listed objects off at each switch-on of its holder and,
// with a flag set, closes the village's reward windows as well. In these tests the holder is
// inactive while the component is added and filled in, and is then switched on to trigger it.
class DeactivatorTest : public GameWorld {};

TEST_F(DeactivatorTest, SwitchesItsObjectsOffEachTimeItIsSwitchedOn) {
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B");
    auto* gone = engine::GameObject::Create("Gone");
    auto* holder = engine::GameObject::Create("Holder");
    holder->SetActive(false);
    auto* deactivator = holder->AddComponent<Deactivator>();
    // The list holds refs, not raw pointers, so an entry can outlive its object. One of the three
    // is destroyed before the switch-on and must be passed over without keeping the others from
    // being switched off.
    deactivator->gameObjects = {a->ref(), b->ref(), gone->ref()};
    engine::Destroy(gone);
    Frames(1);
    holder->SetActive(true);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // Switched on by hand, so that the second switch-on of the holder has something to undo.
    a->SetActive(true);
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(DeactivatorTest, AnEmptyListWithTheFlagOffDoesNothing) {
    auto* other = engine::GameObject::Create("Other");
    auto* holder = engine::GameObject::Create("Holder");
    holder->SetActive(false);
    // Left with its defaults: no objects listed and the flag off.
    holder->AddComponent<Deactivator>();
    holder->SetActive(true);
    EXPECT_TRUE(other->activeSelf());
    EXPECT_TRUE(holder->activeSelf());
}

TEST_F(DeactivatorTest, TheFlagClosesTheVillagesRewardWindows) {
    VillageScreen::RegisterTemplate();
    engine::GameObject* root = content::Instantiate(VillageScreen::kTemplate, nullptr);
    ASSERT_NE(root, nullptr);
    // The component is given no reference to the village, so the screen has to be in navigation
    // before the holder is switched on.
    navigation->villageScreen = root->GetComponent<VillageScreen>();
    navigation->villageScreen->OpenUpDailyRewards();
    // The window must really be open first, or finding it closed afterwards would prove nothing.
    ASSERT_TRUE(navigation->villageScreen->dailyRewards->activeSelf());
    auto* holder = engine::GameObject::Create("Holder");
    holder->SetActive(false);
    holder->AddComponent<Deactivator>()->deactivateVillageDailyRewards = true;
    holder->SetActive(true);
    EXPECT_FALSE(navigation->villageScreen->dailyRewards->activeSelf());
    EXPECT_FALSE(navigation->villageScreen->freeRewards->activeSelf());
}

}  // namespace
