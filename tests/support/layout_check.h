// What a player reads, checked on a built screen: where each text is drawn, and the texts
// that cannot be read (cut by their box, too small, drawn over one another or covered).
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/geometry.h"
#include "ui/text.h"

namespace testing_support {

// Reference-canvas units: 9 pixels high in a 1280x720 window, the smallest size the game uses.
inline constexpr float kMinReadableSize = 14;

// The part of the text's box its lines cover, by its alignment.
ui::Rect InkRect(const ui::Text& text);

struct TextCheck {
    // Also a fault: a text that does not fit its box (a sweep with its own test leaves it off).
    bool fits = true;
    // Also a fault: an opaque picture drawn after the text over it, the text's own parts
    // aside. Off where popups are expected to cover what is under them.
    bool coveredByPictures = true;
    // Also a fault: a text drawn over a small picture (an icon, a star) that is not its card.
    bool overIcons = true;
};

// One line per fault under root, each naming the text's path: every live text that is not
// blank fits its box, is drawn at a readable size and lies over no other text.
std::vector<std::string> TextFaults(const engine::GameObject* root, TextCheck check = {});

}  // namespace testing_support
