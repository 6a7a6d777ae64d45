// Layout of a UI object inside its parent: anchors, pivot, position and size.
#pragma once

#include "engine/game_object.h"
#include "ui/geometry.h"

namespace ui {

// Anchors are shares of the parent rectangle (0,0 top-left; 1,1 bottom-right). Where the two
// anchors meet, `size` is the size; where they differ, the anchored span plus `size`
// (a stretch with margins). `position` moves the pivot point from the anchor point.
class RectTransform : public engine::Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    Vec2 scale{1, 1};

    RectTransform& Anchor(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
        return *this;
    }
    // Fills the parent, inset by the margins.
    RectTransform& Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    RectTransform& At(float x, float y, float w, float h, Vec2 anchor = {0.5f, 0.5f});

    // The rectangle in reference-canvas coordinates (1920x1080), through every ancestor.
    Rect WorldRect() const;
    Rect RectIn(const Rect& parent) const;
};

// The rectangle of any object: its RectTransform's, or its parent's when it has none.
Rect WorldRectOf(const engine::GameObject* object);

}  // namespace ui
