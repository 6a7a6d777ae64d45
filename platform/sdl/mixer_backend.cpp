// SDL2_mixer playback of clips resolved through the content delivery.
#include "sdl/mixer_backend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "content/delivery.h"
#include "engine/debug_log.h"

namespace sdl {
namespace {
// Plays clips on a fixed set of mixer channels and hands out integer handles for them. Load turns
// a clip name into a cached chunk, Play puts it on a free channel, and channels_ and owners_
// record the link between handle and channel in both directions. Channels are reused, so the other
// calls go through ChannelOf, which makes a handle whose channel has passed to another sound do
// nothing.
constexpr int kChannels = 32;

// Out-of-range volumes are clamped before scaling to the mixer's range of 0 to 128: 0.5 gives 64
// and 1.7 gives 128.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// ALSA prints every step of a failed device search to stderr, eight raw lines on a machine
// without sound, before our own one-line warning says the same. SDL loads the library on its
// own; loading it first and keeping it loaded lets us install a handler that drops them.
void DropAlsaLine(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    auto* setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (!setHandler) return;
    setHandler(&DropAlsaLine);
}
}  // namespace

// Returns null when there is no audio, after undoing the steps that had succeeded. The ALSA
// handler goes in first because the device search starts with the audio subsystem.
std::unique_ptr<MixerBackend> MixerBackend::Open() {
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::DebugLog::Warning(std::string("audio: no audio device (") + SDL_GetError() +
                                  "); sounds are recorded, not played");
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::DebugLog::Warning(std::string("audio: no audio device (") + Mix_GetError() +
                                  "); sounds are recorded, not played");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto backend = std::unique_ptr<MixerBackend>(new MixerBackend());
    // Sized by the number of channels the mixer really allocated; 0 marks a channel that has had
    // no sound yet.
    backend->owners_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    engine::DebugLog::Info(std::string("audio: playing through SDL2_mixer (") + (driver ? driver : "?") + ")");
    return backend;
}

MixerBackend::~MixerBackend() {
    // Channels are halted before the chunks they may be playing are freed, and the chunks go
    // before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Chunks stay owned by chunks_ until the backend is destroyed, so callers must not free them.
Mix_Chunk* MixerBackend::Load(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    if (missing_.count(clip)) return nullptr;
    auto path = content::Delivery::Resolve(clip);
    Mix_Chunk* chunk = path ? Mix_LoadWAV(path->string().c_str()) : nullptr;
    if (!chunk) {
        // Reported once; a sound that cannot play never stops the game.
        missing_.insert(clip);
        engine::DebugLog::Error(path ? "sound unreadable: " + path->string() + " (" + Mix_GetError() + ")"
                                     : "sound missing: " + clip + " (no such file in the content folders)");
        return nullptr;
    }
    chunks_[clip] = chunk;
    return chunk;
}

int MixerBackend::Play(const std::string& clip, float volume, bool loop) {
    Mix_Chunk* chunk = Load(clip);
    if (!chunk) return -1;
    // Channel -1 asks for any free one, and the call returns -1 when all are busy. A loop count of
    // -1 repeats without end, 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(owners_.size())) return -1;
    // A channel keeps the volume of its previous sound, so it is set for each new one.
    Mix_Volume(channel, MixerVolume(volume));
    int handle = nextHandle_++;
    // Forgets the channel's previous owner: if handle 5 ended on channel 3 and handle 9 takes it,
    // a later Stop(5) finds nothing and 9 plays on.
    channels_.erase(owners_[static_cast<std::size_t>(channel)]);
    owners_[static_cast<std::size_t>(channel)] = handle;
    channels_[handle] = channel;
    return handle;
}

int MixerBackend::ChannelOf(int handle) const {
    auto it = channels_.find(handle);
    if (it == channels_.end()) return -1;
    return owners_[static_cast<std::size_t>(it->second)] == handle ? it->second : -1;
}

// An unknown or already replaced handle is ignored, so stopping twice does no harm.
void MixerBackend::Stop(int handle) {
    int channel = ChannelOf(handle);
    if (channel >= 0) Mix_HaltChannel(channel);
    channels_.erase(handle);
}

void MixerBackend::SetVolume(int handle, float volume) {
    int channel = ChannelOf(handle);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

bool MixerBackend::IsPlaying(int handle) const {
    int channel = ChannelOf(handle);
    // A sound that ended by itself keeps its entry until its channel is reused, so the mixer has
    // to be asked as well.
    return channel >= 0 && Mix_Playing(channel);
}

}  // namespace sdl
