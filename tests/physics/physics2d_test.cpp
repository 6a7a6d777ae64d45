// The 2D physics world: gravity, pushes, the paused clock, sensor contacts, point tests,
// pointer releases and the lifetime of bodies beside their objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera2d.h"
#include "engine/input.h"
#include "engine/time.h"
#include "physics/physics2d.h"
#include "test_world.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using physics::Body2D;
using physics::PhysicsWorld2D;

// Builds a small tree: a root that carries the physics world, with each body on a child object of
// its own. Tests move time on through the frames of TestWorld or by calling Step directly.
class Physics2D : public ::testing::Test {
protected:
    void SetUp() override {
        root = GameObject::Create("World");
        root->AddComponent<engine::Transform2D>();
        physicsWorld = root->AddComponent<PhysicsWorld2D>();
    }
    // The time scale is global, so a test that changed it must not slow or stop the next one.
    void TearDown() override { engine::Time::setTimeScale(1); }

    // Adding Body2D also brings the Transform2D that is fetched here. The kind and position are
    // set before any step has run, so the body starts the simulation with them.
    Body2D* Make(const char* name, Vec2 at, physics::BodyKind kind = physics::BodyKind::Dynamic) {
        auto* o = GameObject::Create(name, root);
        auto* body = o->AddComponent<Body2D>();
        body->kind = kind;
        o->GetComponent<engine::Transform2D>()->localPosition = at;
        return body;
    }
    Vec2 At(Body2D* body) { return body->gameObject()->GetComponent<engine::Transform2D>()->WorldPosition(); }

    testing_support::TestWorld world;
    GameObject* root = nullptr;
    PhysicsWorld2D* physicsWorld = nullptr;
};

TEST_F(Physics2D, GravityScaleSetsTheFall) {
    struct Case {
        float gravityScale;
        float speedAfterOneSecond;
    };
    // Speed after one second is the scale times -9.81, so a scale of 2 gives -19.62.
    const Case cases[] = {{0, 0}, {1, -9.81f}, {2, -19.62f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravityScale);
        Body2D* body = Make("box", {0, 0});
        body->gravityScale = c.gravityScale;
        world.Advance(1.0);
        // One step of 1/60 s changes the speed by at most 19.62 / 60, about 0.33, so the tolerance
        // forgives being a single step off.
        EXPECT_NEAR(body->Velocity().y, c.speedAfterOneSecond, 0.4f);
        EXPECT_NEAR(body->Velocity().x, 0, 1e-4f);
        if (c.gravityScale == 0) {
            EXPECT_NEAR(At(body).y, 0, 1e-4f);
        } else {
            EXPECT_LT(At(body).y, -1.0f);
        }
        engine::Destroy(body->gameObject());
        // Destroy takes effect at the end of a frame. Without this one the next box would be made
        // on top of the old one.
        world.Frames(1);
    }
}

TEST_F(Physics2D, ImpulsesChangeSpeedByMassAndForcesByTime) {
    struct Case {
        physics::ForceMode mode;
        float mass;
        Vec2 push;
        float torque;
        Vec2 velocity;  // after the push and one step
        bool spins;
    };
    // An impulse changes speed by push / mass: 10 / 2 = 5 and -30 / 10 = -3. A force also counts
    // the step time: 60 * (1/60) / 1 = 1.
    const Case cases[] = {
        {physics::ForceMode::Impulse, 2, {10, 4}, 0, {5, 2}, false},
        {physics::ForceMode::Impulse, 10, {-30, 0}, 6, {-3, 0}, true},
        {physics::ForceMode::Force, 1, {60, 0}, 0, {1, 0}, false},
    };
    // With no gravity the measured speed comes from the push alone.
    physicsWorld->gravity = {0, 0};
    for (const Case& c : cases) {
        Body2D* body = Make("box", {0, 0});
        body->mass = c.mass;
        body->AddForce(c.push, c.mode);
        body->AddTorque(c.torque, c.mode);
        EXPECT_NEAR(body->Mass(), c.mass, 1e-4f);
        // Stepped by hand, so exactly one step lies between the push and the check.
        physicsWorld->Step();
        EXPECT_NEAR(body->Velocity().x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(body->Velocity().y, c.velocity.y, 1e-3f);
        EXPECT_EQ(body->AngularVelocity() > 0, c.spins);
        engine::Destroy(body->gameObject());
        world.Frames(1);
    }
}

TEST_F(Physics2D, StepsFollowScaledTimeAndHoldStillAtTimeScaleZero) {
    Body2D* body = Make("box", {0, 0});
    world.Frames(60);
    EXPECT_EQ(physicsWorld->stepsRun(), 60);
    const Vec2 before = At(body);
    engine::Time::setTimeScale(0);
    world.Frames(120);
    EXPECT_EQ(physicsWorld->stepsRun(), 60);
    EXPECT_EQ(At(body), before);
    engine::Time::setTimeScale(0.5);
    world.Frames(60);
    // 60 frames at half speed give 30 steps, on top of the 60 run before the pause.
    EXPECT_EQ(physicsWorld->stepsRun(), 90);
    EXPECT_LT(At(body).y, before.y);
    // A stalled frame runs a few steps, not the whole stall.
    engine::Time::setTimeScale(1);
    // Ten seconds would be 600 steps of 1/60 s, but the count may rise by no more than
    // maxStepsPerFrame.
    world.engine().RunFrame(10.0);
    EXPECT_EQ(physicsWorld->stepsRun(), 90 + physicsWorld->maxStepsPerFrame);
}

TEST_F(Physics2D, SensorContactsNameTheOtherColliderOnBothSides) {
    // Size is the full extent, so the gate spans y from -2.25 to -1.75, right in the path of the
    // falling ball.
    Body2D* gate = Make("Gate", {0, -2}, physics::BodyKind::Static);
    gate->isSensor = true;
    gate->size = {4, 0.5f};
    Body2D* ball = Make("Ball", {0, 0});
    ball->shape = physics::Shape::Circle;
    ball->radius = 0.25f;
    // This name is reported in place of the object's name. The gate sets none and is reported as
    // "Gate".
    ball->colliderName = "Fruit";
    std::vector<std::string> seen;
    gate->onSensorEnter = [&](const std::string& other, Body2D*) { seen.push_back("gate+" + other); };
    gate->onSensorExit = [&](const std::string& other, Body2D*) { seen.push_back("gate-" + other); };
    // The ball is no sensor itself but is told of the contact as well. It has no exit handler,
    // which is why the expected list holds an exit from the gate's side only.
    ball->onSensorEnter = [&](const std::string& other, Body2D*) { seen.push_back("ball+" + other); };
    world.Advance(2.0);
    const std::vector<std::string> want = {"gate+Fruit", "ball+Gate", "gate-Fruit"};
    EXPECT_EQ(seen, want);
    EXPECT_LT(At(ball).y, -3.0f);  // a sensor does not hold the ball up
}

TEST_F(Physics2D, PointTestsFindTheNewestBodyUnderThePoint) {
    physicsWorld->gravity = {0, 0};
    Body2D* low = Make("Low", {0, 0});
    low->size = {2, 2};
    // Made after Low, so it wins where both cover the point. The circle spans x from -0.25 to 1.25
    // and the square from -1 to 1, so 1.2 lies in the circle alone.
    Body2D* high = Make("High", {0.5f, 0});
    high->shape = physics::Shape::Circle;
    high->radius = 0.75f;
    struct Case {
        Vec2 point;
        Body2D* first;
        std::size_t count;
    };
    const Case cases[] = {
        {{0.5f, 0}, high, 2}, {{-0.9f, 0.9f}, low, 1}, {{1.2f, 0}, high, 1}, {{3, 3}, nullptr, 0}};
    // No frame has run yet: a body must be found as soon as it is made.
    for (const Case& c : cases) {
        EXPECT_EQ(physicsWorld->OverlapPoint(c.point), c.first);
        EXPECT_EQ(physicsWorld->OverlapPointAll(c.point).size(), c.count);
    }
    // Switching the object off takes its body out of the point tests at once, and switching it on
    // again puts it back in front.
    high->gameObject()->SetActive(false);
    EXPECT_EQ(physicsWorld->OverlapPoint({0.5f, 0}), low);
    high->gameObject()->SetActive(true);
    EXPECT_EQ(physicsWorld->OverlapPoint({0.5f, 0}), high);
}

TEST_F(Physics2D, PointerReleasesMapThroughTheCamera) {
    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera2D>();
    struct Case {
        float x, y;
        bool overControl;
        bool mapped;
        Vec2 world;
    };
    // The middle of the screen is the world's origin. Screen y grows downwards, so 440, which is
    // 100 pixels above 540, maps to one unit up. A release over a control belongs to the interface
    // and is not mapped.
    const Case cases[] = {{960, 540, false, true, {0, 0}}, {960, 440, false, true, {0, 1}}, {100, 100, true, false, {}}};
    for (const Case& c : cases) {
        engine::Input::ReleasePointer({c.x, c.y, c.overControl});
        world.Frames(1);
        const auto point = PhysicsWorld2D::PointerReleaseInWorld(*camera);
        ASSERT_EQ(point.has_value(), c.mapped);
        if (point) {
            EXPECT_NEAR(point->x, c.world.x, 1e-4f);
            EXPECT_NEAR(point->y, c.world.y, 1e-4f);
        }
    }
    // A release lasts for one frame, so the next frame without one must report nothing.
    world.Frames(1);
    EXPECT_FALSE(PhysicsWorld2D::PointerReleaseInWorld(*camera).has_value());
}

TEST_F(Physics2D, BodiesLeaveWithTheirObjectsAndOutliveNoWorld) {
    Body2D* a = Make("A", {0, 0});
    Body2D* b = Make("B", {2, 0});
    b->isSensor = true;
    // A handler that destroys what it touched: the destroy waits for the frame's end.
    a->onSensorEnter = [](const std::string&, Body2D* other) { engine::Destroy(other->gameObject()); };
    world.Frames(2);
    EXPECT_EQ(physicsWorld->bodyCount(), 2u);
    engine::Destroy(a->gameObject());
    world.Frames(1);
    EXPECT_EQ(physicsWorld->bodyCount(), 1u);
    // A body moved out of its world's tree keeps no pointer into it.
    b->gameObject()->SetParent(nullptr);
    engine::Destroy(root);
    world.Frames(2);
    EXPECT_FALSE(b->InSimulation());
    // Outside a simulation the push has no effect and the speed reads as zero, though the call
    // itself must still work.
    b->AddForce({1, 1}, physics::ForceMode::Impulse);
    EXPECT_EQ(b->Velocity(), (Vec2{0, 0}));
}

}  // namespace
