// World sprites: a picture drawn at its object's 2D transform, with tint, flip and sorting.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/transform2d.h"

namespace engine {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// How a sprite's pixels are turned into colour. Materials are shared and never change; a
// renderer swaps the pointer (the hit flash puts WhiteFlash on and the saved one back).
struct Material {
    std::string name;
    // Every opaque pixel drawn white, keeping the picture's shape.
    bool solidWhite = false;

    static std::shared_ptr<const Material> Default();
    static std::shared_ptr<const Material> WhiteFlash();
};

// Sorting layers, drawn in this order; the order inside a layer breaks ties.
enum class SortingLayer : int { Background = 0, Default = 1, Foreground = 2 };

class SpriteRenderer : public Behaviour {
public:
    // Content reference of the picture; empty draws nothing.
    std::string sprite;
    Rgba color;
    bool flipX = false;
    bool flipY = false;
    SortingLayer sortingLayer = SortingLayer::Default;
    int sortingOrder = 0;
    std::shared_ptr<const Material> material = Material::Default();
    // Size in world units at scale 1; the picture is stretched to it.
    Vec2 size{1, 1};
    // Where the object's origin lies in the picture: (0.5, 0) is the middle of its bottom edge.
    Vec2 pivot{0.5f, 0};

    bool IsFlashing() const { return material && material->solidWhite; }
    // The corners in world space (bottom-left, bottom-right, top-right, top-left).
    std::vector<Vec2> WorldCorners() const;

    // Every live renderer under the root (the root included), in drawing order: layer, then
    // order, then hierarchy order. The window draws them so; tests read the same list.
    static std::vector<SpriteRenderer*> CollectInDrawOrder(const GameObject* root);
};

}  // namespace engine
