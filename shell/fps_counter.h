// The on-screen frame-rate counter that the settings screen shows or hides.
#pragma once

#include <optional>

#include "engine/game_object.h"
#include "ui/text.h"

// Sits on the counter's layer; measures only while the layer is shown and the window draws
// at its pace (not while it rests on an unchanged screen). Registered as
// `Instance` in Awake unless one is registered already. Main thread only.
class FpsCounter : public engine::Behaviour {
public:
    static inline FpsCounter* Instance = nullptr;

    double updateInterval = 0.5;
    ui::Text* label = nullptr;
    double accum = 0;
    int frames = 0;
    double timeleft = 0;
    double lastRate = 0;

    // The last measured rate, halves rounded to even.
    int GetFps() const;
    // The rate over the last seconds of drawn frames, rounded as GetFps: what a decision about
    // the device may rest on, where the shown half-second reading may catch one stall. None
    // headless and before the window has drawn that long; with or without the counter shown.
    static std::optional<int> AveragedFps();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
