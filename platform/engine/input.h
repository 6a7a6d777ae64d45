// Keys the game reads per frame: the phone's back key (Escape in the window) and a few more.
#pragma once

#include <optional>
#include <set>

namespace engine {

// A, B and C are the letters of the jutsu quick-time event's buttons.
enum class Key { Back, Enter, Backspace, Tab, Left, Right, Up, Down, A, B, C, Space };

// Where the primary pointer was released, in reference-canvas units (x right, y down), and
// whether a UI control took that release (world taps then ignore it).
struct PointerRelease {
    float x = 0;
    float y = 0;
    bool overControl = false;
};

// A key pressed by the front end (or a test) counts as "down" during the next frame only, and a
// key let go as "up" during the next frame only; so does a release of the primary pointer. A
// press and its release within one frame are both seen in the next.
class Input {
public:
    static void Press(Key key) { queued_.insert(key); }
    static bool GetKeyDown(Key key) { return down_.count(key) > 0; }
    static void Release(Key key) { queuedUp_.insert(key); }
    static bool GetKeyUp(Key key) { return up_.count(key) > 0; }
    static void ReleasePointer(PointerRelease release) { queuedRelease_ = release; }
    // The release of this frame, if the pointer was released since the last frame.
    static const std::optional<PointerRelease>& GetPointerUp() { return release_; }
    // Called by the frame loop at the start of a frame.
    static void BeginFrame() {
        down_ = queued_;
        queued_.clear();
        up_ = queuedUp_;
        queuedUp_.clear();
        release_ = queuedRelease_;
        queuedRelease_.reset();
    }
    static void Reset() {
        down_.clear();
        queued_.clear();
        up_.clear();
        queuedUp_.clear();
        release_.reset();
        queuedRelease_.reset();
    }

private:
    static inline std::set<Key> queued_;
    static inline std::set<Key> down_;
    static inline std::set<Key> queuedUp_;
    static inline std::set<Key> up_;
    static inline std::optional<PointerRelease> queuedRelease_;
    static inline std::optional<PointerRelease> release_;
};

}  // namespace engine
