// The single owner of the game's music and shared sound effects.
#pragma once

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/game_object.h"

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
    static constexpr int kAtbMeterFullSfx = 0;
    static constexpr int kVictorySfx = 1;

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
    void PlayButtonTap();
    // Starting music replaces what plays; nothing fades.
    void PlayBgm(const std::string& clip, float volume);
    void PlayVillageBgm();
    void PlayGuildBgm();
    void PlayNinaTowerBgm();
    void PlayBattleBgm(int index);

    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The clip at the index of a list, or empty (logged) when the list has no such entry.
    static std::string ClipAt(const std::vector<std::string>& list, int index, const char* what);
};
