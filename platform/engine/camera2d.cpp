// World-to-canvas mapping.
#include "engine/camera2d.h"

namespace engine {

// Maps points by scaling around the camera's centre and flipping y, since the canvas runs
// downwards. The default 1080 high view with size 5.4 gives 1080 / 10.8 = 100 canvas units per
// world unit.
float Camera2D::PixelsPerUnit() const {
    return orthographicSize > 0 ? viewportH / (2 * orthographicSize) : 1.0f;
}

Vec2 Camera2D::Centre() const {
    const auto* t = GetComponent<Transform2D>();
    return t ? t->WorldPosition() : Vec2{};
}

Vec2 Camera2D::WorldToScreen(Vec2 world) const {
    const float ppu = PixelsPerUnit();
    const Vec2 c = Centre();
    return {viewportX + viewportW / 2 + (world.x - c.x) * ppu, viewportY + viewportH / 2 - (world.y - c.y) * ppu};
}

Vec2 Camera2D::ScreenToWorld(Vec2 screen) const {
    const float ppu = PixelsPerUnit();
    const Vec2 c = Centre();
    return {c.x + (screen.x - viewportX - viewportW / 2) / ppu, c.y - (screen.y - viewportY - viewportH / 2) / ppu};
}

void Camera2D::OnEnable() {
    if (!Main) Main = this;
}

// No other enabled camera takes over here; Main stays null until some camera's OnEnable runs.
void Camera2D::OnDisable() {
    if (Main == this) Main = nullptr;
}

}  // namespace engine
