// Music and shared sound effects.
#include "shell/audio_manager.h"

#include "content/template.h"
#include "engine/debug_log.h"
#include "ui/press_sound.h"
#include "ui/rect_transform.h"

// Plays music on one looping source and effects on three channels, with a separate source for the
// button tap. The template builds the sources and fills the clip lists; Awake then registers the
// manager and hooks the button press sound. Effects go from an Sfx value through kSfxTable and
// `sfxs` to a channel, and music goes from a position in `bgms` to PlayBgm. ClipAt guards both
// lists, so a bad index is logged and leaves what is playing alone.
void AudioManager::Awake() {
    if (!engine::RegisterInstance(Instance, this)) return;
    ui::SetPressSound([] {
        if (Instance) Instance->PlayButtonTap();
    });
}

void AudioManager::OnDestroy() {
    // Only the registered manager removes the hook, so destroying a spare one leaves the button
    // sound working. The test has to precede the unregistering, which changes what Instance names.
    if (Instance == this) ui::SetPressSound(nullptr);
    engine::UnregisterInstance(Instance, this);
}

std::string AudioManager::ClipAt(const std::vector<std::string>& list, int index, const char* what) {
    // The sign is tested before the cast, which would turn a negative index into a huge unsigned
    // number.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        engine::DebugLog::Warning(std::string("no ") + what + " clip at index " + std::to_string(index));
        return {};
    }
    return list[static_cast<std::size_t>(index)];
}

void AudioManager::PlaySfx(const std::string& clip, float volume, int channel) {
    // A new clip replaces the one on its source: two hits on channel 1 in one frame share sfx2,
    // while a jutsu on channel 2 goes to sfx3.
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

void AudioManager::PlayWinSfx() { PlaySfx(Sfx::Victory); }

void AudioManager::PlayButtonTap() {
    if (buttonTap) buttonTap->Play();
}

void AudioManager::PlaySfx(Sfx kind) {
    // The enum value is the row number, so kSfxTable must keep the order of Sfx. Victory is 1: row
    // 1 gives volume 0.3 and channel 0, which is sfx1.
    const SfxInfo& info = kSfxTable[static_cast<std::size_t>(kind)];
    std::string clip = ClipAt(sfxs, static_cast<int>(kind), "sound-effect");
    if (!clip.empty()) PlaySfx(clip, info.volume, info.channel);
}

const SfxInfo* AudioManager::JutsuSfx(std::string_view school) {
    for (const SfxInfo& info : kSfxTable) {
        // Rows without a school are skipped first; otherwise an empty school would match the first
        // of them and sound the meter-full effect.
        if (!info.school.empty() && info.school == school) return &info;
    }
    return nullptr;
}

void AudioManager::PlayJutsuSfx(std::string_view school) {
    if (const SfxInfo* info = JutsuSfx(school)) PlaySfx(info->kind);
}

void AudioManager::Cue(Sfx kind) {
    if (Instance) Instance->PlaySfx(kind);
}

void AudioManager::CueJutsu(std::string_view school) {
    if (Instance) Instance->PlayJutsuSfx(school);
}

void AudioManager::PlayBgm(const std::string& clip, float volume) {
    if (!bgm1) return;
    // No clip is how a screen silences the music (a video that brings its own sound).
    if (clip.empty()) bgm1->Stop();
    bgm1->clip = clip;
    bgm1->volume = volume;
    bgm1->Play();
}

void AudioManager::PlayVillageBgm() {
    std::string clip = ClipAt(bgms, kVillageBgm, "music");
    // The empty check keeps a missing entry from reaching PlayBgm, where an empty clip means
    // silence; the current music goes on instead. The other music methods do the same.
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

// The index comes from the caller, such as kBattleBgm or kSecondBattleBgm. An index of 8 lies past
// the eight entries, so it is logged and the music stays as it was.
void AudioManager::PlayBattleBgm(int index) {
    std::string clip = ClipAt(bgms, index, "music");
    if (!clip.empty()) PlayBgm(clip, 1);
}

void AudioManager::PlayTitleBgm() {
    std::string clip = ClipAt(bgms, kTitleBgm, "music");
    if (!clip.empty()) PlayBgm(clip, 0.8f);
}

void AudioManager::PlayResultBgm() {
    std::string clip = ClipAt(bgms, kResultBgm, "music");
    if (!clip.empty()) PlayBgm(clip, 0.8f);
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
        // A source of its own, so a tap neither cuts off an effect on the three channels nor is
        // cut off by one.
        manager->buttonTap = source("ButtonTap", "SFX", false);
        manager->buttonTap->clip = "audio/sfx/button_tap.wav";
        // Entry 4 is never played; it keeps the later indices in place. scripts/make_sounds.py
        // writes these clips.
        manager->bgms = {"audio/music/village.ogg",     "audio/music/battle.ogg", "audio/music/guild.ogg",
                         "audio/music/ninja_tower.ogg", "",                       "audio/music/battle_boss.ogg",
                         "audio/music/title.ogg",       "audio/music/result.ogg"};
        // Filled in table order, which lets one Sfx value index both `sfxs` and kSfxTable. An
        // insertion into either alone would pair clips with the wrong volume and channel.
        for (const SfxInfo& info : kSfxTable) manager->sfxs.push_back(info.clip);
    });
}
