// UI motion: float tweens on tweeny, driven by the frame loop and cancelled with their object.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class GameObject;

enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, CubicOut, SineInOut, BackOut, ElasticOut, BounceOut };

struct TweenOptions {
    double delay = 0;
    bool unscaled = false;  // runs on unscaled time (menus while the game is paused)
    int loops = 1;          // -1 loops forever
    bool yoyo = false;      // every other loop runs backwards
};

using TweenId = std::uint64_t;

// Main thread only. A tween stops when its owner is destroyed and pauses while the owner is
// inactive. `apply` receives the eased value each frame; `onComplete` runs once at the end.
class Tweens {
public:
    static TweenId To(GameObject* owner, float from, float to, double duration, std::function<void(float)> apply,
                      Ease ease = Ease::Linear, std::function<void()> onComplete = {}, TweenOptions options = {});
    static void Kill(TweenId id, bool complete = false);
    static void KillAll(GameObject* owner);
    static bool IsRunning(TweenId id);
    static std::size_t Count();
    // A tween that will move something (its owner active) is alive.
    static bool Running();

    // Called by the engine: a frame's step, and an owner's destruction.
    static void Step();
    static void OwnerDestroyed(GameObject* owner);
    static void Reset();
};

}  // namespace engine
