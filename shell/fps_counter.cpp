// Frame-rate measurement.
#include "shell/fps_counter.h"

#include "data/text_format.h"
#include "engine/frame_rate.h"
#include "engine/redraw.h"
#include "engine/time.h"

void FpsCounter::Awake() {
    engine::RegisterInstance(Instance, this);
    timeleft = updateInterval;
}

void FpsCounter::OnDestroy() { engine::UnregisterInstance(Instance, this); }

int FpsCounter::GetFps() const { return TextFormat::RoundToInt(lastRate); }

std::optional<int> FpsCounter::AveragedFps() {
    const std::optional<double> rate = engine::FrameRate::Average();
    if (!rate) return std::nullopt;
    return TextFormat::RoundToInt(*rate);
}

void FpsCounter::Update() {
    // Real frames are counted on unscaled time: time scale / scaled delta is the same rate,
    // but it divides zero by zero while the game is paused.
    double dt = engine::Time::unscaledDeltaTime();
    if (dt <= 0) return;
    // A resting window runs frames only as work arrives and draws none of them: the counter
    // keeps what it last read, and its own new text does not wake the screen again and again.
    if (engine::Redraw::Resting()) return;
    timeleft -= dt;
    accum += 1.0 / dt;
    ++frames;
    if (timeleft > 0) return;
    lastRate = accum / frames;
    if (label) label->text = TextFormat::Format("FPS: {0:F0}", lastRate);
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
}
