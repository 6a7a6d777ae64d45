// A fingerprint of what the canvas would draw, so the window can tell an unchanged frame
// from a changed one without drawing it.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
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

// A focused field's caret blinks once a second and shows for the first 0.55 s of it;
// `seconds` is the window's real time.
inline bool CaretShownAt(double seconds) { return std::fmod(seconds, 1.0) < 0.55; }

// The window asks once per frame, after the frame ran, whether to draw it. Yes for the first
// frame, after Invalidate (the window was uncovered or resized), while a redraw hold lives (a
// battle), when something marked the frame, and when the fingerprint of the screen differs
// from the one last drawn; no otherwise, so an idle screen is not drawn again. Main thread only.
class RedrawGate {
public:
    bool ShouldDraw(const engine::Engine& engine, double seconds);
    // What is shown is gone (the window was exposed or resized): the next frame draws.
    void Invalidate() { drawn_.reset(); }

private:
    ScreenSignature signature_;
    std::optional<std::uint64_t> drawn_;
};

}  // namespace ui
