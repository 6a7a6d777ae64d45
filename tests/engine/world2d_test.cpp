// The 2D world: transforms, body points, sprite order, the camera and the point hit test.
#include <gtest/gtest.h>

#include "engine/camera2d.h"
#include "engine/hit_area.h"
#include "engine/sprite_renderer.h"
#include "engine/transform2d.h"
#include "test_world.h"

namespace {

using engine::GameObject;
using engine::Transform2D;
using engine::Vec2;

// A null parent makes a root object. The position, rotation in degrees and scale are all local, so
// they are read relative to the nearest transform above.
Transform2D* Make(const char* name, GameObject* parent, Vec2 at, float rotation = 0, Vec2 scale = {1, 1}) {
    auto* t = GameObject::Create(name, parent)->AddComponent<Transform2D>();
    t->localPosition = at;
    t->localRotation = rotation;
    t->localScale = scale;
    return t;
}

// Rotation goes through floating-point sine and cosine, so positions are compared with a small
// tolerance and not for equality.
void ExpectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
}

class World2D : public ::testing::Test {
protected:
    testing_support::TestWorld world;
};

TEST_F(World2D, ChildPositionsComposeWithParentScaleRotationAndMirror) {
    struct Case {
        const char* what;
        float parentRotation;
        Vec2 parentScale;
        Vec2 childLocal;
        Vec2 childWorld;
    };
    // The parent stands at (10, 20), and the child's offset is scaled, then turned, then added.
    // Scaled: 10 + 2 * 1 = 12 and 20 + 3 * 2 = 26. A quarter turn carries (1, 0) to (0, 1), giving
    // (10, 21). A scale of -1 flips x, giving 10 - 1 = 9.
    const Case cases[] = {
        {"plain offset", 0, {1, 1}, {1, 2}, {11, 22}},
        {"scaled parent", 0, {2, 3}, {1, 2}, {12, 26}},
        {"quarter turn", 90, {1, 1}, {1, 0}, {10, 21}},
        {"mirrored parent", 0, {-1, 1}, {1, 2}, {9, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Transform2D* parent = Make("parent", nullptr, {10, 20}, c.parentRotation, c.parentScale);
        Transform2D* child = Make("child", parent->gameObject(), c.childLocal);
        ExpectNear(child->WorldPosition(), c.childWorld);
        ExpectNear(child->InverseTransformPoint(c.childWorld), {0, 0});
        // Setting a world position has to undo the parent's transform. Under the scaled parent,
        // the origin needs a local position of (-10 / 2, -20 / 3).
        child->SetWorldPosition({0, 0});
        ExpectNear(child->WorldPosition(), {0, 0});
        engine::Destroy(parent->gameObject());
        world.Frames(1);
    }
}

// The search for a parent transform skips objects that have none, so the leaf adds its (1, 0) to
// the root's (5, 5).
TEST_F(World2D, AnObjectWithoutATransformBetweenPassesItsAncestorsThrough) {
    Transform2D* root = Make("root", nullptr, {5, 5});
    GameObject* plain = GameObject::Create("plain", root->gameObject());
    Transform2D* leaf = Make("leaf", plain, {1, 0});
    EXPECT_EQ(leaf->ParentTransform(), root);
    ExpectNear(leaf->WorldPosition(), {6, 5});
}

TEST_F(World2D, AttachedObjectsFollowTheirBodyPoint) {
    Transform2D* body = Make("fighter", nullptr, {0, 0});
    Transform2D* hand = Make("hand", Make("arm", body->gameObject(), {1, 1})->gameObject(), {0.5f, 0});
    // A body point is found by object name at any depth, here below the arm, and an unknown name
    // gives null.
    ASSERT_EQ(body->Point("hand"), hand);
    EXPECT_EQ(body->Point("foot"), nullptr);

    GameObject* weapon = GameObject::Create("weapon");
    // The weapon was created without a transform, yet its position can be read below, so attaching
    // provides one.
    Transform2D::Attach(weapon, body->Point("hand"));
    auto* follower = Make("trail", nullptr, {100, 100})->gameObject()->AddComponent<engine::Follow2D>();
    follower->SetTarget(hand);
    follower->offset = {0, 1};

    // The hand lies at (1, 1) + (0.5, 0) = (1.5, 1) from the body, and the move by 3 brings it to
    // (4.5, 1). The weapon sits exactly there; the follower adds its offset of (0, 1).
    body->localPosition = {3, 0};
    world.Frames(1);
    ExpectNear(weapon->GetComponent<Transform2D>()->WorldPosition(), {4.5f, 1});
    ExpectNear(follower->GetComponent<Transform2D>()->WorldPosition(), {4.5f, 2});

    // Destroying the body takes the hand with it. The follower, now without a living target, must
    // stay at its last place and not jump to the origin or read the dead object.
    engine::Destroy(body->gameObject());
    world.Frames(2);
    ExpectNear(follower->GetComponent<Transform2D>()->WorldPosition(), {4.5f, 2});
}

// The layer outranks the order: 99 in the background still draws before 1 in the default layer,
// and -5 in the foreground draws last. Equal orders keep the hierarchy's sequence, and inactive
// objects are left out.
TEST_F(World2D, SpritesDrawByLayerThenOrderThenHierarchy) {
    GameObject* root = GameObject::Create("field");
    auto add = [&](const char* name, engine::SortingLayer layer, int order) {
        auto* o = GameObject::Create(name, root);
        o->AddComponent<Transform2D>();
        auto* s = o->AddComponent<engine::SpriteRenderer>();
        s->sortingLayer = layer;
        s->sortingOrder = order;
        return s;
    };
    add("front", engine::SortingLayer::Default, 5);
    add("back", engine::SortingLayer::Background, 99);
    add("middleA", engine::SortingLayer::Default, 1);
    add("middleB", engine::SortingLayer::Default, 1);
    add("hidden", engine::SortingLayer::Default, 0)->gameObject()->SetActive(false);
    add("over", engine::SortingLayer::Foreground, -5);
    std::vector<std::string> names;
    for (auto* s : engine::SpriteRenderer::CollectInDrawOrder(root)) names.push_back(s->gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"back", "middleA", "middleB", "front", "over"}));
}

TEST_F(World2D, TheFlashSwapsTheMaterialAndTheSavedOneComesBack) {
    auto* sprite = GameObject::Create("s")->AddComponent<engine::SpriteRenderer>();
    // Flashing is not a separate flag; it follows from the material in use, so whoever starts a
    // flash has to save the old material and put it back.
    auto saved = sprite->material;
    EXPECT_FALSE(sprite->IsFlashing());
    sprite->material = engine::Material::WhiteFlash();
    EXPECT_TRUE(sprite->IsFlashing());
    sprite->material = saved;
    EXPECT_EQ(sprite->material, engine::Material::Default());
}

TEST_F(World2D, CameraMapsWorldToCanvasAndBack) {
    auto* cam = Make("camera", nullptr, {2, 1})->gameObject()->AddComponent<engine::Camera2D>();
    // The size is half the visible height in world units: 1080 / (2 * 5.4) = 100 pixels per unit.
    cam->orthographicSize = 5.4f;
    EXPECT_EQ(engine::Camera2D::Main, cam);
    EXPECT_NEAR(cam->PixelsPerUnit(), 100, 1e-3);
    struct Case {
        Vec2 world, screen;
    };
    // The camera's own position lands in the canvas centre. One unit right adds 100 to x, while
    // one unit up takes 100 from y, because canvas y runs downwards. The last case is 9.6 units
    // left and 5.4 down, which is the bottom left corner.
    const Case cases[] = {{{2, 1}, {960, 540}}, {{3, 1}, {1060, 540}}, {{2, 2}, {960, 440}}, {{-7.6f, -4.4f}, {0, 1080}}};
    for (const auto& c : cases) {
        ExpectNear(cam->WorldToScreen(c.world), c.screen);
        ExpectNear(cam->ScreenToWorld(c.screen), c.world);
    }
    cam->gameObject()->SetActive(false);
    // Main follows the active state, so code that reads it has to expect null while no camera is
    // active.
    EXPECT_EQ(engine::Camera2D::Main, nullptr);
}

TEST_F(World2D, PointHitTestFindsTheTopmostBox) {
    // The box and the renderer share one object, and the renderer's sorting order decides which of
    // two overlapping boxes counts as on top.
    auto box = [](const char* name, Vec2 at, Vec2 size, int order, float rotation = 0) {
        auto* t = Make(name, nullptr, at, rotation);
        auto* area = t->gameObject()->AddComponent<engine::BoxHitArea>();
        area->size = size;
        t->gameObject()->AddComponent<engine::SpriteRenderer>()->sortingOrder = order;
        return area;
    };
    auto* low = box("low", {0, 0}, {4, 4}, 1);
    auto* high = box("high", {1, 0}, {2, 2}, 3);
    // Turned by 90 degrees, the 4 by 0.5 box becomes 0.5 wide and 4 high. It then covers (10, 1.8)
    // but no longer (11.8, 0), which it would hold unturned.
    auto* thin = box("thin", {10, 0}, {4, 0.5f}, 0, 90);
    EXPECT_EQ(engine::BoxHitArea::HitTestFirst({1.5f, 0.5f}), high);
    EXPECT_EQ(engine::BoxHitArea::HitTest({1.5f, 0.5f}).size(), 2u);
    EXPECT_EQ(engine::BoxHitArea::HitTestFirst({-1.5f, 1.5f}), low);
    EXPECT_EQ(engine::BoxHitArea::HitTestFirst({10, 1.8f}), thin) << "the box turns with its object";
    EXPECT_EQ(engine::BoxHitArea::HitTestFirst({11.8f, 0}), nullptr);
    high->gameObject()->SetActive(false);
    // An inactive box drops out of the test, and the one beneath it answers for the same point.
    EXPECT_EQ(engine::BoxHitArea::HitTestFirst({1.5f, 0.5f}), low);
}

}  // namespace
