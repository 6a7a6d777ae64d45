// The one sound every button press makes, set by whoever owns the game's sounds.
#pragma once

#include <functional>

namespace ui {

// Runs before the listeners of every press a button takes (Button::Click); none by default,
// so controls built alone stay silent. Main thread only.
void SetPressSound(std::function<void()> play);

}  // namespace ui
