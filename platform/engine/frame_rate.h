// The device's frame rate over the last seconds of drawn frames, for decisions that one short
// interval would mislead (a stall, a burst of idle frames).
#pragma once

#include <optional>

namespace engine {

// Main thread only. Only a front end whose frames cost real time (the window) measures:
// headless, on the virtual clock, every frame lasts what the caller says, so no rate is known
// there and nothing may be decided from one.
class FrameRate {
public:
    // How much drawn time the average spans.
    static constexpr double kSpanSeconds = 3;
    // A longer frame (a load, a hitch) counts as this long: it lowers the average as one slow
    // frame does, not as seconds of them, while a device that is slow in every frame still
    // reads slow.
    static constexpr double kLongestFrame = 0.25;

    // Turning measurement on or off forgets what was recorded.
    static void SetMeasuring(bool on);
    static bool Measuring() { return measuring_; }
    // One drawn frame that took `seconds` of real time; ignored while not measuring.
    static void Record(double seconds);
    // Frames per second over the last kSpanSeconds of drawn frames; none while not measuring
    // or before that much has been drawn.
    static std::optional<double> Average();
    // A fresh world: not measuring, nothing recorded.
    static void Reset();

private:
    static inline bool measuring_ = false;
};

}  // namespace engine
