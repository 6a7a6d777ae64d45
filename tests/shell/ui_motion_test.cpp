// The motion and effect widgets on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "shell/ui_motion.h"
#include "test_world.h"
#include "ui/builder.h"

namespace {

// Places widgets under one root, moves the virtual clock by frames or seconds and reads the
// resulting position, scale or picture. Widgets are configured right after being added, before the
// clock moves, or while their object is inactive, so they start with their final settings. Limits
// are compared with a small tolerance where motion is sampled, and exactly where a widget must be
// at rest.
class UiMotionTest : public ::testing::Test {
protected:
    engine::GameObject* Node(float x = 100) {
        auto* object = ui::build::Node(root, "Widget", {x, 0, 50, 50});
        object->AddComponent<ui::Image>();
        return object;
    }
    ui::RectTransform* Rect(engine::GameObject* o) { return o->GetComponent<ui::RectTransform>(); }

    testing_support::TestWorld world;
    // Declared after the world because members are initialised in order, and the node needs a
    // world to exist in.
    engine::GameObject* root = ui::build::Node(nullptr, "Root", {0, 0, 1920, 1080});
};

TEST_F(UiMotionTest, BtnBackSwingsBetweenRestAndOffsetAcrossReenables) {
    auto* object = Node(100);
    auto* back = object->AddComponent<BtnBack>();
    back->offset = 10;
    float lo = 1e9f, hi = -1e9f;
    auto sample = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Frames(1);
            lo = std::min(lo, Rect(object)->position.x);
            hi = std::max(hi, Rect(object)->position.x);
        }
    };
    sample(120);
    EXPECT_NEAR(lo, 100, 0.5f);
    EXPECT_NEAR(hi, 110, 0.5f);
    // Leaves the button part way through a swing before it is disabled. If it took that place as
    // its new rest, say 104, the swing after re-enabling would reach 114 and break the upper limit
    // of 110 below.
    world.Advance(0.1);
    object->SetActive(false);
    float stopped = Rect(object)->position.x;
    world.Frames(10);
    EXPECT_EQ(Rect(object)->position.x, stopped);
    object->SetActive(true);
    lo = 1e9f, hi = -1e9f;
    sample(120);
    EXPECT_NEAR(lo, 100, 0.5f);
    EXPECT_NEAR(hi, 110, 0.5f);
    EXPECT_GE(lo, 100 - 0.01f);
    EXPECT_LE(hi, 110 + 0.01f);
}

TEST_F(UiMotionTest, PulsateStopsBetweenOneAndItsTarget) {
    auto* object = Node();
    auto* pulse = object->AddComponent<PulsateUi>();
    world.Frames(1);
    world.Advance(0.1);
    // Stopping freezes the scale where it is, between 1 and 1.2, and does not return it to 1. The
    // exact comparison after another second proves that nothing still drives it.
    pulse->Stop();
    float scale = Rect(object)->scale.x;
    EXPECT_GT(scale, 1.0f);
    EXPECT_LT(scale, 1.2f);
    world.Advance(1);
    EXPECT_EQ(Rect(object)->scale.x, scale);

    auto* quiet = Node()->AddComponent<PulsateUi>();
    quiet->disableOnStart = true;
    world.Advance(0.1);
    EXPECT_EQ(Rect(quiet->gameObject())->scale.x, 1.0f);
}

TEST_F(UiMotionTest, ShakeEndsAtRestAndReportsOncePerFlag) {
    // Each flag that is set brings its own report, so both together give two from a single shake.
    struct Case {
        bool destroy, disable;
        int reports;
    } cases[] = {{true, true, 2}, {true, false, 1}, {false, true, 1}};
    for (const Case& c : cases) {
        auto* object = Node(40);
        auto* shake = object->AddComponent<UiShake>();
        shake->duration = 0.2;
        shake->autoDestroy = c.destroy;
        shake->autoDisable = c.disable;
        int reports = 0;
        shake->OnPostShake = [&] { ++reports; };
        // One second is well past the 0.2 of the shake, so it is over before the local counter
        // that its callback refers to goes away.
        world.Advance(1);
        EXPECT_EQ(reports, c.reports);
        EXPECT_FALSE(shake->enabled());
        EXPECT_EQ(Rect(object)->position.x, 40);
        EXPECT_EQ(Rect(object)->position.y, 0);
    }
}

TEST_F(UiMotionTest, SpriteAnimatorCyclesAndKeepsASinglePicture) {
    auto* one = Node()->AddComponent<UiSpriteAnimator>();
    one->sprites = {"pictures/a.png"};
    one->frequency = 0.05;
    auto* many = Node()->AddComponent<UiSpriteAnimator>();
    many->sprites = {"a", "b", "c"};
    many->frequency = 0.05;
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        world.Frames(1);
        // Checked on every frame, so even a brief blank between cycles of a one-picture list would
        // show.
        EXPECT_EQ(one->gameObject()->GetComponent<ui::Image>()->sprite, "pictures/a.png");
        seen.insert(many->gameObject()->GetComponent<ui::Image>()->sprite);
    }
    // Exactly three also means that no frame showed a picture from outside the list.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UiMotionTest, OscillatorOrbitsAtItsRadiusAndHelpPassesItsText) {
    auto* center = Node(0);
    auto* orbiting = Node(100);
    orbiting->AddComponent<Oscillator>()->centerPoint = center;
    world.Advance(0.37);
    ui::Vec2 p = Rect(orbiting)->position;
    // The centre lies at the origin, so the distance from it is simply the length of the position,
    // and the radius is the starting gap of 100.
    EXPECT_NEAR(std::hypot(p.x, p.y), 100, 0.1);
    // A widget that never moved would still be 100 away, at (100, 0); the height shows that it has
    // travelled.
    EXPECT_GT(std::abs(p.y), 1);

    auto* helpObject = Node();
    auto* button = helpObject->AddComponent<ui::Button>();
    button->onClick.AddListener([] { FAIL() << "old listener kept"; });
    // Inactive while the help component is added, so its text and callback are in place before it
    // wakes. By the time of the click it must have replaced the earlier listener, which fails the
    // test if called.
    helpObject->SetActive(false);
    auto* help = helpObject->AddComponent<BtnHelp>();
    std::string shown;
    help->onClick = [&](const std::string& text) { shown = text; };
    help->info = "Tap to attack.";
    helpObject->SetActive(true);
    button->Click();
    EXPECT_EQ(shown, "Tap to attack.");
}

}  // namespace
