// A fingerprint of what the canvas would draw, so the window can tell an unchanged frame
// from a changed one without drawing it.
#pragma once

#include <cstdint>
#include <typeindex>
#include <unordered_map>

#include "engine/engine.h"
#include "ui/geometry.h"

namespace ui {

// Game code sets the widgets' fields directly (a label's text, an image's colour, a panel's
// position), so no setter sees every change. This walks what the canvas renderer draws, in
// its order, and hashes everything that decides a pixel: the laid-out rectangles, pictures,
// colours, fills, texts and their styles, group alpha, the controls' states and the world
// sprites through their camera. Equal fingerprints mean the same picture. Main thread only.
class ScreenSignature {
public:
    // `caretShown`: whether a focused field's caret is in the visible half of its blink.
    std::uint64_t Of(const engine::Engine& engine, bool caretShown);

private:
    void Walk(const engine::GameObject* o, const Rect& parentRect, bool caretShown);
    std::uint32_t KindOf(engine::Behaviour* c);

    std::uint64_t hash_ = 0;
    std::unordered_map<std::type_index, std::uint32_t> kinds_;
};

}  // namespace ui
