// Keeps a UI widget over a point of the 2D world (health meters and panels over fighters).
#pragma once

#include "engine/game_object.h"
#include "engine/transform2d.h"
#include "ui/geometry.h"

// Needs a RectTransform on its object; places it on the main camera's canvas point of the
// target plus an offset in canvas units, after every Update. Main thread only.
class ScreenAnchor : public engine::Behaviour {
public:
    engine::Ref<engine::Transform2D> target;
    ui::Vec2 offset;

    void SetTarget(engine::Transform2D* t) { target = t ? t->RefAs(t) : engine::Ref<engine::Transform2D>{}; }
    void Snap();

protected:
    void Start() override { Snap(); }
    void LateUpdate() override { Snap(); }
};
