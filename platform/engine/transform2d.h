// The 2D world space beside the UI: parent-relative transforms, body points and followers.
#pragma once

#include <string_view>

#include "engine/game_object.h"

namespace engine {

// World units; y grows upwards (the camera turns it into the canvas' downward y).
struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2D Compose(Vec2 position, float rotationDegrees, Vec2 scale);
    Affine2D operator*(const Affine2D& inner) const;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The identity for a matrix that cannot be inverted (a zero scale).
    Affine2D Inverse() const;
};

// Position, rotation (degrees, counter-clockwise) and scale relative to the nearest ancestor
// that has a Transform2D; an object without one in its ancestry sits in world space. A
// negative x scale mirrors the object and everything under it. Main thread only.
class Transform2D : public Behaviour {
public:
    Vec2 localPosition;
    float localRotation = 0;
    Vec2 localScale{1, 1};

    // The nearest ancestor's transform, or null.
    Transform2D* ParentTransform() const;
    Affine2D LocalToWorld() const;
    Vec2 WorldPosition() const { return LocalToWorld().Apply({0, 0}); }
    void SetWorldPosition(Vec2 world);
    float WorldRotation() const;
    // The product of the scales up the chain (signs included).
    Vec2 LossyScale() const;
    Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return LocalToWorld().Inverse().Apply(world); }

    // A named body point: a descendant object with a transform ("hand", "head", "pointer").
    Transform2D* Point(std::string_view name) const;
    // Moves the object under the point, at the point's origin, so it follows from then on.
    static void Attach(GameObject* object, Transform2D* point, Vec2 offset = {});
};

// Keeps its object at the target's world position plus an offset, after every Update, for
// objects that must not be children of what they follow (a sword trail, a camera).
class Follow2D : public Behaviour {
public:
    Ref<Transform2D> target;
    Vec2 offset;

    void SetTarget(Transform2D* t) { target = t ? t->RefAs(t) : Ref<Transform2D>{}; }
    // Moves the object now; LateUpdate calls it every frame.
    void Snap();

protected:
    void LateUpdate() override { Snap(); }
};

}  // namespace engine
