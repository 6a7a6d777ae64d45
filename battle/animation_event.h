// Receiver of animation events: an animation's keyframes hide or destroy the object it plays on.
#pragma once

#include <functional>

#include "engine/game_object.h"

// Whoever shows the animated object sets OnHide or OnSelfDestruct to learn when it has gone.
// Main thread only.
class AnimationEvent : public engine::Behaviour {
public:
    std::function<void()> OnSelfDestruct;
    std::function<void()> OnHide;

    // Runs OnSelfDestruct if set, then destroys this object.
    void DoSelfDestruct();
    // Runs OnHide if set, then hides this object. OnHide may clear itself.
    void Hide();
    // Kept for the keyframes that still call it; the meters resume through the fighters.
    void ResumeATBMeters() {}
};
