// Flickering skill pictures: a different picture each change, at a fixed or a random pace.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/random_sprite.h"
#include "engine/time.h"
#include "skill_test_support.h"

namespace {

// Each test builds one flickering object, advances the world in steps of 0.01 s or in one longer
// stretch, and reads the picture from the object's SpriteRenderer. The component's own state is
// not inspected; a change is counted when the renderer's sprite differs from the one seen a frame
// earlier. Flicker sets the picture list and frequency on a detached tree and attaches it last, so
// both are in place before the object enters the scene.
class RandomSpriteTest : public ::testing::Test, public skill_test::SkillField {
protected:
    RandomSprite* Flicker(std::vector<std::string> sprites, float frequency) {
        auto tree = engine::GameObject::CreateDetached("Flicker");
        tree->AddComponent<engine::Transform2D>();
        tree->AddComponent<engine::SpriteRenderer>()->sprite = sprites.front();
        auto* r = tree->AddComponent<RandomSprite>();
        r->sprites = std::move(sprites);
        r->frequency = frequency;
        engine::GameObject::Attach(std::move(tree), nullptr);
        return r;
    }
};

TEST_F(RandomSpriteTest, EveryChangeShowsADifferentPicture) {
    RandomSprite* r = Flicker({"a.png", "b.png", "c.png"}, 0.05f);
    std::string last = r->GetComponent<engine::SpriteRenderer>()->sprite;
    int changes = 0;
    // 300 frames of 0.01 s make 3 s, or 60 intervals of 0.05 s. If each interval ran one frame
    // over, there would still be 50 changes. A draw that could repeat the current picture would
    // lose about a third of them, leaving some 40, below the limit of 45.
    for (int i = 0; i < 300; ++i) {
        world.engine().PumpFrames(1, 0.01);
        const std::string now = r->GetComponent<engine::SpriteRenderer>()->sprite;
        if (now != last) ++changes;
        last = now;
    }
    EXPECT_GE(changes, 45) << "one change per interval, never to the same picture";
    EXPECT_LE(changes, 60);
}

TEST_F(RandomSpriteTest, AListWithoutAnotherPictureKeepsTheCurrentOne) {
    // The second list has two entries but one distinct picture, so a pick that redrew until the
    // picture differed would never return.
    for (std::vector<std::string> sprites : {std::vector<std::string>{"a.png"}, std::vector<std::string>{"a.png", "a.png"}}) {
        RandomSprite* r = Flicker(sprites, 0.01f);
        world.Advance(0.2);
        EXPECT_EQ(r->GetComponent<engine::SpriteRenderer>()->sprite, "a.png");
    }
    RandomSprite* empty = Flicker({"a.png"}, 0.01f);
    // Emptied after attaching, because Flicker reads sprites.front() and needs at least one entry.
    empty->sprites.clear();
    world.Advance(0.1);
    EXPECT_EQ(empty->GetComponent<engine::SpriteRenderer>()->sprite, "a.png");
}

TEST_F(RandomSpriteTest, ARandomPaceDrawsEachIntervalUpToItsDelayAfterTheFirst) {
    // With two pictures each change flips to the other one, so no interval goes unseen.
    RandomSprite* r = Flicker({"a.png", "b.png"}, 0.3f);
    r->randomFrequency = true;
    r->randomFrequencyDelay = 0.5f;
    std::vector<double> changes;
    std::string last = "a.png";
    const double start = engine::Time::time();
    for (int i = 0; i < 1000; ++i) {
        world.engine().PumpFrames(1, 0.01);
        const std::string now = r->GetComponent<engine::SpriteRenderer>()->sprite;
        if (now != last) changes.push_back(engine::Time::time() - start);
        last = now;
    }
    ASSERT_GE(changes.size(), 5u);
    EXPECT_NEAR(changes[0], 0.3, 0.03) << "the first interval is the template's";
    bool varied = false;
    for (std::size_t i = 1; i < changes.size(); ++i) {
        const double gap = changes[i] - changes[i - 1];
        EXPECT_LE(gap, 0.5 + 0.03);
        // Every gap is held against the first one. At i = 1 the gap meets itself and gives 0, so a
        // later gap must differ by more than two frames.
        varied = varied || std::abs(gap - (changes[1] - changes[0])) > 0.02;
    }
    EXPECT_TRUE(varied);
}

}  // namespace
