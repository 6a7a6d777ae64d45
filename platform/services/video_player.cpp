// The clip player's stand-in.
#include "services/video_player.h"

#include <utility>

#include "ui/widgets.h"

namespace services {

void VideoPlayer::Play(std::function<void()> onEnd) {
    // Ends a run still in progress, so a second Play cannot report the first clip's end.
    Stop();
    onEnd_ = std::move(onEnd);
    if (screen) screen->sprite = still;
    playing_ = true;
    routine_ = StartRoutine(PlayToEnd(seconds));
}

void VideoPlayer::Stop() {
    if (routine_) StopRoutine(routine_);
    routine_ = 0;
    playing_ = false;
    onEnd_ = nullptr;
}

void VideoPlayer::OnDisable() {
    routine_ = 0;
    playing_ = false;
    onEnd_ = nullptr;
}

engine::Routine VideoPlayer::PlayToEnd(double length) {
    co_await engine::RealSeconds{length};
    // The state is idle before the callback runs, so an `end` that calls Play again does not stop
    // this routine, and its new callback is kept.
    routine_ = 0;
    playing_ = false;
    if (auto end = std::exchange(onEnd_, nullptr)) end();
}

}  // namespace services
