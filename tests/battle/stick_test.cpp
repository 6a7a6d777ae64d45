// Skill objects held on a body point of the acting fighter.
#include <gtest/gtest.h>

#include "battle/stick.h"
#include "skill_test_support.h"

namespace {

// A skill object with a Stick takes the fighter whose turn it is, becomes a child of the chosen
// body point and is placed there again each frame. The tests move or turn the body point between
// frames and compare the object's world position or rotation. They also cover what disabling does
// to the object.
class StickTest : public ::testing::Test, public skill_test::SkillField {};

TEST_F(StickTest, ItFollowsTheHipEveryFrameAsTheBodyMoves) {
    Player* p = Caster(WestMid);
    system->SetWhosTurn(p);
    engine::GameObject* o = Skill<Stick, SkillBase>();
    auto* stick = o->GetComponent<Stick>();
    stick->stickTo = StickPoint::Hip;
    stick->offset = {0.2f, 0.1f};
    world.Frames(1);
    EXPECT_EQ(stick->player, p);
    EXPECT_EQ(o->parent(), p->hip->gameObject());
    auto* t = o->GetComponent<engine::Transform2D>();
    for (float y : {0.9f, 1.3f, 0.6f}) {
        p->hip->localPosition = {0.1f, y};
        // The object is knocked off its spot each round, so being the hip's child is not enough to
        // pass; Stick has to write the position again every frame.
        t->localPosition = {5, 5};
        world.Frames(1);
        const engine::Vec2 want = p->hip->TransformPoint({0.2f, 0.1f});
        EXPECT_NEAR(t->WorldPosition().x, want.x, 1e-4);
        EXPECT_NEAR(t->WorldPosition().y, want.y, 1e-4);
    }
}

TEST_F(StickTest, IdentityRotationKeepsItUprightAndADisableCanEndIt) {
    Player* p = Caster(WestMid);
    system->SetWhosTurn(p);
    engine::GameObject* o = Skill<Stick, SkillBase>();
    auto* stick = o->GetComponent<Stick>();
    stick->stickTo = StickPoint::RightHand;
    stick->forceIdentityRotation = true;
    stick->destroyOnDisable = true;
    world.Frames(1);
    // A child of the hand would turn by 40 degrees with it, so the world rotation stays at 0 only
    // if Stick cancels the turn.
    p->rightHand->localRotation = 40;
    world.Frames(1);
    EXPECT_NEAR(o->GetComponent<engine::Transform2D>()->WorldRotation(), 0, 1e-3);
    auto ref = o->ref();
    o->SetActive(false);
    world.Frames(1);
    EXPECT_FALSE(ref);

    engine::GameObject* kept = Skill<Stick, SkillBase>();
    auto keptRef = kept->ref();
    kept->SetActive(false);
    world.Frames(1);
    EXPECT_TRUE(keptRef) << "without destroyOnDisable it only rests";
}

}  // namespace
