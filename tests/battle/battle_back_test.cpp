// The battle background: loads once per reference, and a failure still finishes.
#include <gtest/gtest.h>

#include "battle/battle_back.h"
#include "engine/debug_log.h"
#include "test_world.h"

namespace {

// The callback has to come once for each request, whether the picture loads, is already shown, is
// missing or has no valid index. The field object is inactive throughout, and loading still
// finishes.
TEST(BattleBack, TheSameBackgroundIsNotLoadedTwice) {
    testing_support::TestWorld world;
    auto* o = engine::GameObject::Create("field");
    o->SetActive(false);
    auto* back = o->AddComponent<BattleBack>();
    back->mainBack = engine::GameObject::Create("main", o)->AddComponent<engine::SpriteRenderer>();
    back->blurBack = engine::GameObject::Create("blur", o)->AddComponent<engine::SpriteRenderer>();
    back->backRefs = {{"pictures/launcher_bg.png"}, {"pictures/missing_back.png"}};
    int finished = 0;
    back->SetBackground(0, [&] { ++finished; });
    ASSERT_TRUE(world.Until([&] { return finished == 1; }));
    EXPECT_EQ(back->mainBack->sprite, "pictures/launcher_bg.png");
    EXPECT_EQ(back->blurBack->sprite, "pictures/launcher_bg.png");
    back->SetBackground(0, [&] { ++finished; });
    EXPECT_EQ(finished, 2) << "already shown: at once";
    // The second request started no load of its own; the count stays at the first one.
    EXPECT_EQ(back->loadsStarted, 1);

    engine::DebugLog::ClearRecent();
    back->SetBackground(1, [&] { ++finished; });
    ASSERT_TRUE(world.Until([&] { return finished == 3; }));
    EXPECT_TRUE(engine::DebugLog::Contains("failed to load battle back asset ", engine::LogLevel::Error));
    // The failed load also forgets the earlier reference, so background 0 no longer counts as
    // loaded.
    EXPECT_FALSE(back->loadedBackRef.has_value());
    // An index outside the list calls back before SetBackground returns, with no frame in between.
    back->SetBackground(-1, [&] { ++finished; });
    EXPECT_EQ(finished, 4);
}

}  // namespace
