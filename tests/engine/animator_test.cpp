// Animators on the virtual clock: events, frames, end callbacks, next states and speed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/redraw.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"
#include "test_world.h"

namespace {

// Drives an Animator on a fighter object that also carries a sprite renderer and a listener for
// clip events. A test starts a state with Play, moves time on through the world's clock or
// directly with Step, then compares the picture shown, the recorded events and the current state.
// SetUp provides two states: Idle, a two-second loop, and Attack, which lasts one second and goes
// on to Idle. Events are recorded as name@frame, so checks compare the start of the text.
class Listener : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    std::vector<std::string> calls;
    std::function<void(const std::string&)> react;
    bool OnAnimationEvent(const engine::AnimationEventKey& key) override {
        // Returning false without recording leaves the event unanswered, which the test of
        // unanswered() depends on.
        if (key.function == "unknown") return false;
        calls.push_back(key.function + "@" + std::to_string(engine::Time::frameCount()));
        // The hook runs inside the event call, so a test can change the animator's state while a
        // step is still in progress.
        if (react) react(key.function);
        return true;
    }
};

engine::AnimationClip Attack() {
    engine::AnimationClip clip;
    clip.name = "attack";
    clip.length = 1.0;
    // The keys at 0 and at 1.0 sit exactly on the clip's start and end, so both edges are tested
    // along with the middle.
    clip.events = {{0, "start"}, {0.5, "hit"}, {1.0, "finish"}};
    clip.frames = {{0, "a0.png"}, {0.5, "a1.png"}};
    return clip;
}

class Animators : public ::testing::Test {
protected:
    void SetUp() override {
        auto* o = engine::GameObject::Create("fighter");
        sprite = o->AddComponent<engine::SpriteRenderer>();
        listener = o->AddComponent<Listener>();
        animator = o->AddComponent<engine::Animator>();
        engine::AnimationClip idle{"idle", 2.0, true, {{1.0, "breathe"}}, {{0, "idle.png"}}};
        animator->AddState("Idle", idle);
        animator->AddState("Attack", Attack(), "Idle");
    }
    testing_support::TestWorld world;
    // These point into objects made in SetUp and own nothing. The world is a member declared
    // before them, so it already exists when SetUp creates the fighter.
    engine::SpriteRenderer* sprite = nullptr;
    Listener* listener = nullptr;
    engine::Animator* animator = nullptr;
};

// The window draws a frame when something marked it: a swapped picture does, a held one not.
TEST_F(Animators, OnlyAStartedClipOrASwappedPictureMarksARedraw) {
    // The steps share one animator and continue from each other, so their order matters. The 4.2
    // seconds cover two passes of Idle. The attack is then at 0.3, 0.6 and 0.8: it crosses the
    // picture key at 0.5 once and stops short of its end at 1.0.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool marked;
    } steps[] = {
        {"the idle loop starts", [&] { animator->Play("Idle"); }, true},
        {"its one picture held over two loops", [&] { world.Advance(4.2); }, false},
        {"an attack starts", [&] { animator->Play("Attack"); }, true},
        {"its first picture held", [&] { world.Advance(0.3); }, false},
        {"its second picture comes", [&] { world.Advance(0.3); }, true},
        {"its second picture held", [&] { world.Advance(0.2); }, false},
    };
    // Setting up the scene may mark a redraw as well, so one frame is run and the mark is taken
    // and dropped before the first step.
    world.Frames(1);
    (void)engine::Redraw::Take();
    for (const Step& step : steps) {
        step.act();
        // Take also clears the mark, so a step is judged by its own changes alone.
        EXPECT_EQ(engine::Redraw::Take(), step.marked) << step.what;
    }
}

TEST_F(Animators, EventsFireOnceInOrderAndTheEndReturnsToTheNextState) {
    int ended = 0;
    ASSERT_TRUE(animator->Play("Attack", [&] { ++ended; }));
    EXPECT_EQ(sprite->sprite, "a0.png");
    EXPECT_EQ(listener->calls.size(), 1u) << "a key at time 0 fires on Play";
    world.Advance(0.6);
    EXPECT_EQ(sprite->sprite, "a1.png");
    ASSERT_EQ(listener->calls.size(), 2u);
    EXPECT_EQ(listener->calls[1].substr(0, 4), "hit@");
    // This brings the clip to 1.1, past its end at 1.0, so the last event, the end callback and
    // the change to Idle all happen in this stretch.
    world.Advance(0.5);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(listener->calls.back().substr(0, 7), "finish@");
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(sprite->sprite, "idle.png");
    world.Advance(5);
    EXPECT_EQ(ended, 1);
}

TEST_F(Animators, ALoopFiresItsEventsEveryPass) {
    animator->Play("Idle");
    // Idle lasts 2 seconds and breathes at 1.0 in each pass, so the event falls at 1, 3 and 5; the
    // next would come at 7.
    world.Advance(6.05);
    int breaths = 0;
    for (const auto& c : listener->calls) breaths += c.rfind("breathe", 0) == 0 ? 1 : 0;
    EXPECT_EQ(breaths, 3);
}

TEST_F(Animators, SpeedFollowsTheTimeScaleUnlessUnscaled) {
    struct Case {
        double timeScale;
        float speed;
        bool unscaled;
        double advance;
        bool hitExpected;
    };
    // The hit comes at 0.5 of clip time. Scale 2 or speed 2 turns 0.3 into 0.6 and reaches it;
    // 0.45 at normal speed does not. At scale 3 the same 0.45 would become 1.35, so the missing
    // hit proves that unscaled time ignores the scale. Scale 0 holds the clip still for all 5
    // seconds.
    const Case cases[] = {{1, 1, false, 0.45, false}, {2, 1, false, 0.3, true}, {1, 2, false, 0.3, true},
                          {3, 1, true, 0.45, false}, {0, 1, false, 5, false}};
    for (const auto& c : cases) {
        engine::Time::setTimeScale(c.timeScale);
        animator->speed = c.speed;
        animator->unscaledTime = c.unscaled;
        // Cleared before Play, so a hit from the case before cannot be counted again.
        listener->calls.clear();
        animator->Play("Attack");
        world.Advance(c.advance);
        bool hit = false;
        for (const auto& call : listener->calls) hit = hit || call.rfind("hit", 0) == 0;
        EXPECT_EQ(hit, c.hitExpected) << c.timeScale << " x " << c.speed << (c.unscaled ? " unscaled" : "");
    }
    // The time scale is static and not part of the animator, so it is put back to normal at the
    // end.
    engine::Time::setTimeScale(1);
}

TEST_F(Animators, AHandlerThatStartsAnotherStateEndsTheOldOne) {
    int ended = 0;
    listener->react = [&](const std::string& name) {
        if (name == "hit") animator->Play("Idle");
    };
    animator->Play("Attack", [&] { ++ended; });
    // One step of 2.0 spans the hit at 0.5, the finish at 1.0 and the end of the clip. The
    // animator must notice after the hit that its state was replaced, or it would go on firing the
    // old clip's keys.
    animator->Step(2.0);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(ended, 0) << "an interrupted clip does not report its end";
    for (const auto& c : listener->calls) EXPECT_NE(c.rfind("finish", 0), 0u);
}

TEST_F(Animators, KeysOfNamedPartsChangeEveryLayer) {
    auto* hair = engine::GameObject::Create("Hair", engine::GameObject::Create("Head", animator->gameObject()))
                     ->AddComponent<engine::SpriteRenderer>();
    // The third field names the part a picture is for; without it the picture goes to the
    // animator's own renderer. Hair is a grandchild, so parts are found below the first level. The
    // key for Tail has no object, and it stands after a later key, so the list is not in time
    // order.
    engine::AnimationClip cast{"cast", 1.0, false, {}, {{0, "body_cast.png"}, {0, "hair_cast.png", "Hair"},
                                                         {0.5, "hair_cast_2.png", "Hair"}, {0.2, "ghost.png", "Tail"}}};
    animator->AddState("Cast", cast);
    animator->Play("Cast");
    EXPECT_EQ(sprite->sprite, "body_cast.png");
    EXPECT_EQ(hair->sprite, "hair_cast.png");
    animator->Step(0.6);
    EXPECT_EQ(hair->sprite, "hair_cast_2.png");
    EXPECT_EQ(sprite->sprite, "body_cast.png") << "a part without a key keeps its picture; a missing part is skipped";
}

// A layer attached after the clips were built follows another part's keys in every clip, from
// the frame now shown on; mapping a part onto itself re-skins it, and a dropped part keeps
// the picture it last showed.
TEST_F(Animators, ALayerAttachedLaterFollowsAnotherPartsKeys) {
    engine::AnimationClip cast{"cast", 1.0, false, {}, {{0, "body_cast.png", "Body"}, {0.5, "body_cast_2.png", "Body"}}};
    engine::AnimationClip rest{"rest", 1.0, true, {}, {{0, "body_idle.png", "Body"}}};
    animator->AddState("Cast", cast);
    animator->AddState("Rest", rest);
    auto* body = engine::GameObject::Create("Body", animator->gameObject())->AddComponent<engine::SpriteRenderer>();
    animator->Play("Cast");
    animator->Step(0.6);
    auto* cape = engine::GameObject::Create("Cape", animator->gameObject())->AddComponent<engine::SpriteRenderer>();
    // The clip stands at 0.6, past the key at 0.5, so the cape must take the second body picture
    // without waiting for another key.
    animator->MapPartFrames("Cape", "Body", [](const std::string& picture) { return "cape:" + picture; });
    EXPECT_EQ(cape->sprite, "cape:body_cast_2.png") << "the frame now shown, at once";
    animator->Play("Rest");
    EXPECT_EQ(cape->sprite, "cape:body_idle.png");
    // The cape was mapped before this, so it keeps names made from the plain body pictures and
    // does not become "cape:robe:".
    animator->MapPartFrames("Body", "Body", [](const std::string& picture) { return "robe:" + picture; });
    EXPECT_EQ(body->sprite, "robe:body_idle.png");
    animator->Play("Cast");
    EXPECT_EQ(body->sprite, "robe:body_cast.png") << "the old keys went";
    EXPECT_EQ(cape->sprite, "cape:body_cast.png") << "mapped from the keys the body had then";
    animator->DropPartFrames("Cape");
    // Rest would give the cape its idle picture if its keys were still there; it keeps the one
    // from Cast.
    animator->Play("Rest");
    EXPECT_EQ(cape->sprite, "cape:body_cast.png");
}

TEST_F(Animators, UnknownStatesAndUnansweredEventsAreReported) {
    EXPECT_FALSE(animator->Play("Dance"));
    animator->AddState("Odd", {"odd", 0.2, false, {{0.1, "unknown"}}, {}});
    animator->Play("Odd");
    animator->Step(0.2);
    EXPECT_EQ(animator->unanswered(), std::vector<std::string>{"unknown"});
}

TEST_F(Animators, AStoppedObjectDoesNotAdvance) {
    animator->Play("Attack");
    animator->gameObject()->SetActive(false);
    // Two seconds would be enough to finish the attack and return to Idle. The single recorded
    // call is the start event that Play fired.
    world.Advance(2);
    EXPECT_EQ(animator->currentState(), "Attack");
    EXPECT_EQ(listener->calls.size(), 1u);
}

}  // namespace
