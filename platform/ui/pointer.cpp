// Hit testing and the pointer and keyboard rules of the controls.
#include "ui/pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/redraw.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace ui {
namespace {
bool HasClickControl(const engine::GameObject* o) {
    return Live<Button>(o) || Live<Toggle>(o) || Live<InputField>(o) || Live<Dropdown>(o);
}

bool HasDragControl(const engine::GameObject* o) {
    return Live<Slider>(o) || Live<Scrollbar>(o) || Live<ScrollRect>(o);
}

// Decides where HitIn stops. An object with a control takes the press even when its picture is no
// raycast target; plain decoration lets the press through to what lies beneath.
bool IsTarget(const engine::GameObject* o) {
    if (auto* img = Live<Image>(o); img && img->raycastTarget) return true;
    if (auto* txt = Live<Text>(o); txt && txt->raycastTarget) return true;
    return HasClickControl(o) || HasDragControl(o) || Live<Draggable>(o) || Live<DropTarget>(o);
}

// The object the press picks up: a Draggable reached from the hit before any click control.
Draggable* PickedUp(engine::GameObject* hit) {
    for (engine::GameObject* o = hit; o; o = o->parent()) {
        // Checked before the Draggable, so a button on a draggable card is clicked rather than
        // carrying the card, and an object that is both acts as a click control.
        if (HasClickControl(o)) return nullptr;
        // DraggableOf gives null for one that is not interactable; the press then goes on as an
        // ordinary one.
        if (Live<Draggable>(o)) return DraggableOf(o);
    }
    return nullptr;
}

Rect RectIn(const engine::GameObject* o, const Rect& parent) {
    auto* rt = o->GetComponent<RectTransform>();
    // An object without a RectTransform passes its parent's rectangle on to its children
    // unchanged.
    return rt ? rt->RectIn(parent) : parent;
}

// Walks the subtree topmost first: later children before earlier ones, children before
// their parent, which is the reverse of drawing order.
engine::GameObject* HitIn(engine::GameObject* o, Vec2 p, const Rect& parentRect, const Rect& clip, bool passThrough) {
    if (!o->activeInHierarchy() || o->destroyPending()) return nullptr;
    Rect rect = RectIn(o, parentRect);
    // Holds for the whole subtree: nothing further down sets it back, so a group that blocks
    // raycasts inside one that does not stays out of reach.
    if (auto* g = Live<CanvasGroup>(o); g && !g->blocksRaycasts) passThrough = true;
    Rect childClip = clip;
    // A scroll view clips its children but not itself. Other parents do not clip, so a child that
    // sticks out of a plain panel can still be pressed there.
    if (Live<ScrollRect>(o)) childClip = clip.Intersect(rect);
    if (childClip.Contains(p.x, p.y)) {
        for (std::size_t i = o->childCount(); i-- > 0;) {
            if (auto* hit = HitIn(o->child(i), p, rect, childClip, passThrough)) return hit;
        }
    }
    // Reached after the children have declined, so a panel takes the press just where nothing on
    // it does.
    if (!passThrough && clip.Contains(p.x, p.y) && rect.Contains(p.x, p.y) && IsTarget(o)) return o;
    return nullptr;
}

template <class Visit>
void ForEachLive(engine::GameObject* o, const Visit& visit) {
    if (!o->activeInHierarchy() || o->destroyPending()) return;
    visit(o);
    for (std::size_t i = 0; i < o->childCount(); ++i) ForEachLive(o->child(i), visit);
}

float Share(float at, float start, float length) {
    // An empty track gives 0 instead of a division by zero.
    if (length <= 0) return 0;
    return std::clamp((at - start) / length, 0.0f, 1.0f);
}

// The value that puts the scroll bar's handle centre under the point.
float ScrollbarValueAt(const Scrollbar& bar, Vec2 p) {
    Rect r = WorldRectOf(bar.gameObject());
    float length = bar.vertical ? r.h : r.w;
    // Only the track left over by the handle counts as travel. For a vertical bar at y 100, 400
    // long with size 0.25, the handle is 100, travel starts at 150 and is 300 long, so a point at
    // y 300 gives 0.5. A handle that fills the bar leaves no travel, and the value is 0.
    float handle = std::clamp(bar.size, 0.0f, 1.0f) * length;
    float start = (bar.vertical ? r.y : r.x) + handle / 2;
    return Share(bar.vertical ? p.y : p.x, start, length - handle);
}

void Activate(engine::GameObject* o) {
    if (auto* b = Live<Button>(o)) b->Click();
    if (auto* t = Live<Toggle>(o)) t->Click();
    if (auto* d = Live<Dropdown>(o); d && IsInteractable(o, d->interactable)) d->Toggle();
}
}  // namespace

Rect VisibleRect(const engine::GameObject* object) {
    Rect r = WorldRectOf(object);
    if (!object) return r;
    // Starts at the parent, so a scroll view's own rectangle is not cut by itself; nested views
    // each cut it further. The result may be empty for an object scrolled out of sight.
    for (const engine::GameObject* o = object->parent(); o; o = o->parent()) {
        if (Live<ScrollRect>(o)) r = r.Intersect(WorldRectOf(o));
    }
    return r;
}

engine::GameObject* HitTest(Vec2 point) {
    if (!engine::Engine::Exists()) return nullptr;
    auto& eng = engine::Engine::Current();
    const Rect canvas{0, 0, kReferenceWidth, kReferenceHeight};
    auto roots = eng.RootsInDrawOrder();
    // Runs from the last root drawn to the first, so the root on top answers first.
    for (std::size_t i = roots.size(); i-- > 0;) {
        if (auto* hit = HitIn(roots[i], point, canvas, canvas, false)) return hit;
    }
    return nullptr;
}

// Ignores whether the control is interactable: a disabled button keeps the press to itself instead
// of passing it to a control further up. Null for a null hit.
engine::GameObject* ClickHandlerOf(engine::GameObject* hit) {
    for (engine::GameObject* o = hit; o; o = o->parent()) {
        if (HasClickControl(o)) return o;
    }
    return nullptr;
}

engine::GameObject* DragHandlerOf(engine::GameObject* hit) {
    for (engine::GameObject* o = hit; o; o = o->parent()) {
        if (HasDragControl(o)) return o;
    }
    return nullptr;
}

Rect DropdownItemRect(const Dropdown& dropdown, int index) {
    Rect r = WorldRectOf(dropdown.gameObject());
    // Counts at least one row, as the row height may be divided by n.
    float n = static_cast<float>(std::max<std::size_t>(dropdown.options.size(), 1));
    float below = kReferenceHeight - (r.y + r.h);
    float above = r.y;
    float row = r.h;
    // Opens downwards when the list fits there or there is at least as much room as above. For a
    // box at y 900, 60 high, with 5 options, 120 units remain below and 300 are needed, so the
    // list opens upwards from y 600.
    bool down = below >= row * n || below >= above;
    // Rows shrink when even the chosen side is too short: 20 options above that same box need 1200
    // units but have 900, so each row becomes 45 high.
    if (row * n > (down ? below : above)) row = std::max(down ? below : above, 0.0f) / n;
    float top = down ? r.y + r.h : r.y - row * n;
    return {r.x, top + row * static_cast<float>(index), r.w, row};
}

int DropdownItemAt(const Dropdown& dropdown, Vec2 point) {
    for (int i = 0; i < static_cast<int>(dropdown.options.size()); ++i) {
        if (DropdownItemRect(dropdown, i).Contains(point.x, point.y)) return i;
    }
    return -1;
}

Dropdown* ExpandedDropdown() {
    if (!engine::Engine::Exists()) return nullptr;
    auto& eng = engine::Engine::Current();
    Dropdown* open = nullptr;
    for (std::size_t i = 0; i < eng.rootCount(); ++i) {
        ForEachLive(eng.root(i), [&](engine::GameObject* o) {
            // Later finds replace earlier ones, so with several open lists the last one visited is
            // returned.
            if (auto* d = Live<Dropdown>(o); d && d->expanded) open = d;
        });
    }
    return open;
}

void Pointer::Press(Vec2 point) {
    // What a press, a release, a wheel turn or a typed key reaches shows it at once.
    engine::Redraw::Mark();
    // Ends a press that was never released. A carried object gets its onPointerUp at the last
    // known point before the new press changes that point.
    Cancel();
    down_ = true;
    pressPoint_ = last_ = point;

    // An open list is asked before hit testing, because its rows lie outside the dropdown's own
    // rectangle and would otherwise lose the press to whatever is beneath.
    if (Dropdown* open = ExpandedDropdown()) {
        dropdown_ = open->RefAs(open);
        dropdownRow_ = DropdownItemAt(*open, point);
        // A press beside the list closes it and does nothing else: no click target is set, so the
        // control underneath is not activated on release.
        if (dropdownRow_ < 0) open->expanded = false;
        return;
    }

    engine::GameObject* hit = HitTest(point);
    Hover(point);
    if (Draggable* picked = PickedUp(hit)) {
        if (InputField* focused = InputField::Focused()) focused->Blur();
        // Set before the event, so a handler that cancels the press also ends the carrying.
        carried_ = picked->RefAs(picked);
        picked->onPointerDown.Invoke(point);
        return;
    }
    engine::GameObject* click = ClickHandlerOf(hit);
    InputField* field = click ? Live<InputField>(click) : nullptr;
    // A press on the field that already has focus does not blur it; a press anywhere else does.
    if (InputField* focused = InputField::Focused(); focused && focused != field) focused->Blur();
    if (field) field->Focus();
    if (click) clickTarget_ = click->ref();

    // A click target and a drag can both be armed, as for a button in a scroll view; Release
    // clicks the button unless the movement became a scroll.
    if (engine::GameObject* drag = DragHandlerOf(hit)) {
        if (auto* s = Live<Slider>(drag)) slider_ = s->RefAs(s);
        else if (auto* b = Live<Scrollbar>(drag)) scrollbar_ = b->RefAs(b);
        else if (auto* v = Live<ScrollRect>(drag)) scroll_ = v->RefAs(v);
    }
    // A slider or scroll bar jumps to the pressed point at once, without waiting for a move.
    Follow(point);
}

void Pointer::Follow(Vec2 point) {
    if (Slider* s = slider_.get()) {
        Rect r = WorldRectOf(s->gameObject());
        // Runs left to right: a slider at x 200, 400 wide, pressed at x 300 is set to 0.25.
        s->SetNormalized(Share(point.x, r.x, r.w));
    }
    if (Scrollbar* b = scrollbar_.get(); b && IsInteractable(b->gameObject(), true)) {
        b->SetValue(ScrollbarValueAt(*b, point));
    }
}

void Pointer::Hover(Vec2 point) {
    DropTarget* over = DropTargetAt(point);
    DropTarget* was = hovered_.get();
    if (over == was) return;
    // Stored before the events, so a handler that leads back into Hover sees the new target. The
    // check before onPointerEnter skips the event when the exit handler has changed or removed
    // that target.
    hovered_ = over ? over->RefAs(over) : engine::Ref<DropTarget>{};
    if (was) was->onPointerExit.Invoke();
    if (over && hovered_.get() == over) over->onPointerEnter.Invoke();
}

void Pointer::Drop(Vec2 point) {
    Draggable* carried = carried_.get();
    // Emptied before the event, so a handler that calls Cancel does not raise onPointerUp a second
    // time.
    carried_ = {};
    if (carried) carried->onPointerUp.Invoke(point);
}

void Pointer::Move(Vec2 point) {
    Vec2 previous = last_;
    last_ = point;
    // Compared with the previous point, so a release where the pointer already was adds no extra
    // onDrag.
    if (Draggable* carried = carried_.get(); carried && down_ && !(point == previous)) carried->onDrag.Invoke(point);
    Hover(point);
    // Hovering is followed without a press, but a press that went to an open list moves no slider
    // or view.
    if (!down_ || dropdown_) return;
    Follow(point);
    ScrollRect* view = scroll_.get();
    if (!view) return;
    if (!dragging_) {
        // Small movements leave the press a click. The distance is the straight line from the
        // press point, so 3 across and 4 down count as 5.
        if (std::hypot(point.x - pressPoint_.x, point.y - pressPoint_.y) < kDragThreshold) return;
        dragging_ = true;
        // The content catches up with the whole movement, so it stays under the pointer.
        previous = pressPoint_;
    }
    // The difference is taken backwards: moving the pointer up by 10 passes +10, so the content
    // follows it.
    view->ScrollBy(previous.x - point.x, previous.y - point.y);
}

void Pointer::Release(Vec2 point) {
    engine::Redraw::Mark();
    if (!down_) return;
    // The final point goes through Move first, so a jump straight to the release point still
    // drags, hovers and may turn the press into a scroll.
    Move(point);
    // The target hears of the release before the carried object does, so the object's own
    // onPointerUp handler can rely on what the target has recorded.
    if (DropTarget* target = DropTargetAt(point)) target->onPointerUp.Invoke();
    if (carried_) {
        engine::Input::ReleasePointer({point.x, point.y, true});
        Drop(point);
        Cancel();
        last_ = point;
        return;
    }
    // Built before the click below runs, as that click may close or change what lies under the
    // point. The last value is true when the release ended a scroll or fell on a click control.
    engine::Input::ReleasePointer({point.x, point.y, dragging_ || ClickHandlerOf(HitTest(point)) != nullptr});
    if (dropdown_) {
        Dropdown* d = dropdown_.get();
        // The choice counts when press and release fall on the same row; sliding off to another
        // row chooses nothing. The dropdown may be gone by now, hence the null check.
        if (d && dropdownRow_ >= 0 && DropdownItemAt(*d, point) == dropdownRow_) d->Choose(dropdownRow_);
    } else if (!dragging_) {
        engine::GameObject* pressed = clickTarget_.get();
        // Looked up again at the release point, so a player can back out of a click by moving off
        // the control before letting go.
        if (pressed && ClickHandlerOf(HitTest(point)) == pressed) Activate(pressed);
    }
    Cancel();
    last_ = point;
}

void Pointer::Wheel(Vec2 point, float steps) {
    engine::Redraw::Mark();
    // The nearest scroll view at or above the hit takes the whole turn; a view around it gets
    // nothing, even when the inner one is at its end.
    for (engine::GameObject* o = HitTest(point); o; o = o->parent()) {
        if (auto* v = Live<ScrollRect>(o)) {
            v->Wheel(steps);
            return;
        }
    }
}

void Pointer::Cancel() {
    engine::Redraw::Mark();
    // Comes first, while the carried object is still held. The hovered target is left as it is,
    // since hovering does not depend on a press.
    Drop(last_);
    down_ = false;
    dragging_ = false;
    clickTarget_ = {};
    slider_ = {};
    scrollbar_ = {};
    scroll_ = {};
    dropdown_ = {};
    dropdownRow_ = -1;
}

void Pointer::TypeText(const std::string& utf8) {
    engine::Redraw::Mark();
    // Without a focused field the text is dropped.
    if (InputField* f = InputField::Focused()) f->Type(utf8);
}

void Pointer::Backspace() {
    engine::Redraw::Mark();
    if (InputField* f = InputField::Focused()) f->Backspace();
}

void Pointer::Enter() {
    engine::Redraw::Mark();
    InputField* f = InputField::Focused();
    if (!f) return;
    // A multi-line field takes a line break; a single-line one is submitted.
    if (f->multiLine) f->Type("\n");
    else f->Submit();
}

}  // namespace ui
