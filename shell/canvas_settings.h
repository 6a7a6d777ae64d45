// The device settings screen: volumes, frame-rate cap and counter, chat switch and forum link.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// A child of the game manager, active for the whole run with its body hidden: every
// activation loads the stored settings and applies them (mixer levels, counter, frame cap),
// whether or not the player opens the screen. Changes take effect at once; only SaveSettings
// (and the frame-rate warning's own two controls) write the store. Main thread only.
class CanvasSettings : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasSettings";
    static constexpr const char* kSfxVolKey = "sfxVol";
    static constexpr const char* kBgmVolKey = "bgmVol";
    static constexpr const char* kFpsShowKey = "isFpsShow";
    static constexpr const char* kChatShowKey = "isChatShow";
    static constexpr const char* kFpsCapKey = "fpsCapping";
    static constexpr const char* kDontShowFpsCheckKey = "dont_show_fps_check";
    static constexpr const char* kFpsPlaceholder = "[fps]";
    static constexpr const char* kForumUrl = "https://korvalemish.example/forum";
    static constexpr int kMinFps = 24;
    static constexpr int kMaxFps = 60;
    static constexpr int kDefaultFps = 30;
    // Caps above this ask first and raise the warning at start.
    static constexpr int kHighFpsFrom = 31;

    // Working values.
    float sfxVol = 1;
    float bgmVol = 1;
    bool isFpsShow = true;
    bool isChatShow = false;
    int fpsCapping = kDefaultFps;

    engine::GameObject* bg = nullptr;
    ui::Button* btnSave = nullptr;
    ui::Button* btnClose = nullptr;
    ui::Slider* bgmSlider = nullptr;
    ui::Slider* sfxSlider = nullptr;
    ui::Toggle* showFps = nullptr;
    ui::Toggle* showChat = nullptr;
    ui::Dropdown* fpsCap = nullptr;
    engine::GameObject* fpsCapHelp = nullptr;
    engine::GameObject* fpsCheck = nullptr;
    ui::Text* fpsCheckMsg = nullptr;
    ui::Toggle* fpsCheckDontShow = nullptr;
    engine::GameObject* canvasFpsDisplay = nullptr;

    void Toggle();
    void ChangeSfxVol(float value);
    void ChangeBgmVol(float value);
    void ToggleFps(bool shown);
    void ToggleChat(bool shown);
    void OnDropDownChangeFpsChanged(int optionIndex);
    void ResetToDefaultFps();
    void ToggleFpsCheck();
    void ToggleFpsCheckDontShowAgain(bool dontShow);
    void ToggleFpsHelp();
    void SaveSettings();
    void OpenForum();
    // Other code uses it as the volume of sound-effect sources.
    float GetSfxSliderValue() const;

    // Mixer levels in decibels for a slider value: 0 to -80 dB for sounds, -5 to -80 dB for
    // music; below 0 gives -80, above 1 counts as 1.
    static float SfxLevel(float slider);
    static float BgmLevel(float slider);
    // A mixer level read back as a slider value, limited to 0..1.
    static float SfxSliderFromLevel(float decibels);
    static float BgmSliderFromLevel(float decibels);
    static int ClampFps(int fps);

    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Load();
    engine::Routine ApplyLoaded();
    // Every path that changes the cap ends here.
    void ApplyFps(int fps);
    void MarkChanged();
    void SelectFpsOption(int fps);
    int SelectedOptionFps() const;

    std::string fpsCheckText_;
    bool firstActivation_ = true;
    bool questionOpen_ = false;
};
