// The audio mixer with named exposed levels and groups, and sources that play clips by reference.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"

namespace engine {

// What actually makes sound. Headless the recorder keeps a list of what played; the window
// installs an SDL2_mixer back end.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Returns a channel handle (negative when nothing plays).
    virtual int Play(const std::string& clip, float volume, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual bool IsPlaying(int channel) const = 0;
};

struct PlayedClip {
    std::string clip;
    std::string group;
    float volume;
    bool loop;
};

// Levels are in decibels like a mixer's exposed parameters (0 is full, -80 silent).
class AudioMixer {
public:
    static void SetFloat(const std::string& parameter, float decibels);
    static float GetFloat(const std::string& parameter, float fallback = 0);
    // A group's level parameter: "SFX" -> "sfxVol", "BGM" -> "bgmVol" (others: none).
    static void MapGroup(const std::string& group, const std::string& parameter);
    static float GroupGain(const std::string& group);
    static float DecibelsToGain(float decibels);

    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& Backend();
    static const std::vector<PlayedClip>& Played() { return played_; }
    static void Record(PlayedClip clip) { played_.push_back(std::move(clip)); }
    static void Reset();

private:
    static inline std::map<std::string, float> levels_;
    static inline std::map<std::string, std::string> groups_{{"SFX", "sfxVol"}, {"BGM", "bgmVol"}};
    static inline std::vector<PlayedClip> played_;
};

class AudioSource : public Behaviour {
public:
    std::string clip;
    std::string group = "SFX";
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void PlayOneShot(const std::string& oneShotClip, float scale = 1);
    void Stop();
    bool isPlaying() const;
    // Re-applies the mixer levels to what plays (after a volume change).
    void ApplyLevels();

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int channel_ = -1;
};

}  // namespace engine
