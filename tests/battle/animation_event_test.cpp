// The animation event receiver: each keyframe runs its watcher's action before the object goes.
#include <gtest/gtest.h>

#include "battle/animation_event.h"
#include "test_world.h"

namespace {

TEST(AnimationEvents, TheActionRunsFirstThenTheObjectHidesOrGoes) {
    testing_support::TestWorld world;
    auto* hidden = engine::GameObject::Create("Tutorial")->AddComponent<AnimationEvent>();
    bool activeDuringHide = false;
    hidden->OnHide = [&] { activeDuringHide = hidden->gameObject()->activeSelf(); };
    hidden->Hide();
    EXPECT_TRUE(activeDuringHide);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());

    auto* dodge = engine::GameObject::Create("DodgeEffect")->AddComponent<AnimationEvent>();
    int done = 0;
    dodge->OnSelfDestruct = [&] { ++done; };
    dodge->DoSelfDestruct();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(dodge->gameObject()->destroyPending());
    // Without a watcher the object still goes.
    auto* plain = engine::GameObject::Create("Plain")->AddComponent<AnimationEvent>();
    plain->DoSelfDestruct();
    EXPECT_TRUE(plain->gameObject()->destroyPending());
}

}  // namespace
