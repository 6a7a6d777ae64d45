// The camera of the 2D world: maps world units to the reference canvas and back.
#pragma once

#include "engine/transform2d.h"

namespace engine {

// The camera looks at its object's world position; `orthographicSize` is half the height of
// the view in world units. The view fills `viewport` on the 1920 x 1080 reference canvas
// (origin top-left, y down). The first camera enabled becomes Main. Main thread only.
class Camera2D : public Behaviour {
public:
    static inline Camera2D* Main = nullptr;

    float orthographicSize = 5.4f;
    float viewportX = 0, viewportY = 0, viewportW = 1920, viewportH = 1080;

    // Canvas units per world unit.
    float PixelsPerUnit() const;
    Vec2 Centre() const;
    // Canvas point (x right, y down) of a world point, and back.
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
