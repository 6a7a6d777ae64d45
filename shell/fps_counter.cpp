// Frame-rate measurement.
#include "shell/fps_counter.h"

#include "engine/time.h"
#include "shell/text_format.h"

void FpsCounter::Awake() {
    engine::RegisterInstance(Instance, this);
    timeleft = updateInterval;
}

void FpsCounter::OnDestroy() { engine::UnregisterInstance(Instance, this); }

int FpsCounter::GetFps() const { return TextFormat::RoundToInt(lastRate); }

void FpsCounter::Update() {
    // Real frames are counted on unscaled time: time scale / scaled delta is the same rate,
    // but it divides zero by zero while the game is paused.
    double dt = engine::Time::unscaledDeltaTime();
    if (dt <= 0) return;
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
