// Mixer levels, the silent recorder and audio sources.
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Keeps what played; used headless and whenever no audio device opens.
class RecorderBackend : public AudioBackend {
public:
    int Play(const std::string&, float, bool loop) override {
        int ch = next_++;
        if (loop) playing_.push_back(ch);
        return ch;
    }
    void Stop(int channel) override { std::erase(playing_, channel); }
    void SetVolume(int, float) override {}
    bool IsPlaying(int channel) const override {
        return std::find(playing_.begin(), playing_.end(), channel) != playing_.end();
    }

private:
    int next_ = 1;
    std::vector<int> playing_;
};

// Never destroyed: an object held by a static (a benchmark's world, a fixture shared by a
// program's tests) stops its sources when it goes at exit, which may be after every
// function-local static has gone. The window swaps its own back end out before it closes.
std::unique_ptr<AudioBackend>& BackendSlot() {
    static auto* backend = new std::unique_ptr<AudioBackend>(std::make_unique<RecorderBackend>());
    return *backend;
}
}  // namespace

void AudioMixer::SetFloat(const std::string& parameter, float decibels) { levels_[parameter] = decibels; }

float AudioMixer::GetFloat(const std::string& parameter, float fallback) {
    auto it = levels_.find(parameter);
    return it == levels_.end() ? fallback : it->second;
}

void AudioMixer::MapGroup(const std::string& group, const std::string& parameter) { groups_[group] = parameter; }

float AudioMixer::DecibelsToGain(float decibels) {
    if (decibels <= -80) return 0;
    return std::clamp(std::pow(10.0f, decibels / 20.0f), 0.0f, 1.0f);
}

float AudioMixer::GroupGain(const std::string& group) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return 1;
    return DecibelsToGain(GetFloat(it->second, 0));
}

void AudioMixer::SetBackend(std::unique_ptr<AudioBackend> backend) {
    BackendSlot() = backend ? std::move(backend) : std::make_unique<RecorderBackend>();
}

AudioBackend& AudioMixer::Backend() { return *BackendSlot(); }

void AudioMixer::Reset() {
    levels_.clear();
    played_.clear();
    groups_ = {{"SFX", "sfxVol"}, {"BGM", "bgmVol"}};
}

void AudioSource::Play() {
    if (clip.empty()) return;
    Stop();
    float v = volume * AudioMixer::GroupGain(group);
    AudioMixer::Record({clip, group, v, loop});
    // A muted one-shot would only hold a mixer channel until it ends; a muted loop still runs,
    // so raising its level later is heard at once.
    if (v <= 0 && !loop) return;
    channel_ = AudioMixer::Backend().Play(clip, v, loop);
}

void AudioSource::PlayOneShot(const std::string& oneShotClip, float scale) {
    if (oneShotClip.empty()) return;
    float v = volume * scale * AudioMixer::GroupGain(group);
    AudioMixer::Record({oneShotClip, group, v, false});
    if (v > 0) AudioMixer::Backend().Play(oneShotClip, v, false);
}

void AudioSource::Stop() {
    if (channel_ >= 0) AudioMixer::Backend().Stop(channel_);
    channel_ = -1;
}

bool AudioSource::isPlaying() const { return channel_ >= 0 && AudioMixer::Backend().IsPlaying(channel_); }

void AudioSource::ApplyLevels() {
    if (channel_ >= 0) AudioMixer::Backend().SetVolume(channel_, volume * AudioMixer::GroupGain(group));
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
