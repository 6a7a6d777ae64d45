// A body part's picture set chosen by category and label from a swappable sprite library.
#pragma once

#include <string>

#include "engine/game_object.h"

// Sits beside a body part's sprite renderer: re-skinning a fighter swaps the library (one
// per clothing set) and the label. The part's pictures are the frames of the set
// "<library>/<category>/<label>" ("_idle.png", "_attack.png", ...); Resolve shows the idle
// one, and the fighter's animations take the others. Main thread only.
class SpriteResolver : public engine::Behaviour {
public:
    std::string library;
    std::string category;
    std::string label;

    // The picture set; empty without a library.
    std::string Figure() const;
    std::string Picture() const;
    // Puts the picture on the object's sprite renderer; nothing without a library.
    void Resolve();
};
