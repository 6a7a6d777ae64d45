// A body part's picture chosen by category and label from a swappable sprite library.
#pragma once

#include <string>

#include "engine/game_object.h"

// Sits beside a body part's sprite renderer: re-skinning a fighter swaps the library (one
// per clothing set) and the label, and Resolve shows "<library>/<category>/<label>.png".
// Main thread only.
class SpriteResolver : public engine::Behaviour {
public:
    std::string library;
    std::string category;
    std::string label;

    std::string Picture() const;
    // Puts the picture on the object's sprite renderer; nothing without a library.
    void Resolve();
};
