// The frame-rate average.
#include "engine/frame_rate.h"

#include <algorithm>
#include <deque>

namespace engine {
namespace {

struct Span {
    std::deque<double> frames;
    double seconds = 0;
};

Span& Recorded() {
    static Span span;
    return span;
}

}  // namespace

void FrameRate::SetMeasuring(bool on) {
    Recorded() = {};
    measuring_ = on;
}

void FrameRate::Record(double seconds) {
    if (!measuring_ || !(seconds > 0)) return;
    Span& span = Recorded();
    const double counted = std::min(seconds, kLongestFrame);
    span.frames.push_back(counted);
    span.seconds += counted;
    // Keep just enough frames to cover the span; older ones say nothing of the device now.
    while (span.frames.size() > 1 && span.seconds - span.frames.front() >= kSpanSeconds) {
        span.seconds -= span.frames.front();
        span.frames.pop_front();
    }
}

std::optional<double> FrameRate::Average() {
    const Span& span = Recorded();
    if (!measuring_ || span.frames.empty() || span.seconds < kSpanSeconds * 0.999) return std::nullopt;
    return static_cast<double>(span.frames.size()) / span.seconds;
}

void FrameRate::Reset() { SetMeasuring(false); }

}  // namespace engine
