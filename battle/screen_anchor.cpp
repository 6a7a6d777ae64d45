// World-anchored widgets.
#include "battle/screen_anchor.h"

#include "engine/camera2d.h"
#include "ui/rect_transform.h"

void ScreenAnchor::Snap() {
    auto* rect = GetComponent<ui::RectTransform>();
    engine::Transform2D* t = target.get();
    const engine::Camera2D* camera = engine::Camera2D::Main;
    // Without a rect, a target or a main camera the widget keeps its last place, and the next
    // LateUpdate tries again.
    if (!rect || !t || !camera) return;
    const engine::Vec2 p = camera->WorldToScreen(t->WorldPosition());
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->position = {p.x + offset.x, p.y + offset.y};
}
