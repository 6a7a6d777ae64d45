// A skill object's flight from the caster's right hand to the target.
#include <gtest/gtest.h>

#include "battle/move.h"
#include "engine/time.h"
#include "skill_test_support.h"

namespace {

// Adds nothing of its own: the fighters, the target system and the pumped world come from
// SkillField.
class MoveTest : public ::testing::Test, public skill_test::SkillField {};

TEST_F(MoveTest, ItFliesFromTheHandToTheTargetInItsDurationOnTheBattlesClock) {
    // Each wait below is divided by the scale, so both passes cover the same scaled time: at scale
    // 2, 0.1 s of waiting is 0.2 s of flight, half of dur.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        engine::Time::setTimeScale(scale);
        Player* p = Caster(WestMid);
        auto* target = Fighter<EnemyNPC>("T", "EnemyNPC", EastMid, 50);
        spawn->Spawn({p, target});
        targets->SetCustomTarget(target);
        system->SetWhosTurn(p);
        engine::GameObject* o = Skill<Move, SkillBase>();
        auto* move = o->GetComponent<Move>();
        move->startOffset = {0.3f, 0};
        move->offset = {0, 1};
        move->dur = 0.4f;
        move->destroyOnFinish = true;
        auto* t = o->GetComponent<engine::Transform2D>();
        const engine::Vec2 from = p->rightHand->WorldPosition() + engine::Vec2{0.3f, 0};
        const engine::Vec2 to = target->GetComponent<engine::Transform2D>()->WorldPosition() + engine::Vec2{0, 1};
        world.engine().PumpFrames(1, 0.01);
        EXPECT_NEAR(t->WorldPosition().x, from.x, 0.4) << "starts at the hand (one frame on)";
        // The weak reference tells whether the object still lives; t and move are raw pointers and
        // may be read only while it does.
        auto ref = o->ref();
        world.Advance(0.2 / scale);
        ASSERT_TRUE(ref);
        EXPECT_NEAR(t->WorldPosition().x, (from.x + to.x) / 2, 0.6) << "half way at half time";
        EXPECT_FALSE(move->finished());
        // 0.2 + 0.25 is past the 0.4 of the flight, so the object must be gone by now.
        world.Advance(0.25 / scale);
        EXPECT_FALSE(ref) << "destroyed on arrival";
        // Clears the field for the next pass; the scale is static and would otherwise carry over
        // into later tests.
        spawn->RemoveAllCharacters();
        world.Frames(1);
        engine::Time::setTimeScale(1);
    }
}

TEST_F(MoveTest, WithoutDestroyOnFinishItStaysAtTheTarget) {
    Player* p = Caster(EastMid);
    auto* target = Fighter<EnemyNPC>("T", "EnemyNPC", WestTop, 50);
    spawn->Spawn({p, target});
    targets->SetCustomTarget(target);
    system->SetWhosTurn(p);
    engine::GameObject* o = Skill<Move, SkillBase>();
    // The offsets keep their defaults, and the exact comparison below holds only if the default
    // end offset is zero.
    o->GetComponent<Move>()->dur = 0.1f;
    world.Advance(0.3);
    EXPECT_TRUE(o->GetComponent<Move>()->finished());
    EXPECT_EQ(o->GetComponent<engine::Transform2D>()->WorldPosition(),
              target->GetComponent<engine::Transform2D>()->WorldPosition());
}

}  // namespace
