// The minigames' row of hearts: its state is read from the pictures' names and empties in row order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exams/minigame_hearts.h"
#include "test_world.h"
#include "ui/widgets.h"

using namespace testing_support;

namespace {

TEST(MinigameHearts, APictureIsFullWhenItsNameSaysSoInAnyCase) {
    struct Case {
        const char* picture;
        bool full;
    } cases[] = {
        {"pictures/exams/minigames/heart_full.png", true},
        {"pictures/exams/minigames/heart_empty.png", false},
        {"HEART_FULL", true},
        {"FullHeart.png", true},
        // Only the picture's own name counts, not its folder's.
        {"pictures/full/heart_empty.png", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(minigame_hearts::IsFull(c.picture), c.full) << c.picture;
}

TEST(MinigameHearts, LosingEmptiesTheFirstFullHeartAndNamesItSo) {
    TestWorld world;
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    engine::GameObject* row = minigame_hearts::Build(parent, 0, 0);
    // The second heart was emptied some other way first: the order still starts from the first.
    row->child(1)->GetComponent<ui::Image>()->sprite = minigame_hearts::kEmpty;
    EXPECT_EQ(minigame_hearts::CountFull(row), 2);
    EXPECT_EQ(minigame_hearts::LoseOne(row), 1);
    EXPECT_EQ(row->child(0)->name(), "Empty1");
    EXPECT_EQ(minigame_hearts::LoseOne(row), 0);
    EXPECT_EQ(row->child(2)->name(), "Empty3");
    EXPECT_EQ(minigame_hearts::LoseOne(row), 0) << "nothing left to lose";
    minigame_hearts::Refill(row);
    EXPECT_EQ(minigame_hearts::CountFull(row), 3);
    EXPECT_EQ(row->child(0)->name(), "Heart1");
}

}  // namespace
