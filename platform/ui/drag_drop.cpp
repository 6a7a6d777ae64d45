// Finding what the pointer picks up and where it can put it down.
#include "ui/drag_drop.h"

#include "engine/engine.h"
#include "ui/pointer.h"

namespace ui {
namespace {
void Visit(engine::GameObject* o, Vec2 p, DropTarget*& topmost) {
    if (!o->activeInHierarchy() || o->destroyPending()) return;
    if (auto* t = o->GetComponent<DropTarget>(); t && t->IsActiveAndEnabled() && VisibleRect(o).Contains(p.x, p.y)) {
        topmost = t;
    }
    for (std::size_t i = 0; i < o->childCount(); ++i) Visit(o->child(i), p, topmost);
}
}  // namespace

Draggable* DraggableOf(engine::GameObject* hit) {
    for (engine::GameObject* o = hit; o; o = o->parent()) {
        auto* d = o->GetComponent<Draggable>();
        if (d && d->IsActiveAndEnabled()) return IsInteractable(o, d->interactable) ? d : nullptr;
    }
    return nullptr;
}

DropTarget* DropTargetAt(Vec2 point) {
    if (!engine::Engine::Exists()) return nullptr;
    DropTarget* topmost = nullptr;
    // Drawing order: a later root, a later sibling and a child are drawn over the earlier.
    for (engine::GameObject* root : engine::Engine::Current().RootsInDrawOrder()) Visit(root, point, topmost);
    return topmost;
}

}  // namespace ui
