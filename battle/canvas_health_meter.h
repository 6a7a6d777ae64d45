// The HP bar over a fighter: a front fill that jumps and a background fill that trails on damage.
#pragma once

#include <functional>
#include <vector>

#include "engine/game_object.h"
#include "engine/tween.h"
#include "ui/widgets.h"

// Holds the displayed HP and maximum and clamps every change to 0..maximum, so the fighter
// that stores the returned value never leaves that range. Main thread only.
class CanvasHealthMeter : public engine::Behaviour {
public:
    static constexpr float TWEEN_DUR = 1.25f;

    // Raised with the new current value after every change.
    std::vector<std::function<void(int)>> OnHealthMove;
    ui::Image* meter = nullptr;
    ui::Image* meterBackground = nullptr;
    int current = 0;
    int maximum = 0;
    bool isRoutineRunning = false;

    void SetInitialValue(int current, int maximum);
    // Returns the clamped new value.
    int AddHp(int delta);
    void Restore();
    void Pause();
    void Resume();
    void Cancel();
    bool IsTweening() const;

    float FrontFill() const { return meter ? meter->fillAmount : 0; }
    float BackFill() const { return meterBackground ? meterBackground->fillAmount : 0; }

private:
    void Trail(float from, float to, double duration);

    engine::TweenId tween_ = 0;
    // While paused: where the trail was going and how long it had left.
    bool paused_ = false;
    float pausedTarget_ = 0;
    double pausedLeft_ = 0;
    double trailStartedAt_ = 0;
    double trailDuration_ = 0;
    float trailTarget_ = 0;
};
