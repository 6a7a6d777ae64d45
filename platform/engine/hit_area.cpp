// Point hit tests in the 2D world.
#include "engine/hit_area.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/sprite_renderer.h"

namespace engine {

// Finds the box areas under a world point by walking the object tree, testing each enabled box in
// its object's local space and sorting the matches topmost first. HitTest runs Collect on each
// root, and HitTestFirst takes the front of its list. The pointers returned own nothing.
bool BoxHitArea::Contains(Vec2 world) const {
    const auto* t = GetComponent<Transform2D>();
    const Vec2 local = t ? t->InverseTransformPoint(world) : world;
    // Edges count as inside: size.x 2 with offset.x 1 accepts local x from 0 to 2.
    return std::fabs(local.x - offset.x) <= size.x / 2 && std::fabs(local.y - offset.y) <= size.y / 2;
}

namespace {
struct Hit {
    BoxHitArea* area;
    int layer;
    int order;
    std::size_t sequence;
};

void Collect(const GameObject* o, Vec2 p, std::vector<Hit>& out) {
    // An inactive object ends the walk here, subtree included.
    if (!o->activeInHierarchy()) return;
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
        auto* area = dynamic_cast<BoxHitArea*>(o->component(i));
        if (!area || !area->IsActiveAndEnabled() || !area->Contains(p)) continue;
        const auto* sprite = o->GetComponent<SpriteRenderer>();
        // out.size() numbers the hits in visiting order, parent before children, so a child wins a
        // tie over its parent.
        out.push_back({area, sprite ? static_cast<int>(sprite->sortingLayer) : static_cast<int>(SortingLayer::Default),
                       sprite ? sprite->sortingOrder : 0, out.size()});
    }
    for (std::size_t i = 0; i < o->childCount(); ++i) Collect(o->child(i), p, out);
}
}  // namespace

std::vector<BoxHitArea*> BoxHitArea::HitTest(Vec2 world) {
    std::vector<Hit> hits;
    if (Engine::Exists()) {
        for (GameObject* root : Engine::Current().RootsInDrawOrder()) Collect(root, world, hits);
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.order != b.order) return a.order > b.order;
        return a.sequence > b.sequence;
    });
    std::vector<BoxHitArea*> out;
    for (const Hit& h : hits) out.push_back(h.area);
    return out;
}

BoxHitArea* BoxHitArea::HitTestFirst(Vec2 world) {
    auto hits = HitTest(world);
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace engine
