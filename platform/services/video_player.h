// A player of short clips that tells its owner when a clip has reached its end.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "engine/routine.h"

namespace ui {
class Image;
}

namespace services {

// The stand-in for a decoder: it shows the clip's still picture on `screen` for the clip's
// length and then reports the end, on the engine's clock (the virtual clock headless), so a
// screen that waits for a clip behaves the same with or without a window. The length runs in
// real time: the battle speed must not shorten a clip. A player disabled or destroyed before
// the end reports nothing. Main thread only.
class VideoPlayer : public engine::Behaviour {
public:
    // The clip's reference; the stand-in only names it.
    std::string clip;
    // What the stand-in shows while the clip plays.
    std::string still;
    double seconds = 5;
    // Where the picture goes; may be none.
    ui::Image* screen = nullptr;

    // Plays from the start; `onEnd` runs once when the clip has reached its end. A Play while
    // playing starts over and forgets the earlier `onEnd`.
    void Play(std::function<void()> onEnd);
    void Stop();
    bool IsPlaying() const { return playing_; }

protected:
    void OnDisable() override;

private:
    engine::Routine PlayToEnd(double length);
    std::function<void()> onEnd_;
    engine::RoutineId routine_ = 0;
    bool playing_ = false;
};

}  // namespace services
