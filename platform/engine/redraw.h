// Whether the window must draw: marks from what changed the screen, and holds for what moves
// every frame.
#pragma once

namespace engine {

// Main thread only. The window draws a frame when something marked it (tweens, animators,
// text input, a hierarchy change, a task's result) or while a hold is alive (a battle);
// anything else it finds by comparing what is on screen with the last frame drawn. Headless
// nothing reads the mark, so tests pump frames exactly as before.
class Redraw {
public:
    // Something on screen changed in this frame.
    static void Mark() { marked_ = true; }
    static bool Marked() { return marked_; }
    // Reads the mark and clears it: the window calls it once per frame as it decides.
    static bool Take();

    // While at least one hold lives, every frame draws.
    class Hold {
    public:
        Hold() { ++holds_; }
        ~Hold() { --holds_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
    static bool Continuous() { return holds_ > 0; }

    // Work that advances only as frames run (a transfer the HTTP client drives from its
    // poller) wants the next frame soon even when nothing on screen changes. Cleared as
    // each frame starts, so the work asks again while it lasts.
    static void Soon() { soon_ = true; }
    static bool WantedSoon() { return soon_; }
    static void BeginFrame() { soon_ = false; }

    // Set by the window after each frame: the frame drew nothing, so the loop has left the
    // display's pace and frames come only as work arrives. A frame-rate counter holds its
    // reading meanwhile rather than measuring the wait.
    static void SetResting(bool on) { resting_ = on; }
    static bool Resting() { return resting_; }

    // A fresh world: no mark, not resting (holds belong to their owners and go with them).
    static void Reset() {
        marked_ = false;
        soon_ = false;
        resting_ = false;
    }

private:
    static inline bool marked_ = false;
    static inline bool soon_ = false;
    static inline bool resting_ = false;
    static inline int holds_ = 0;
};

}  // namespace engine
