// Frame time as the game sees it: scaled and unscaled deltas, time scale, real time, frame count.
#pragma once

#include <cstdint>

namespace engine {

// Written only by the frame loop; read by anything on the main thread.
class Time {
public:
    static double deltaTime() { return delta_; }
    static double unscaledDeltaTime() { return unscaledDelta_; }
    // Scaled time since the engine started; stops while timeScale is 0.
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    // Real time since start: the wall clock in the window, the virtual clock in tests.
    static double realtimeSinceStartup() { return realtime_; }
    static double timeScale() { return timeScale_; }
    static void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static std::int64_t frameCount() { return frameCount_; }

private:
    friend class Engine;
    static void Reset();
    static void Tick(double unscaledDelta);

    static inline double delta_ = 0, unscaledDelta_ = 0, time_ = 0, unscaledTime_ = 0, realtime_ = 0;
    static inline double timeScale_ = 1;
    static inline std::int64_t frameCount_ = 0;
};

inline void Time::Reset() {
    delta_ = unscaledDelta_ = time_ = unscaledTime_ = realtime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
}

inline void Time::Tick(double unscaledDelta) {
    if (unscaledDelta < 0) unscaledDelta = 0;
    unscaledDelta_ = unscaledDelta;
    delta_ = unscaledDelta * timeScale_;
    time_ += delta_;
    unscaledTime_ += unscaledDelta;
    realtime_ += unscaledDelta;
    ++frameCount_;
}

}  // namespace engine
