// The skill base: its three states, its end keyframe, and the caster and target every
// placement component shares.
#include <gtest/gtest.h>

#include "battle/player_ai.h"
#include "skill_test_support.h"

namespace {

// The tests drive SkillBase through an attached object and check four things: stepping the
// animator through its states, ending the object on a keyframe, and the lookups of caster, target
// and body point. The lookups are called on the class itself and depend on the turn held by the
// battle system, the target system's choice and the fighter passed in. Whose turn it is therefore
// has to be set before a caster is expected.
class SkillBaseTest : public ::testing::Test, public skill_test::SkillField {};

// The animator and its states are added before SkillBase, and the tree is attached last, so the
// skill finds a complete animator when it is created. State1 is added first and is the state the
// object starts in.
engine::GameObject* ThreeStateObject() {
    auto tree = engine::GameObject::CreateDetached("Skill");
    auto* animator = tree->AddComponent<engine::Animator>();
    for (const char* state : {"State1", "State2", "State3"}) {
        engine::AnimationClip clip;
        clip.name = state;
        clip.loop = true;
        animator->AddState(state, clip);
    }
    tree->AddComponent<SkillBase>();
    return engine::GameObject::Attach(std::move(tree), nullptr);
}

TEST_F(SkillBaseTest, StartsInTheFirstStateAndStepsAtMostTwice) {
    auto* skill = ThreeStateObject()->GetComponent<SkillBase>();
    ASSERT_NE(skill->animator, nullptr) << "found when created";
    EXPECT_EQ(skill->animator->currentState(), "State1");
    EXPECT_EQ(skill->stateIndex, 0);
    skill->NextState();
    EXPECT_EQ(skill->animator->currentState(), "State2");
    skill->NextState();
    EXPECT_EQ(skill->animator->currentState(), "State3");
    // The index goes 0, 1, 2 and then stays at 2; a further step neither wraps to State1 nor runs
    // past the last state.
    skill->NextState();
    EXPECT_EQ(skill->animator->currentState(), "State3") << "three states is the limit";
    EXPECT_EQ(skill->stateIndex, 2);
}

TEST_F(SkillBaseTest, ADestroyKeyframeEndsThePlainObject) {
    engine::GameObject* o = ThreeStateObject();
    // The ref is taken while the object lives, since the raw pointer must not be used once the
    // frame has removed it. The ref then reads false.
    auto ref = o->ref();
    EXPECT_TRUE(o->GetComponent<SkillBase>()->OnAnimationEvent({0.5, "Destroy"}));
    // The return value tells whether the skill handled the keyframe. The object can still be
    // called here because its removal waits for the next frame.
    EXPECT_FALSE(o->GetComponent<SkillBase>()->OnAnimationEvent({0.5, "InflictDamage"})) << "the jutsu's business";
    world.Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(SkillBaseTest, TheCasterIsTheKnownOneElseThePlayerWhoseTurnItIs) {
    Player* p = Caster(WestMid);
    engine::GameObject* o = Skill<SkillBase>();
    // A player fighter exists already, but without a turn it is not taken as the caster.
    EXPECT_EQ(SkillBase::CasterOf(*o), nullptr) << "nobody's turn";
    system->SetWhosTurn(p);
    EXPECT_EQ(SkillBase::CasterOf(*o), p);
    auto* enemy = Fighter<EnemyNPC>("E", "EnemyNPC", EastMid, 50);
    system->SetWhosTurn(enemy);
    EXPECT_EQ(SkillBase::CasterOf(*o), nullptr) << "only a player fighter casts";
}

TEST_F(SkillBaseTest, TheTargetFollowsTheCastersKind) {
    Player* local = Caster(WestMid);
    auto* enemy = Fighter<EnemyNPC>("E", "EnemyNPC", EastMid, 50);
    // A second enemy, different from the target system's choice, lets the AI case below show which
    // source was used.
    auto* other = Fighter<EnemyNPC>("O", "EnemyNPC", EastTop, 50);
    spawn->Spawn({local, enemy, other});
    targets->SetCustomTarget(enemy);
    EXPECT_EQ(SkillBase::TargetOf(local), enemy) << "the target system's";

    auto* liveObject = engine::GameObject::Create("Live");
    liveObject->AddComponent<engine::Transform2D>();
    auto* live = liveObject->AddComponent<Character>();
    // This is a plain Character, so the tag is what marks it as the live opponent.
    live->tag = "PlayerEnemyLive";
    EXPECT_EQ(SkillBase::TargetOf(live), Player::Instance) << "the live opponent aims at the local player";

    auto* aiObject = engine::GameObject::Create("Ai");
    auto* ai = aiObject->AddComponent<PlayerAi>();
    ai->isPlayerNpc = true;
    ai->target = other;
    EXPECT_EQ(SkillBase::TargetOf(ai), other) << "an AI fighter's own target";
    EXPECT_EQ(SkillBase::TargetOf(nullptr), nullptr);
}

TEST_F(SkillBaseTest, BodyPointsAreThePlayersAnchorsOrNamedChildren) {
    Player* p = Caster(WestMid);
    EXPECT_EQ(SkillBase::BodyPoint(p, StickPoint::Hip), p->hip);
    EXPECT_EQ(SkillBase::BodyPoint(p, StickPoint::BasePoint), p->basePoint);
    EXPECT_EQ(SkillBase::BodyPoint(p, static_cast<StickPoint>(7)), nullptr) << "no anchor for any other value";
    auto* enemy = Fighter<EnemyNPC>("E", "EnemyNPC", EastMid, 50);
    // The same call gives null before the child exists and finds it afterwards, so a miss must not
    // be remembered.
    EXPECT_EQ(SkillBase::BodyPoint(enemy, StickPoint::RightHand), nullptr);
    auto* hand = engine::GameObject::Create("RightHand", enemy->gameObject())->AddComponent<engine::Transform2D>();
    EXPECT_EQ(SkillBase::BodyPoint(enemy, StickPoint::RightHand), hand);
}

}  // namespace
