// Pointer and keyboard dispatch for the UI: hit testing in canvas coordinates and what a press,
// drag, release, wheel step or typed text does to the controls. The window feeds it mouse and
// keyboard events; tests make the same calls without a window.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "ui/drag_drop.h"
#include "ui/geometry.h"
#include "ui/widgets.h"

namespace ui {

// The object's component of type T, or null when it has none or it is switched off or hidden:
// only such a component takes the pointer or counts as shown.
template <class T>
T* Live(const engine::GameObject* o) {
    T* c = o->GetComponent<T>();
    return c && c->IsActiveAndEnabled() ? c : nullptr;
}

// The part of the object's rectangle that the scroll views above it leave visible.
Rect VisibleRect(const engine::GameObject* object);

// The topmost object under the point that takes the pointer, in drawing order (children over
// their parent, later siblings over earlier ones): a raycast-target Image or Text, or a
// control. Everything under a CanvasGroup that does not block raycasts is passed through, and
// a scroll view's content cannot be hit outside the view. Null over empty space.
engine::GameObject* HitTest(Vec2 point);

// The nearest object at or above `hit` with a click control (Button, Toggle, InputField,
// Dropdown), and with a drag control (Slider, Scrollbar, ScrollRect).
engine::GameObject* ClickHandlerOf(engine::GameObject* hit);
engine::GameObject* DragHandlerOf(engine::GameObject* hit);

// An open dropdown shows one row per option, each the control's size, below the control, or
// above it when the canvas has no room below; rows shrink when neither side has room.
Rect DropdownItemRect(const Dropdown& dropdown, int index);
// The row under the point, or -1.
int DropdownItemAt(const Dropdown& dropdown, Vec2 point);
// The topmost live dropdown whose list is open, or null.
Dropdown* ExpandedDropdown();

// One pointer (the mouse or a finger) and the keyboard, as a player uses them:
// - a Button clicks, a Toggle toggles and a Dropdown opens on release over the control that
//   was pressed;
// - a Slider or Scrollbar jumps to the press and follows the drag;
// - a ScrollRect scrolls once the pointer has moved past the drag threshold, which cancels
//   the click of a control inside it; the wheel scrolls the view under the pointer;
// - an InputField takes the keyboard on press and gives it up when something else is pressed;
// - while a dropdown is open its list takes every press: a row chooses on release, anywhere
//   else closes the list;
// - a Draggable (ui/drag_drop.h) pressed before any click control above the hit is picked
//   up: it hears the press, every move and the release (a release over a drop target is
//   heard by the target first); drop targets hear the pointer enter and leave them.
// Main thread only. Targets are held weakly, so a control destroyed mid-press is forgotten.
class Pointer {
public:
    static constexpr float kDragThreshold = 10;

    void Press(Vec2 point);
    void Move(Vec2 point);
    void Release(Vec2 point);
    // Positive steps scroll down (or right).
    void Wheel(Vec2 point, float steps);
    // Drops the press without a click (the window lost the pointer).
    void Cancel();

    void TypeText(const std::string& utf8);
    void Backspace();
    // Submits a single-line field; a multi-line one gets a new line.
    void Enter();

    bool isDown() const { return down_; }
    bool isDragging() const { return dragging_; }
    Vec2 position() const { return last_; }

private:
    void Follow(Vec2 point);
    void Hover(Vec2 point);
    // Raises the carried object's release, once.
    void Drop(Vec2 point);

    bool down_ = false;
    bool dragging_ = false;
    Vec2 pressPoint_;
    Vec2 last_;
    engine::Ref<engine::GameObject> clickTarget_;
    engine::Ref<Slider> slider_;
    engine::Ref<Scrollbar> scrollbar_;
    engine::Ref<ScrollRect> scroll_;
    engine::Ref<Dropdown> dropdown_;
    int dropdownRow_ = -1;
    engine::Ref<Draggable> carried_;
    engine::Ref<DropTarget> hovered_;
};

}  // namespace ui
