// World sprites and their drawing order.
#include "engine/sprite_renderer.h"

#include <algorithm>

namespace engine {

std::shared_ptr<const Material> Material::Default() {
    // Built once and shared, so every call returns the same pointer.
    static const auto shared = std::make_shared<const Material>(Material{"Sprites-Default", false});
    return shared;
}

std::shared_ptr<const Material> Material::WhiteFlash() {
    static const auto shared = std::make_shared<const Material>(Material{"Sprites-WhiteFlash", true});
    return shared;
}

std::vector<Vec2> SpriteRenderer::WorldCorners() const {
    const Transform2D* t = GetComponent<Transform2D>();
    const Affine2D m = t ? t->LocalToWorld() : Affine2D{};
    // With size (2, 4) and pivot (0.5, 0) the local box runs from (-1, 0) to (1, 4). The flips
    // play no part here, and under a mirroring transform the corner called left can lie on the
    // right.
    const float left = -pivot.x * size.x, bottom = -pivot.y * size.y;
    const float right = left + size.x, top = bottom + size.y;
    return {m.Apply({left, bottom}), m.Apply({right, bottom}), m.Apply({right, top}), m.Apply({left, top})};
}

namespace {
void Collect(const GameObject* o, std::vector<SpriteRenderer*>& out) {
    // An inactive object hides its whole subtree. Objects come before their children, which gives
    // the hierarchy order.
    if (!o->activeInHierarchy()) return;
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
        if (auto* s = dynamic_cast<SpriteRenderer*>(o->component(i)); s && s->IsActiveAndEnabled()) out.push_back(s);
    }
    for (std::size_t i = 0; i < o->childCount(); ++i) Collect(o->child(i), out);
}
}  // namespace

std::vector<SpriteRenderer*> SpriteRenderer::CollectInDrawOrder(const GameObject* root) {
    std::vector<SpriteRenderer*> out;
    if (root) Collect(root, out);
    // The sort must be stable: renderers equal in layer and order keep the hierarchy order they
    // were collected in.
    std::stable_sort(out.begin(), out.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

}  // namespace engine
