// Music and shared sound effects.
#include "shell/audio_manager.h"

#include "content/template.h"
#include "engine/debug_log.h"
#include "ui/rect_transform.h"

void AudioManager::Awake() { engine::RegisterInstance(Instance, this); }

void AudioManager::OnDestroy() { engine::UnregisterInstance(Instance, this); }

std::string AudioManager::ClipAt(const std::vector<std::string>& list, int index, const char* what) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        engine::DebugLog::Warning(std::string("no ") + what + " clip at index " + std::to_string(index));
        return {};
    }
    return list[static_cast<std::size_t>(index)];
}

void AudioManager::PlaySfx(const std::string& clip, float volume, int channel) {
    engine::AudioSource* source = channel == 0 ? sfx1 : channel == 1 ? sfx2 : sfx3;
    if (!source) return;
    source->volume = volume;
    source->clip = clip;
    source->Play();
}

void AudioManager::PlayAtbMeterFull() {
    if (!sfx1) return;
    std::string clip = ClipAt(sfxs, kAtbMeterFullSfx, "sound-effect");
    if (clip.empty()) return;
    sfx1->clip = clip;
    sfx1->Play();
}

void AudioManager::PlayWinSfx() {
    std::string clip = ClipAt(sfxs, kVictorySfx, "sound-effect");
    if (!clip.empty()) PlaySfx(clip, 0.3f, 0);
}

void AudioManager::PlayButtonTap() {
    if (buttonTap) buttonTap->Play();
}

void AudioManager::PlayBgm(const std::string& clip, float volume) {
    if (!bgm1) return;
    bgm1->clip = clip;
    bgm1->volume = volume;
    bgm1->Play();
}

void AudioManager::PlayVillageBgm() {
    std::string clip = ClipAt(bgms, kVillageBgm, "music");
    if (!clip.empty()) PlayBgm(clip, 1);
}

void AudioManager::PlayGuildBgm() {
    std::string clip = ClipAt(bgms, kGuildBgm, "music");
    if (!clip.empty()) PlayBgm(clip, 0.5f);
}

void AudioManager::PlayNinaTowerBgm() {
    std::string clip = ClipAt(bgms, kNinjaTowerBgm, "music");
    if (!clip.empty()) PlayBgm(clip, 0.75f);
}

void AudioManager::PlayBattleBgm(int index) {
    std::string clip = ClipAt(bgms, index, "music");
    if (!clip.empty()) PlayBgm(clip, 1);
}

void AudioManager::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->Stretch();
        auto source = [&root](const char* name, const char* group, bool loop) {
            auto* s = engine::GameObject::Create(name, &root)->AddComponent<engine::AudioSource>();
            s->group = group;
            s->loop = loop;
            return s;
        };
        auto* manager = root.AddComponent<AudioManager>();
        manager->bgm1 = source("Bgm", "BGM", true);
        manager->sfx1 = source("Sfx1", "SFX", false);
        manager->sfx2 = source("Sfx2", "SFX", false);
        manager->sfx3 = source("Sfx3", "SFX", false);
        manager->buttonTap = source("ButtonTap", "SFX", false);
        manager->buttonTap->clip = "audio/sfx/button_tap.wav";
        // Entry 4 is never played; it keeps the battle music indices in place.
        manager->bgms = {"audio/music/village.ogg", "audio/music/battle.ogg", "audio/music/guild.ogg",
                         "audio/music/ninja_tower.ogg", "audio/music/unused.ogg", "audio/music/battle_boss.ogg"};
        manager->sfxs = {"audio/sfx/atb_meter_full.wav", "audio/sfx/victory.wav"};
    });
}
