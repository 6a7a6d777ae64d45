// Keys the game reads per frame: the phone's back key (Escape in the window) and a few more.
#pragma once

#include <set>

namespace engine {

enum class Key { Back, Enter, Backspace, Tab, Left, Right, Up, Down };

// A key pressed by the front end (or a test) counts as "down" during the next frame only.
class Input {
public:
    static void Press(Key key) { queued_.insert(key); }
    static bool GetKeyDown(Key key) { return down_.count(key) > 0; }
    // Called by the frame loop at the start of a frame.
    static void BeginFrame() {
        down_ = queued_;
        queued_.clear();
    }
    static void Reset() {
        down_.clear();
        queued_.clear();
    }

private:
    static inline std::set<Key> queued_;
    static inline std::set<Key> down_;
};

}  // namespace engine
