// Parent-relative 2D transforms.
#include "engine/transform2d.h"

#include <cmath>
#include <numbers>

namespace engine {

Affine2D Affine2D::Compose(Vec2 position, float rotationDegrees, Vec2 scale) {
    const double radians = rotationDegrees * std::numbers::pi / 180.0;
    const float cs = static_cast<float>(std::cos(radians)), sn = static_cast<float>(std::sin(radians));
    // Scales first, then rotates, then moves. With 90 degrees and scale (2, 1), the point (1, 0)
    // becomes (2, 0), then (0, 2), then has the position added.
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
}

// The right operand is applied first, hence parent * local in LocalToWorld.
Affine2D Affine2D::operator*(const Affine2D& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
            a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

Affine2D Affine2D::Inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Transform2D* Transform2D::ParentTransform() const {
    GameObject* o = gameObject();
    // Ancestors without a transform are skipped, not treated as the end of the chain.
    for (GameObject* p = o ? o->parent() : nullptr; p; p = p->parent()) {
        if (auto* t = p->GetComponent<Transform2D>()) return t;
    }
    return nullptr;
}

Affine2D Transform2D::LocalToWorld() const {
    Affine2D local = Affine2D::Compose(localPosition, localRotation, localScale);
    // Recomputed up the whole chain on each call, so a change to any ancestor shows at once.
    if (Transform2D* parent = ParentTransform()) return parent->LocalToWorld() * local;
    return local;
}

void Transform2D::SetWorldPosition(Vec2 world) {
    Transform2D* parent = ParentTransform();
    // Under a parent of zero scale the inverse is the identity, so the world position is stored
    // unchanged.
    localPosition = parent ? parent->LocalToWorld().Inverse().Apply(world) : world;
}

float Transform2D::WorldRotation() const {
    // The sum is not wrapped: 350 under a parent at 20 gives 370.
    float total = localRotation;
    for (Transform2D* p = ParentTransform(); p; p = p->ParentTransform()) total += p->localRotation;
    return total;
}

Vec2 Transform2D::LossyScale() const {
    Vec2 total = localScale;
    for (Transform2D* p = ParentTransform(); p; p = p->ParentTransform()) {
        total.x *= p->localScale.x;
        total.y *= p->localScale.y;
    }
    return total;
}

Transform2D* Transform2D::Point(std::string_view name) const {
    GameObject* found = gameObject() ? gameObject()->FindDescendant(name) : nullptr;
    return found ? found->GetComponent<Transform2D>() : nullptr;
}

void Transform2D::Attach(GameObject* object, Transform2D* point, Vec2 offset) {
    if (!object || !point) return;
    object->SetParent(point->gameObject());
    auto* t = object->GetComponent<Transform2D>();
    if (!t) t = object->AddComponent<Transform2D>();
    // Only the position is set; an existing transform keeps its local rotation and scale, now
    // relative to the point.
    t->localPosition = offset;
}

void Follow2D::Snap() {
    Transform2D* t = target.get();
    Transform2D* self = GetComponent<Transform2D>();
    if (!t || !self) return;
    // The offset is along world axes and does not turn with the target. Going through the world
    // position lets the follower have a parent of its own.
    self->SetWorldPosition(t->WorldPosition() + offset);
}

}  // namespace engine
