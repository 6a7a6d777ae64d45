// Dragging UI objects: a control the pointer picks up and carries, and the places it can be
// dropped. The pointer (ui/pointer.h) raises their events from the window's mouse and from
// tests alike.
#pragma once

#include "engine/game_object.h"
#include "ui/geometry.h"
#include "ui/widgets.h"

namespace ui {

// A press on the object (or on anything below it that takes no press of its own) picks it
// up: `onPointerDown` with the press point, `onDrag` with every point the pointer moves to
// while held, and `onPointerUp` with the release point (also when the window loses the
// pointer). The object does not move by itself: its owner decides where it goes. Points are
// canvas coordinates. Main thread only.
class Draggable : public engine::Behaviour {
public:
    Event<Vec2> onPointerDown;
    Event<Vec2> onDrag;
    Event<Vec2> onPointerUp;
    bool interactable = true;
};

// A place the pointer can hover: `onPointerEnter` and `onPointerExit` as the pointer comes
// over it and leaves it, pressed or not, and `onPointerUp` for a release over it. A target
// is found by its visible rectangle alone, so an object carried under the pointer never
// hides the target below it. Main thread only.
class DropTarget : public engine::Behaviour {
public:
    Event<> onPointerEnter;
    Event<> onPointerExit;
    Event<> onPointerUp;
};

// The nearest live, interactable Draggable at or above `hit`; null when none.
Draggable* DraggableOf(engine::GameObject* hit);
// The topmost live drop target whose visible rectangle holds the point, in drawing order;
// null when none.
DropTarget* DropTargetAt(Vec2 point);

}  // namespace ui
