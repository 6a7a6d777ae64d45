// The frame loop, the world of root objects, scene loads and the virtual clock for tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"

namespace engine {

// One world at a time. Tests build a fresh Engine per test; the window and the headless
// runner build one for the program's life.
//
// A frame: pollers and input -> main-thread queue -> Start/Update -> routines -> frame
// hooks (tweens) -> LateUpdate -> end-of-frame routines -> pending destroys and scene loads
// -> settings flush -> draw.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Exists();

    void RunFrame(double unscaledDelta);
    // Virtual clock: frames of dt seconds.
    void PumpFrames(int frames, double dt = 1.0 / 60);
    void Advance(double seconds, double dt = 1.0 / 60);
    // Pumps until the predicate holds or `limitSeconds` of virtual time pass. Between frames it
    // yields a moment of real time so worker threads (HTTP, store, files) can answer; before
    // giving up it also waits as much real time (at most 10 s) with the clock held still.
    bool PumpUntil(const std::function<bool()>& predicate, double limitSeconds = 30, double dt = 1.0 / 60);

    // Seconds of real time until the world has something to do that a frame must run for: 0
    // when a task is queued, a tween runs, the hierarchy or the screen changed, or a routine
    // waits for the next frame; else the nearest timed wait (infinity when none). What
    // behaviours do in Update is not known here; a window that waits polls at its own pace.
    double SecondsUntilDue() const;

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Drawing and input belong to a front end (the window); headless they are empty.
    void SetInputPump(std::function<void()> pump) { inputPump_ = std::move(pump); }
    void SetRenderer(std::function<void()> draw) { renderer_ = std::move(draw); }
    // Per-frame work owned by the engine layer (tweens), run after the routine phase.
    int AddFrameHook(std::function<void()> hook);
    void RemoveFrameHook(int id);

    // Frame cap for the window's loop; 0 means uncapped (vsync only).
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps < 0 ? 0 : fps; }

    std::size_t rootCount() const { return roots_.size(); }
    GameObject* root(std::size_t i) const { return roots_[i].get(); }
    std::size_t routineCount() const;
    // Roots in the order they are drawn (bottom first) and hit-tested (last first).
    std::vector<GameObject*> RootsInDrawOrder() const;

    // Scene loads run at the end of the frame.
    void RequestSceneLoad(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }

private:
    friend class GameObject;
    friend class Behaviour;
    friend void Destroy(GameObject*);

    struct RoutineEntry {
        RoutineId id;
        Behaviour* owner;
        Routine routine;
        bool running = false;
    };

    void CollectLive(GameObject* o, std::vector<Behaviour*>& out);
    // Anything that can change which behaviours are live, or their order, calls this; the
    // next frame then walks the hierarchy again instead of reusing the last frame's list.
    void MarkLiveChanged() { liveChanged_ = true; }
    void TickRoutines(Routine::Phase phase);
    void FlushDestroys();
    void LoadScene(const std::string& name);
    RoutineId AddRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(Behaviour* owner, RoutineId id);
    void StopRoutinesOf(Behaviour* owner);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<GameObject*> pendingDestroy_;
    // The live behaviours in hierarchy order, kept between frames while nothing changes
    // them, so an unchanged world costs one pass over a flat list, not a tree walk.
    std::vector<Behaviour*> liveList_;
    bool liveChanged_ = true;
    bool inBehaviourPasses_ = false;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<std::pair<int, std::function<void()>>> frameHooks_;
    int nextHookId_ = 1;
    std::string pendingScene_;
    std::string activeScene_;
    std::function<void()> inputPump_;
    std::function<void()> renderer_;
    int targetFrameRate_ = 0;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
};

// Scenes are named builders registered once by the program.
class Scenes {
public:
    using Builder = std::function<void()>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    // Replaces every non-persistent object with the scene's objects at the end of the frame.
    static void Load(const std::string& name);
    static const std::string& Active();

private:
    friend class Engine;
    static std::map<std::string, Builder>& Registry();
};

}  // namespace engine
