// The run-time layout rules: covered controls and overflowing texts.
#include "ui/layout_check.h"

#include "engine/engine.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace ui {
namespace {

// The control's own flag, or nothing when the object holds no control.
const bool* ControlFlag(const engine::GameObject* o) {
    // The first kind found decides when an object holds several. The pointer leads into the
    // component itself, so it must not be kept beyond the component's life.
    if (auto* b = Live<Button>(o)) return &b->interactable;
    if (auto* t = Live<Toggle>(o)) return &t->interactable;
    if (auto* f = Live<InputField>(o)) return &f->interactable;
    if (auto* d = Live<Dropdown>(o)) return &d->interactable;
    if (auto* s = Live<Slider>(o)) return &s->interactable;
    return nullptr;
}

// An object counts as its own ancestor; a null `o` gives false.
bool IsAncestorOrSelf(const engine::GameObject* ancestor, const engine::GameObject* o) {
    for (; o; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

// Shared edges are allowed, so a rectangle contains one equal to itself.
bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

std::string PathOf(const engine::GameObject* o) {
    std::string path = o->name();
    for (const engine::GameObject* p = o->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// Everything live in drawing order: later entries are drawn over earlier ones.
void Collect(const engine::GameObject* o, std::vector<const engine::GameObject*>& order) {
    // Stopping here leaves out the whole subtree, so children of a hidden panel are neither judged
    // nor taken as covers.
    if (!o->activeInHierarchy() || o->destroyPending()) return;
    order.push_back(o);
    for (std::size_t i = 0; i < o->childCount(); ++i) Collect(o->child(i), order);
}

// A picture drawn over others that a player cannot see through, or a shade that takes
// every press: what lies under either is out of a player's reach by design.
struct Cover {
    // The position in drawing order; a cover can hide just those controls that come before it.
    std::size_t at;
    const engine::GameObject* object;
    Rect rect;
    bool shade;
};

// Works in two passes, because what hides a control comes later in the order than the control: the
// first gathers the covers, the second judges each control and text against them.
void Judge(const std::vector<const engine::GameObject*>& order, std::vector<std::string>& faults) {
    std::vector<Cover> covers;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Image* image = Live<Image>(order[i]);
        if (!image) continue;
        // Group fading counts too: an opaque image in a group at half strength has alpha 0.5 and
        // is no longer an opaque cover.
        const float alpha = image->color.a * GroupAlpha(order[i]);
        const Rect r = WorldRectOf(order[i]);
        // A shade may be faint, since what matters is that it takes the presses; the palette's
        // kShade at 0.6 qualifies when it spans the canvas as a raycast target.
        const bool shade = image->raycastTarget && IsFullScreen(r) && alpha > 0;
        if (shade || alpha >= 0.99f) covers.push_back({i, order[i], r, shade});
    }
    auto hidden = [&covers](std::size_t at, const engine::GameObject* control) {
        const Rect r = WorldRectOf(control);
        for (const Cover& c : covers) {
            // A control's ancestors come before it in the order, so the panel it sits on does not
            // hide it. Its own descendants come later and are skipped here, or a button's opaque
            // picture would hide the button.
            if (c.at <= at || IsAncestorOrSelf(control, c.object)) continue;
            // A shade spans the canvas, so no containment test is needed. An opaque picture must
            // contain the whole control; one that covers half of it leaves the control to be
            // judged.
            if (c.shade || Contains(c.rect, r)) return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const engine::GameObject* o = order[i];
        if (const bool* flag = ControlFlag(o); flag && IsInteractable(o, *flag) && GroupAlpha(o) > 0.05f) {
            // The visible part is judged, not the full box: a row 100 high with 40 showing in its
            // scroll view is tested 20 units into the strip that shows.
            const Rect r = VisibleRect(o);
            const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
            // Scrolled out of its view, off the canvas, or a backdrop reached around its window:
            // nothing a player presses at its centre.
            const bool pressable = r.w > 0 && r.h > 0 && !IsFullScreen(r) && centre.x >= 0 && centre.y >= 0 &&
                                   centre.x <= kReferenceWidth && centre.y <= kReferenceHeight;
            if (pressable && !PressReaches(o, centre) && !hidden(i, o)) {
                engine::GameObject* hit = HitTest(centre);
                // `hit` is null when nothing takes the press. UnderAModal then returns false, and
                // the line names "nothing" as the cover.
                if (!UnderAModal(hit, o)) faults.push_back(PathOf(o) + ": covered by " + (hit ? PathOf(hit) : "nothing"));
            }
        }
        // Empty and nearly invisible texts are passed over before the overflow test; the fault
        // line quotes at most 80 bytes of the text.
        if (auto* t = Live<Text>(o); t && !t->text.empty() && t->color.a > 0.05f && GroupAlpha(o) > 0.05f &&
                                     t->IsOverflowing())
            faults.push_back(PathOf(o) + ": text \"" + t->text.substr(0, 80) + "\" does not fit its box");
    }
}
}  // namespace

// One unit of slack absorbs rounding in the layout, so 1919 by 1079 still counts as full.
bool IsFullScreen(const Rect& r) { return r.w >= kReferenceWidth - 1 && r.h >= kReferenceHeight - 1; }

bool UnderAModal(const engine::GameObject* hit, const engine::GameObject* control) {
    // The press may land on a label or button inside the window, so the window's own picture is
    // looked for among the ancestors of `hit`.
    for (const engine::GameObject* p = hit; p; p = p->parent()) {
        const Image* image = Live<Image>(p);
        // An image that also holds the control is their common background, not something laid over
        // the control.
        if (!image || !image->raycastTarget || IsAncestorOrSelf(p, control)) continue;
        const Rect r = WorldRectOf(p);
        if (IsFullScreen(r)) return true;
        if (image->color.a >= 0.99f && Contains(r, WorldRectOf(control))) return true;
    }
    return false;
}

bool PressReaches(const engine::GameObject* control, Vec2 point) {
    engine::GameObject* hit = HitTest(point);
    // Handlers are compared rather than the hit itself, so a press on a button's caption counts
    // for the button. The drag handler is what lets a slider pass, as it is no click control.
    return ClickHandlerOf(hit) == control || DragHandlerOf(hit) == control;
}

std::vector<std::string> LayoutFaults(const engine::GameObject* root) {
    std::vector<const engine::GameObject*> order;
    // A null root yields an empty list. The press tests still run against the whole live world, so
    // something open outside `root` can cause a fault here.
    if (root) Collect(root, order);
    std::vector<std::string> faults;
    Judge(order, faults);
    return faults;
}

std::vector<std::string> LiveLayoutFaults() {
    std::vector<std::string> faults;
    if (!engine::Engine::Exists()) return faults;
    std::vector<const engine::GameObject*> order;
    // The roots share one order, so a window in a later root can cover a control in an earlier
    // one.
    for (engine::GameObject* root : engine::Engine::Current().RootsInDrawOrder()) Collect(root, order);
    Judge(order, faults);
    return faults;
}

}  // namespace ui
