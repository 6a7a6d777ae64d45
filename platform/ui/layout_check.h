// What a player meets on the screens that are open now, judged the way the window's own hit
// testing and text layout see them: a control that takes input but whose press lands on
// something else, and a text that does not fit its box. The template sweep asks this of
// each template alone; the player robot asks it of every settled step, where panels stack.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/geometry.h"

namespace ui {

// A rectangle that covers the whole reference canvas (a shade, a backdrop, a screen root).
bool IsFullScreen(const Rect& r);
// Whether `hit`, which takes a press at a point of `control`, is a modal's: a full-screen
// shade over the screen, or an opaque window that hides the whole control. Either leaves
// nothing of the control to press, which is what a modal is for.
bool UnderAModal(const engine::GameObject* hit, const engine::GameObject* control);
// Whether a press at the point reaches the control (or a drag there drags it).
bool PressReaches(const engine::GameObject* control, Vec2 point);

// One line per fault below `root` (itself included): "PATH: covered by PATH" for a live,
// interactable control whose centre another object takes outside a modal (a control that an
// opaque picture drawn later hides whole, or a shade covers, is out of sight and reach), and
// "PATH: text \"...\" does not fit its box" for an overflowing text.
std::vector<std::string> LayoutFaults(const engine::GameObject* root);
// The same over every live root of the world, in drawing order.
std::vector<std::string> LiveLayoutFaults();

}  // namespace ui
