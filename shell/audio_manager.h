// The single owner of the game's music and shared sound effects.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/game_object.h"

// The shared sound effects, by their position in `sfxs`; the meter-full and victory sounds
// keep the first two places, where the battle has always found them.
enum class Sfx : int {
    AtbMeterFull = 0,
    Victory = 1,
    Hit,
    CriticalHit,
    Dodge,
    Heal,
    LevelUp,
    Reward,
    Defeat,
    JutsuFire,
    JutsuWater,
    JutsuEarth,
    JutsuLightning,
    JutsuWind,
    JutsuGenjutsu,
    JutsuTaijutsu,
};

// One row per effect: its clip, the volume it plays at (relative to the "sfxVol" level) and
// its channel. Blows share channel 1, so an area attack's many hits in one frame sound as one
// instead of stacking up; a jutsu's release has channel 2 to itself, so its blow does not
// cut it short; the level-up fanfare has channel 2 too (no jutsu sounds outside a battle), so
// the reward chime that comes in the same moment plays out beside it; the rest take channel 0.
// A jutsu row names the school it sounds for.
struct SfxInfo {
    Sfx kind;
    const char* clip;
    float volume;
    int channel;
    std::string_view school;
};

inline constexpr std::array<SfxInfo, 16> kSfxTable{{
    {Sfx::AtbMeterFull, "audio/sfx/atb_meter_full.wav", 1, 0, {}},
    {Sfx::Victory, "audio/sfx/victory.wav", 0.3f, 0, {}},
    {Sfx::Hit, "audio/sfx/hit.wav", 0.8f, 1, {}},
    {Sfx::CriticalHit, "audio/sfx/critical_hit.wav", 1, 1, {}},
    {Sfx::Dodge, "audio/sfx/dodge.wav", 0.8f, 1, {}},
    {Sfx::Heal, "audio/sfx/heal.wav", 0.7f, 0, {}},
    {Sfx::LevelUp, "audio/sfx/level_up.wav", 0.8f, 2, {}},
    {Sfx::Reward, "audio/sfx/reward.wav", 0.8f, 0, {}},
    {Sfx::Defeat, "audio/sfx/defeat.wav", 0.8f, 0, {}},
    {Sfx::JutsuFire, "audio/sfx/jutsu_fire.wav", 0.8f, 2, "Fire"},
    {Sfx::JutsuWater, "audio/sfx/jutsu_water.wav", 0.8f, 2, "Water"},
    {Sfx::JutsuEarth, "audio/sfx/jutsu_earth.wav", 0.8f, 2, "Earth"},
    {Sfx::JutsuLightning, "audio/sfx/jutsu_lightning.wav", 0.8f, 2, "Lightning"},
    {Sfx::JutsuWind, "audio/sfx/jutsu_wind.wav", 0.8f, 2, "Wind"},
    {Sfx::JutsuGenjutsu, "audio/sfx/jutsu_genjutsu.wav", 0.8f, 2, "Genjutsu"},
    {Sfx::JutsuTaijutsu, "audio/sfx/jutsu_taijutsu.wav", 0.8f, 2, "Taijutsu"},
}};

// One music source, three sound-effect channels and the button tap, children of its object.
// The volumes given here are relative to the mixer's group levels, which the settings screen
// sets. Registered as `Instance` in Awake unless one is registered already. Main thread only.
class AudioManager : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "AudioManager";
    // Positions in `bgms` and `sfxs`.
    static constexpr int kVillageBgm = 0;
    static constexpr int kBattleBgm = 1;
    static constexpr int kGuildBgm = 2;
    static constexpr int kNinjaTowerBgm = 3;
    static constexpr int kSecondBattleBgm = 5;
    static constexpr int kTitleBgm = 6;
    static constexpr int kResultBgm = 7;
    static constexpr int kAtbMeterFullSfx = static_cast<int>(Sfx::AtbMeterFull);

    static inline AudioManager* Instance = nullptr;

    engine::AudioSource* bgm1 = nullptr;
    engine::AudioSource* sfx1 = nullptr;
    engine::AudioSource* sfx2 = nullptr;
    engine::AudioSource* sfx3 = nullptr;
    engine::AudioSource* buttonTap = nullptr;
    // Clip references.
    std::vector<std::string> bgms;
    std::vector<std::string> sfxs;

    // Channel 0 plays on sfx1, 1 on sfx2, anything else on sfx3; a sound still playing on
    // that channel stops.
    void PlaySfx(const std::string& clip, float volume, int channel);
    void PlayAtbMeterFull();
    void PlayWinSfx();
    // Every press a button takes plays this: the registered manager hooks ui::Button.
    void PlayButtonTap();
    // The effect's row of kSfxTable: its clip from `sfxs`, its volume and channel.
    void PlaySfx(Sfx kind);
    // The release of a jutsu of this school ("Fire" ... "Genjutsu", "Taijutsu"); a school
    // without a sound of its own (a talent skill's "None") plays nothing.
    void PlayJutsuSfx(std::string_view school);
    static const SfxInfo* JutsuSfx(std::string_view school);
    // PlaySfx and PlayJutsuSfx on the registered manager; nothing without one (a test world
    // that builds a screen alone).
    static void Cue(Sfx kind);
    static void CueJutsu(std::string_view school);
    // Starting music replaces what plays; nothing fades. An empty clip stops the music.
    void PlayBgm(const std::string& clip, float volume);
    void PlayVillageBgm();
    void PlayGuildBgm();
    void PlayNinaTowerBgm();
    void PlayBattleBgm(int index);
    void PlayTitleBgm();
    // The mission result's own music, from the won battle until the way back.
    void PlayResultBgm();

    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The clip at the index of a list, or empty (logged) when the list has no such entry.
    static std::string ClipAt(const std::vector<std::string>& list, int index, const char* what);
};
