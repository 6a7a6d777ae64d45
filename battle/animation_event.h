// Receiver of animation events: an animation's last frame hides the object it plays on.
#pragma once

#include <functional>

#include "engine/game_object.h"

// Whoever shows the animated object sets OnHide to learn when it has gone. Main thread only.
class AnimationEvent : public engine::Behaviour {
public:
    std::function<void()> OnHide;

    // Runs OnHide if set, then hides this object. OnHide may clear itself.
    void Hide();
};
