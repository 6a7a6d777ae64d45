// The health meter's fills and trailing animation.
#include "battle/canvas_health_meter.h"

#include <algorithm>
#include <cstdint>

#include "engine/time.h"

namespace {
// Tracks a fighter's displayed HP and drives two fills: the front one jumps to the new ratio, the
// background one follows slowly after damage. AddHp clamps the change, tells the listeners and
// starts a trail; Pause and Resume stop that trail and continue it with the time it had left. At
// most one trail is tracked at a time, so whatever sets the background fill directly calls Cancel
// first.
float Ratio(int current, int maximum) {
    if (maximum == 0) return 0;
    return std::clamp(static_cast<float>(current) / static_cast<float>(maximum), 0.0f, 1.0f);
}
}  // namespace

void CanvasHealthMeter::SetInitialValue(int value, int max) {
    current = value;
    maximum = max;
    const float fill = Ratio(value, max);
    // A trail still running would overwrite the background fill set below. Listeners are not told
    // about an initial value.
    Cancel();
    if (meter) meter->fillAmount = fill;
    if (meterBackground) meterBackground->fillAmount = fill;
}

int CanvasHealthMeter::AddHp(int delta) {
    // Added in 64 bits so that a very large delta cannot overflow int before the clamp. With 80 of
    // 100, +50 gives 100 and -200 gives 0.
    const std::int64_t sum = static_cast<std::int64_t>(current) + delta;
    // std::clamp needs its upper bound to be no lower than 0, so a negative maximum counts as 0.
    current = static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::max(maximum, 0)));
    const float fill = Ratio(current, maximum);
    if (meter) meter->fillAmount = fill;
    // Loops over a copy, so a listener may add or remove listeners during the call.
    for (auto listeners = OnHealthMove; auto& listener : listeners) {
        if (listener) listener(current);
    }
    Cancel();
    if (delta < 1) {
        // Starts from where the background stands now, so a second hit during a trail carries on
        // from there without a jump.
        Trail(BackFill(), fill, TWEEN_DUR);
    } else if (meterBackground) {
        meterBackground->fillAmount = fill;
    }
    return current;
}

void CanvasHealthMeter::Restore() {
    Cancel();
    if (meter) meter->fillAmount = 1;
    if (meterBackground) meterBackground->fillAmount = 1;
}

void CanvasHealthMeter::Trail(float from, float to, double duration) {
    if (!meterBackground) return;
    ui::Image* back = meterBackground;
    trailStartedAt_ = engine::Time::time();
    trailDuration_ = duration;
    trailTarget_ = to;
    auto self = RefAs(this);
    tween_ = engine::Tweens::To(gameObject(), from, to, duration, [back](float v) { back->fillAmount = v; },
                                engine::Ease::QuadIn, [self] {
                                    if (self) self->tween_ = 0;
                                });
}

void CanvasHealthMeter::Pause() {
    if (!tween_ || !engine::Tweens::IsRunning(tween_)) return;
    paused_ = true;
    pausedTarget_ = trailTarget_;
    // A trail of 1.25 seconds paused after 0.5 has 0.75 left; the floor keeps the rest from going
    // negative.
    pausedLeft_ = std::max(0.0, trailDuration_ - (engine::Time::time() - trailStartedAt_));
    engine::Tweens::Kill(tween_);
    tween_ = 0;
}

void CanvasHealthMeter::Resume() {
    if (!paused_) return;
    paused_ = false;
    // A new trail from the present fill to the old target, so the easing starts afresh over the
    // remaining time.
    Trail(BackFill(), pausedTarget_, pausedLeft_);
}

void CanvasHealthMeter::Cancel() {
    // Also forgets a paused trail, so a Resume after a new hit cannot bring back the old target.
    paused_ = false;
    if (tween_) engine::Tweens::Kill(tween_);
    tween_ = 0;
}

bool CanvasHealthMeter::IsTweening() const {
    return tween_ != 0 && engine::Tweens::IsRunning(tween_) && !isRoutineRunning;
}
