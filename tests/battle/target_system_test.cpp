// Target selection: the first enemy by default, taps, the bobbing pointer and Scout's reveal.
#include <gtest/gtest.h>

#include "battle/canvas_char_info.h"
#include "battle/player.h"
#include "battle/target_pointer.h"
#include "battle/target_system.h"
#include "battle_field.h"
#include "engine/camera2d.h"
#include "engine/hit_area.h"
#include "engine/input.h"

namespace {

using battle_test::Field;

// The fixture sets up a camera, a target system and three fighters who can be tapped, with two
// enemies spawned in a known order. Tests show or hide the selection with Toggle and send taps as
// pointer releases in screen coordinates. They then read the result from Target(), from the
// fighter the shared pointer hangs on and from the hidden info panels. A tap takes effect in the
// frame that follows the release.
class Targets : public ::testing::Test, public Field {
protected:
    void SetUp() override {
        auto* cameraObject = engine::GameObject::Create("Camera");
        cameraObject->AddComponent<engine::Transform2D>();
        camera = cameraObject->AddComponent<engine::Camera2D>();
        auto* object = engine::GameObject::Create("TargetSystem");
        // The object is inactive before the component is added; tests bring the selection up with
        // Toggle(true).
        object->SetActive(false);
        targets = object->AddComponent<TargetSystem>();
        system->targetSystem = targets;
        first = Tappable(Fighter("First", "EnemyNPC", EastMid, 10));
        second = Tappable(Fighter("Second", "EnemyNPC", EastTop, 10));
        ally = Tappable(Fighter("Ally", "PlayerAllyNPC", WestMid, 10));
        spawn->Spawn({ally, first, second});
    }
    template <class T>
    T* Tappable(T* fighter) {
        auto* area = fighter->gameObject()->template AddComponent<engine::BoxHitArea>();
        area->size = {1, 2};
        // The box is 2 high and raised by 1, so it reaches from the fighter's origin up to 2.
        // TapOn adds the same 1 to hit its centre.
        area->offset = {0, 1};
        auto* info = engine::GameObject::Create("Info", fighter->gameObject())->template AddComponent<CanvasCharInfo>();
        info->hiddenInfo = engine::GameObject::Create("Hidden", info->gameObject());
        // The panel starts hidden, so a visible one later must have been revealed by the target
        // system.
        info->hiddenInfo->SetActive(false);
        fighter->canvasCharInfo = info;
        return fighter;
    }
    // A player's tap (press and release through the pointer) over the world point.
    void TapAt(engine::Vec2 world) {
        const engine::Vec2 at = camera->WorldToScreen(world);
        // The last argument says whether a button already took the release; false makes it a tap
        // on the field.
        engine::Input::ReleasePointer({at.x, at.y, false});
        Frames(1);
    }
    void TapOn(Character* c) { TapAt(c->GetComponent<engine::Transform2D>()->WorldPosition() + engine::Vec2{0, 1}); }
    void Frames(int n) { world.Frames(n); }
    // The fighter the pointer hangs on.
    Character* Marked() const {
        TargetPointer* p = TargetSystem::pointer.get();
        if (!p) return nullptr;
        // The search starts at the pointer's parent and climbs, so it also finds the fighter if
        // the pointer hangs on a nested child.
        for (engine::GameObject* o = p->gameObject()->parent(); o; o = o->parent()) {
            if (auto* c = o->GetComponent<Character>()) return c;
        }
        return nullptr;
    }
    static bool Revealed(Character* c) { return c->canvasCharInfo->hiddenInfo->activeSelf(); }

    engine::Camera2D* camera = nullptr;
    TargetSystem* targets = nullptr;
    Character* first = nullptr;
    Character* second = nullptr;
    Character* ally = nullptr;
};

TEST_F(Targets, ShowingPicksTheFirstEnemyAndATapMovesThePointer) {
    targets->Toggle(true);
    EXPECT_EQ(targets->Target(), first);
    EXPECT_EQ(Marked(), first);

    TapOn(second);
    EXPECT_EQ(targets->Target(), second);
    EXPECT_EQ(Marked(), second);
    Frames(1);
    EXPECT_EQ(Marked(), second) << "one pointer only";

    TapAt({0, 4.5f});  // empty ground
    EXPECT_EQ(targets->Target(), second);
    EXPECT_EQ(Marked(), second);

    // A release that a button took is no tap on the field.
    const engine::Vec2 onFirst = camera->WorldToScreen(first->GetComponent<engine::Transform2D>()->WorldPosition() + engine::Vec2{0, 1});
    // Same spot as a tap on the first enemy, but marked as taken, so the aim has to stay on the
    // second.
    engine::Input::ReleasePointer({onFirst.x, onFirst.y, true});
    Frames(1);
    EXPECT_EQ(targets->Target(), second);

    // The target stays between commands; hiding takes the pointer away.
    targets->Toggle(false);
    Frames(1);
    EXPECT_EQ(TargetSystem::pointer.get(), nullptr);
    targets->Toggle(true);
    // Showing again returns to the kept target and does not fall back to the first enemy.
    EXPECT_EQ(Marked(), second);
}

TEST_F(Targets, ADestroyedTargetCountsAsNoneAndNoEnemyLeftMakesNoPointer) {
    targets->Toggle(true);
    TapOn(second);
    engine::Destroy(second->gameObject());
    // Destroy takes effect with a later frame, so the pointer is still valid for taking the
    // fighter off the roster. The frame below completes the removal.
    spawn->OnCharacterDeath(second);
    Frames(1);
    EXPECT_EQ(targets->Target(), nullptr);
    targets->Toggle(false);
    // The lost target is replaced on the next showing, not at the moment it is lost.
    targets->Toggle(true);
    EXPECT_EQ(Marked(), first);

    spawn->OnCharacterDeath(first);
    // The first enemy's object still exists, but it is off the roster and the kept target is
    // cleared, so showing finds nobody to point at.
    targets->ClearTarget();
    targets->Toggle(false);
    targets->Toggle(true);
    EXPECT_EQ(TargetSystem::pointer.get(), nullptr);
}

TEST_F(Targets, ATapOnAFallenEnemyLeavesTheAimOnTheLivingOne) {
    targets->Toggle(true);
    second->isDead = true;
    spawn->OnCharacterDeath(second);
    // The fallen enemy keeps its object and hit area, so the tap does land on it and has to be
    // refused for being dead.
    TapOn(second);
    EXPECT_EQ(targets->Target(), first);
    EXPECT_EQ(Marked(), first);
}

TEST_F(Targets, AnAimedEnemyThatFallsGivesTheNextTurnTheLivingOne) {
    targets->Toggle(true);
    TapOn(second);
    second->isDead = true;
    spawn->OnCharacterDeath(second);
    // Unlike the destroyed target above, this one still exists as an object. Showing again must
    // therefore notice that it has fallen and pick the living enemy.
    targets->Toggle(false);
    targets->Toggle(true);
    EXPECT_EQ(targets->Target(), first);
    EXPECT_EQ(Marked(), first);
}

TEST_F(Targets, ATapOnSomethingThatIsNoFighterAimsAtNothing) {
    targets->Toggle(true);
    auto* crate = engine::GameObject::Create("Crate");
    crate->AddComponent<engine::Transform2D>()->localPosition = {0, 3};
    crate->AddComponent<engine::BoxHitArea>()->size = {1, 1};
    // The crate has a hit area but no Character, and hitting it clears the aim. A tap on empty
    // ground hits nothing and leaves the aim alone.
    TapAt({0, 3});
    EXPECT_EQ(targets->Target(), nullptr);
    EXPECT_EQ(TargetSystem::pointer.get(), nullptr);
}

TEST_F(Targets, ScoutRevealsTheSelectedEnemyOnly) {
    // The player is not spawned on the field; carrying the Scout effect is enough for the reveal.
    auto* player = engine::GameObject::Create("Player")->AddComponent<Player>();
    Effect scout;
    scout.name = EffectKind::Scout;
    player->effects.push_back(scout);
    targets->Toggle(true);
    EXPECT_TRUE(Revealed(first));
    TapOn(second);
    EXPECT_TRUE(Revealed(second));
    // Moving the aim has to hide the previous panel as well as open the new one, and hiding the
    // selection closes the last.
    EXPECT_FALSE(Revealed(first));
    targets->Toggle(false);
    EXPECT_FALSE(Revealed(second));
}

TEST_F(Targets, ThePointerBobsUpAndDownAQuarterSecondEachWay) {
    targets->Toggle(true);
    Frames(1);
    auto* t = TargetSystem::pointer->GetComponent<engine::Transform2D>();
    // The checks fall at 0.25, 0.5 and 0.75 s, where the height should be 1.5, 0 and 1.5. A rise
    // of 1.5 in 0.25 s averages 6 units a second, so the tolerance of 0.2 allows about 0.03 s of
    // frame slip.
    world.Advance(0.25);
    EXPECT_NEAR(t->localPosition.y, 1.5f, 0.2f);
    world.Advance(0.25);
    EXPECT_NEAR(t->localPosition.y, 0.0f, 0.2f);
    world.Advance(0.25);
    EXPECT_NEAR(t->localPosition.y, 1.5f, 0.2f);
}

}  // namespace
