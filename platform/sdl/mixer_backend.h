// The audio back end of the window: clips by content reference played through SDL2_mixer.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace sdl {

// Main thread only. Handles are never reused: a mixer channel plays many clips over time, and
// a source must not stop or query someone else's clip on its old channel. Volumes arrive with
// the mixer's exposed levels already applied (AudioSource does that).
class MixerBackend : public engine::AudioBackend {
public:
    // Null, with one logged line, when no audio device opens (a virtual display in CI): the
    // silent recorder then stays in place.
    static std::unique_ptr<MixerBackend> Open();
    ~MixerBackend() override;

    int Play(const std::string& clip, float volume, bool loop) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsPlaying(int channel) const override;

private:
    MixerBackend() = default;
    Mix_Chunk* Load(const std::string& clip);
    // The mixer channel still playing the handle's clip, or -1.
    int ChannelOf(int handle) const;

    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> missing_;
    std::vector<int> owners_;  // per mixer channel: the handle that last started on it
    std::map<int, int> channels_;  // handle -> channel
    int nextHandle_ = 1;
};

}  // namespace sdl
