// Short-hands for template builders: panels, labels, buttons and bars laid out in code.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "ui/geometry.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace ui::build {

// An object with a RectTransform at (x, y) from the anchor, of size (w, h).
engine::GameObject* Node(engine::GameObject* parent, const std::string& name, Rect r, Vec2 anchor = {0.5f, 0.5f});
// An object that fills its parent, inset by the margin.
engine::GameObject* Fill(engine::GameObject* parent, const std::string& name, float margin = 0);
engine::GameObject* Panel(engine::GameObject* parent, const std::string& name, Rect r, Color color,
                          Vec2 anchor = {0.5f, 0.5f});
Text* Label(engine::GameObject* parent, const std::string& name, Rect r, const std::string& text, float size = 32,
            TextAlign align = TextAlign::MiddleCenter, Vec2 anchor = {0.5f, 0.5f});
// A button with a background image and a centred label named "Text".
Button* TextButton(engine::GameObject* parent, const std::string& name, Rect r, const std::string& caption,
                   Color background, float textSize = 32, Vec2 anchor = {0.5f, 0.5f});
// A bar: a background and a "Fill" child image filled horizontally.
Image* Bar(engine::GameObject* parent, const std::string& name, Rect r, Color background, Color fill,
           Vec2 anchor = {0.5f, 0.5f});
InputField* Input(engine::GameObject* parent, const std::string& name, Rect r, const std::string& placeholder,
                  Vec2 anchor = {0.5f, 0.5f});
// A rounded panel that scrolls a "Content" child spanning its width and growing upwards from
// its bottom edge as rows are added.
ScrollRect* ScrollList(engine::GameObject* parent, const std::string& name, Rect r, Color color,
                       Vec2 anchor = {0.5f, 0.5f});

// Shared look of the game's screens.
namespace palette {
inline const Color kInk{0.07f, 0.06f, 0.09f, 1};
// Windows are opaque: the screen behind must not show through their controls.
inline const Color kPanel{0.12f, 0.10f, 0.14f, 1};
inline const Color kPanelLight{0.20f, 0.17f, 0.22f, 1};
inline const Color kAccent{0.85f, 0.23f, 0.16f, 1};
inline const Color kGold{0.96f, 0.76f, 0.26f, 1};
inline const Color kText{0.96f, 0.93f, 0.88f, 1};
inline const Color kMuted{0.66f, 0.62f, 0.58f, 1};
inline const Color kButton{0.32f, 0.16f, 0.14f, 1};
inline const Color kShade{0, 0, 0, 0.6f};
}  // namespace palette

}  // namespace ui::build
