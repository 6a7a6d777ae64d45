// Rectangle layout through the hierarchy.
#include "ui/rect_transform.h"

namespace ui {

// Turns anchors, pivot, position, size and scale into a rectangle: RectIn computes it inside a
// given parent rectangle, while WorldRect and WorldRectOf call each other up the hierarchy until
// no object is left and the reference canvas takes the parent's place. Nothing is cached, so a
// changed field shows in the next call.
RectTransform& RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Margins of 10 left and 30 right in a 200 wide parent give position -10 and size -40, from
    // which RectIn makes x 10 and width 160.
    position = {(left - right) / 2, (top - bottom) / 2};
    size = {-(left + right), -(top + bottom)};
    return *this;
}

RectTransform& RectTransform::At(float x, float y, float w, float h, Vec2 anchor) {
    anchorMin = anchorMax = anchor;
    position = {x, y};
    size = {w, h};
    return *this;
}

Rect RectTransform::RectIn(const Rect& p) const {
    float ax0 = p.x + p.w * anchorMin.x, ay0 = p.y + p.h * anchorMin.y;
    float ax1 = p.x + p.w * anchorMax.x, ay1 = p.y + p.h * anchorMax.y;
    float w = (ax1 - ax0) + size.x;
    float h = (ay1 - ay0) + size.y;
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    // The pivot sits at the anchor centre plus position.
    float px = (ax0 + ax1) / 2 + position.x + (anchorMin.x == anchorMax.x ? 0 : (pivot.x - 0.5f) * (ax1 - ax0));
    float py = (ay0 + ay1) / 2 + position.y + (anchorMin.y == anchorMax.y ? 0 : (pivot.y - 0.5f) * (ay1 - ay0));
    w *= scale.x;
    h *= scale.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::WorldRect() const { return RectIn(WorldRectOf(gameObject() ? gameObject()->parent() : nullptr)); }

Rect WorldRectOf(const engine::GameObject* object) {
    if (!object) return {0, 0, kReferenceWidth, kReferenceHeight};
    if (auto* rt = object->GetComponent<RectTransform>()) return rt->WorldRect();
    return WorldRectOf(object->parent());
}

}  // namespace ui
