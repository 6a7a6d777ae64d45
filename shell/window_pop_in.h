// The pop-in motion that every popup window opens with.
#pragma once

#include <functional>

#include "engine/game_object.h"

// Activates the window, sets its scale to zero and grows it to full size in half a second on
// an ease-out-back curve, then runs onOpen (if set). The tween belongs to the window, so it
// pauses while the window is hidden and ends with it.
void PopInWindow(engine::GameObject* window, std::function<void()> onOpen = {});
