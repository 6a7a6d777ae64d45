// Settings screen: loading, applying and storing the device settings.
#include "shell/canvas_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "content/template.h"
#include "data/text_format.h"
#include "engine/audio.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "shell/fps_counter.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {
// Reads the device settings, applies them and stores them again. Enabling the component runs Load,
// which fills the fields and widgets from storage, and then ApplyLoaded, which sends those values
// through the setters the widgets also call. Each setter acts at once and calls MarkChanged;
// storing waits for SaveSettings, except for the frame-rate warning's reset button and tick box,
// which store directly. A high frame rate first goes through a question on the overlay, tracked by
// questionOpen_. The screen has three layers and Toggle hides only the window's, so the counter
// and the warning work with the window closed.
constexpr const char* kHighFpsQuestion =
    "<color=yellow>60 or higher FPS</color> will result in a smoother gameplay but your device might experience a "
    "<u>shorter battery life, hotter CPU, and lags on prolonged usage</u>.\n";

// Accepts a text only if all of it is one number: "60" gives 60, while an empty text, "60 FPS" or
// a number too large for int gives nullopt. A minus sign is accepted, so the range is left to
// ClampFps.
std::optional<int> ParseRate(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The mixer only stores levels; sources that already play pick a new level up when told.
void ReapplyAudioLevels() {
    if (!engine::Engine::Exists()) return;
    auto& eng = engine::Engine::Current();
    std::vector<engine::AudioSource*> sources;
    for (std::size_t i = 0; i < eng.rootCount(); ++i) eng.root(i)->GetComponentsInChildren(sources, true);
    for (auto* s : sources) s->ApplyLevels();
}
}  // namespace

// Slider 0 to 1 becomes -80 to 0 decibels in a straight line: 0.5 gives 0.5 * 80 - 80 = -40.
// Values above 1 count as 1, and values below 0 give -80.
float CanvasSettings::SfxLevel(float slider) {
    if (slider < 0) return -80;
    return std::min(slider, 1.0f) * 80 - 80;
}

// The same floor but a range of 75, so full music stops at -5 decibels, below full effects at 0;
// 0.5 gives -42.5. BgmSliderFromLevel has to keep using the same 75.
float CanvasSettings::BgmLevel(float slider) {
    if (slider < 0) return -80;
    return std::min(slider, 1.0f) * 75 - 80;
}

// The inverse of SfxLevel inside its range: -40 decibels gives (-40 + 80) / 80 = 0.5. A level
// outside the range lands on the nearer end of the slider.
float CanvasSettings::SfxSliderFromLevel(float decibels) { return std::clamp((decibels + 80) / 80, 0.0f, 1.0f); }

// The inverse of BgmLevel. Levels above -5 come out over 1 and are clamped: 0 decibels gives 80 /
// 75, about 1.07, and so 1.
float CanvasSettings::BgmSliderFromLevel(float decibels) { return std::clamp((decibels + 80) / 75, 0.0f, 1.0f); }

int CanvasSettings::ClampFps(int fps) { return std::max(kMinFps, std::min(fps, kMaxFps)); }

void CanvasSettings::Awake() {
    // The warning text keeps its placeholder; each showing fills a copy.
    if (fpsCheckMsg) fpsCheckText_ = fpsCheckMsg->text;
}

void CanvasSettings::OnEnable() {
    Load();
    StartRoutine(ApplyLoaded());
}

void CanvasSettings::Load() {
    // The mixer's current levels, in decibels, only serve as a starting point when nothing is
    // stored. Settings keeps slider positions from 0 to 1 under the same keys, so the two must not
    // be mixed up.
    float mixerSfx = engine::AudioMixer::GetFloat(kSfxVolKey, 0);
    float mixerBgm = engine::AudioMixer::GetFloat(kBgmVolKey, 0);
    sfxVol = std::clamp(engine::Settings::GetFloat(kSfxVolKey, SfxSliderFromLevel(mixerSfx)), 0.0f, 1.0f);
    bgmVol = std::clamp(engine::Settings::GetFloat(kBgmVolKey, BgmSliderFromLevel(mixerBgm)), 0.0f, 1.0f);
    isFpsShow = engine::Settings::GetInt(kFpsShowKey, 1) == 1;
    isChatShow = false;
    // Without a stored cap the game manager's target is used, or kDefaultFps if there is no
    // manager.
    int fallbackCap = GameManager::Instance ? GameManager::Instance->targetFps : kDefaultFps;
    fpsCapping = ClampFps(engine::Settings::GetInt(kFpsCapKey, fallbackCap));

    if (sfxSlider) sfxSlider->SetValue(sfxVol, false);
    if (bgmSlider) bgmSlider->SetValue(bgmVol, false);
    if (showFps) showFps->SetIsOn(isFpsShow, false);
    if (showChat) showChat->SetIsOn(false, false);
    if (fpsCheckDontShow) fpsCheckDontShow->SetIsOn(engine::Settings::GetInt(kDontShowFpsCheckKey, 0) == 1, false);
    SelectFpsOption(fpsCapping);
}

engine::Routine CanvasSettings::ApplyLoaded() {
    // Everything below happens at the end of a frame, so right after OnEnable the fields are
    // loaded but not yet applied.
    co_await engine::EndOfFrame{};
    // These setters also mark the screen as changed, though the player has edited nothing; Toggle
    // clears that mark when the window is opened.
    ChangeSfxVol(sfxVol);
    ChangeBgmVol(bgmVol);
    ToggleFps(isFpsShow);
    // Applies what the dropdown shows and not the raw stored cap: with the options 24, 30, 45 and
    // 60, a stored 50 selects 45, and 45 becomes the cap here.
    ApplyFps(SelectedOptionFps());
    if (firstActivation_) {
        firstActivation_ = false;
        // Tested after ApplyFps, so both this test and the warning's text use the cap that was
        // applied. It happens once per component, not once per enabling.
        if (fpsCapping > kDefaultFps) ToggleFpsCheck();
    }
}

void CanvasSettings::SelectFpsOption(int fps) {
    if (!fpsCap || fpsCap->options.empty()) return;
    // A stored cap without an option of its own shows the nearest one, so the screen and
    // the applied cap agree.
    int best = 0, bestGap = -1;
    // A later option replaces the best one only if it is strictly nearer, so on a tie the earlier
    // one stays: 27 is 3 away from both 24 and 30, and picks 24. Options that aren't numbers are
    // passed over; if none is a number, index 0 is chosen.
    for (std::size_t i = 0; i < fpsCap->options.size(); ++i) {
        auto rate = ParseRate(fpsCap->options[i]);
        if (!rate) continue;
        int gap = std::abs(*rate - fps);
        if (bestGap < 0 || gap < bestGap) {
            best = static_cast<int>(i);
            bestGap = gap;
        }
    }
    fpsCap->SetValue(best, false);
}

int CanvasSettings::SelectedOptionFps() const {
    if (!fpsCap) return fpsCapping;
    return ParseRate(fpsCap->CaptionText()).value_or(fpsCapping);
}

// The setters call this. With the close button gone, Save is the window's remaining way out until
// Toggle puts the buttons back.
void CanvasSettings::MarkChanged() {
    if (btnSave) btnSave->interactable = true;
    if (btnClose) btnClose->gameObject()->SetActive(false);
}

void CanvasSettings::Toggle() {
    if (bg) {
        if (bg->activeSelf()) {
            bg->SetActive(false);
            // The help note goes down with the window, or it would still be open at the next
            // showing.
            if (fpsCapHelp) fpsCapHelp->SetActive(false);
        } else {
            bg->SetActive(true);
        }
    }
    // Done on both paths: on opening, this wipes the marks left by ApplyLoaded's setters; on
    // closing, those of the last edits.
    if (btnSave) btnSave->interactable = false;
    if (btnClose) btnClose->gameObject()->SetActive(true);
}

void CanvasSettings::ChangeSfxVol(float value) {
    sfxVol = value;
    engine::AudioMixer::SetFloat(kSfxVolKey, SfxLevel(value));
    ReapplyAudioLevels();
    MarkChanged();
}

void CanvasSettings::ChangeBgmVol(float value) {
    bgmVol = value;
    engine::AudioMixer::SetFloat(kBgmVolKey, BgmLevel(value));
    ReapplyAudioLevels();
    MarkChanged();
}

void CanvasSettings::ToggleFps(bool shown) {
    isFpsShow = shown;
    if (canvasFpsDisplay) canvasFpsDisplay->SetActive(shown);
    MarkChanged();
}

void CanvasSettings::ToggleChat(bool shown) {
    isChatShow = shown;
    MarkChanged();
}

void CanvasSettings::ApplyFps(int fps) {
    fpsCapping = ClampFps(fps);
    if (GameManager::Instance) {
        GameManager::Instance->SetFps(fpsCapping);
    } else if (engine::Engine::Exists()) {
        engine::Engine::Current().SetTargetFrameRate(fpsCapping);
    }
    MarkChanged();
    // The question's own buttons close it; only a cap applied another way while it is still
    // up has to take it down.
    if (questionOpen_) {
        questionOpen_ = false;
        if (OverlayManager::Instance) OverlayManager::Instance->Hide();
    }
}

void CanvasSettings::OnDropDownChangeFpsChanged(int optionIndex) {
    if (!fpsCap || optionIndex < 0 || static_cast<std::size_t>(optionIndex) >= fpsCap->options.size()) return;
    auto rate = ParseRate(fpsCap->options[static_cast<std::size_t>(optionIndex)]);
    if (!rate) {
        engine::DebugLog::Warning("frame-rate option is not a number: " +
                                  fpsCap->options[static_cast<std::size_t>(optionIndex)]);
        return;
    }
    // Rates from kHighFpsFrom up need an answer first; without an overlay to ask on, they are
    // applied directly.
    if (*rate < kHighFpsFrom || !OverlayManager::Instance) {
        ApplyFps(*rate);
        return;
    }
    int chosen = *rate;
    // The answer can arrive after the screen is gone, so the callbacks keep a reference they can
    // test, not a plain pointer.
    auto self = RefAs(this);
    questionOpen_ = true;
    OverlayManager::Instance->ShowConfirmation(
        std::string(kHighFpsQuestion) + TextFormat::Format("Proceed with {0} FPS?", chosen),
        [self, chosen] {
            if (auto* s = self.get()) {
                // Cleared before ApplyFps, which would otherwise take the question for still being
                // up and hide the overlay itself.
                s->questionOpen_ = false;
                s->ApplyFps(chosen);
            }
        },
        [self] {
            if (auto* s = self.get()) {
                s->questionOpen_ = false;
                s->ApplyFps(kDefaultFps);
            }
        });
}

// Run by the warning's reset button, so the warning is visible and ToggleFpsCheck hides it. The
// cap is written to the settings here, without waiting for SaveSettings, and the dropdown is moved
// so that the window agrees with it.
void CanvasSettings::ResetToDefaultFps() {
    ApplyFps(kDefaultFps);
    SelectFpsOption(kDefaultFps);
    engine::Settings::SetInt(kFpsCapKey, kDefaultFps);
    ToggleFpsCheck();
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation("FPS reverted to 30.");
}

void CanvasSettings::ToggleFpsCheck() {
    if (!fpsCheck) return;
    if (fpsCheck->activeSelf()) {
        // Hiding always works: a player who ticked "don't show again" must still close it.
        fpsCheck->SetActive(false);
        return;
    }
    // Only showing is subject to the player's choice; the cap itself stays as it is.
    if (engine::Settings::GetInt(kDontShowFpsCheckKey, 0) == 1) return;
    if (fpsCheckMsg) {
        std::string text = fpsCheckText_;
        std::string rate = std::to_string(fpsCapping);
        for (auto at = text.find(kFpsPlaceholder); at != std::string::npos; at = text.find(kFpsPlaceholder, at)) {
            text.replace(at, std::char_traits<char>::length(kFpsPlaceholder), rate);
            // Continues behind the inserted digits, so the search covers only text not yet handled
            // and the loop ends.
            at += rate.size();
        }
        fpsCheckMsg->text = text;
    }
    fpsCheck->SetActive(true);
}

void CanvasSettings::ToggleFpsCheckDontShowAgain(bool dontShow) {
    // Stored at once, since the warning can be up while the window, and with it the save button,
    // is hidden.
    engine::Settings::SetInt(kDontShowFpsCheckKey, dontShow ? 1 : 0);
    engine::Settings::Save();
}

void CanvasSettings::ToggleFpsHelp() {
    if (fpsCapHelp) fpsCapHelp->SetActive(!fpsCapHelp->activeSelf());
}

void CanvasSettings::SaveSettings() {
    // The fields are stored, not the widgets, because the setters keep the fields current. Volumes
    // go in as slider positions, which is what Load expects.
    engine::Settings::SetFloat(kSfxVolKey, sfxVol);
    engine::Settings::SetFloat(kBgmVolKey, bgmVol);
    engine::Settings::SetInt(kFpsShowKey, isFpsShow ? 1 : 0);
    engine::Settings::SetInt(kChatShowKey, isChatShow ? 1 : 0);
    engine::Settings::SetInt(kFpsCapKey, fpsCapping);
    engine::Settings::Save();
    auto self = RefAs(this);
    // Runs when the notice is confirmed, or at once if there is no overlay. The window is open
    // when Save is pressed, so Toggle closes it and resets both buttons.
    auto close = [self] {
        if (auto* s = self.get()) s->Toggle();
    };
    if (OverlayManager::Instance) {
        OverlayManager::Instance->ShowConfirmation("Settings saved", close, {}, true, NoticeTone::Success);
    } else {
        close();
    }
}

void CanvasSettings::OpenForum() { engine::Device::OpenURL(kForumUrl); }

float CanvasSettings::GetSfxSliderValue() const { return sfxSlider ? sfxSlider->value() : sfxVol; }

// The screen's layers, one builder each; RegisterTemplate stacks them in this order.
namespace {

using namespace ui;
namespace pal = build::palette;

// The counter's layer: a small plate in the top-left corner.
void BuildFpsDisplay(engine::GameObject& root, CanvasSettings* screen) {
    auto* fpsLayer = build::Panel(&root, "FpsDisplay", {110, 34, 190, 48}, {0, 0, 0, 0.5f}, {0, 0});
    fpsLayer->GetComponent<Image>()->cornerRadius = 10;
    // The plate can stay up during play, and as a raycast target it would take the taps that land
    // on it.
    fpsLayer->GetComponent<Image>()->raycastTarget = false;
    auto* fpsLabel = build::Label(fpsLayer, "Text", {0, 0, 170, 40}, "FPS: --", 26);
    fpsLabel->color = pal::kGold;
    auto* counter = fpsLayer->AddComponent<FpsCounter>();
    counter->label = fpsLabel;
    screen->canvasFpsDisplay = fpsLayer;
}

// The screen body: a shade that takes every tap, and the window with one row per setting.
void BuildBody(engine::GameObject& root, CanvasSettings* screen) {
    auto* body = build::Fill(&root, "Body");
    body->AddComponent<Image>()->color = pal::kShade;
    auto* window = build::Panel(body, "Window", {0, 0, 1180, 860}, pal::kPanel);
    window->GetComponent<Image>()->cornerRadius = 28;
    build::Panel(window, "Accent", {0, 8, 1180, 16}, pal::kAccent, {0.5f, 0});
    auto* title = build::Label(window, "Title", {0, 80, 900, 80}, "SETTINGS", 60, TextAlign::MiddleCenter, {0.5f, 0});
    title->color = pal::kGold;
    title->bold = true;
    auto* close = build::TextButton(window, "BtnClose", {-70, 70, 90, 90}, "X", pal::kAccent, 44, {1, 0});

    auto rowLabel = [window](const char* name, float y, const char* caption) {
        auto* t = build::Label(window, name, {-320, y, 420, 70}, caption, 38, TextAlign::MiddleLeft);
        t->color = pal::kText;
    };
    auto slider = [window](const char* name, float y) {
        auto* s = build::Node(window, name, {200, y, 560, 52})->AddComponent<Slider>();
        return s;
    };
    auto toggle = [window](const char* name, float y) {
        return build::Node(window, name, {-48, y, 64, 64})->AddComponent<ui::Toggle>();
    };

    rowLabel("BgmLabel", -270, "Music");
    auto* bgm = slider("BgmSlider", -270);
    rowLabel("SfxLabel", -180, "Sound Effects");
    auto* sfx = slider("SfxSlider", -180);
    rowLabel("ShowFpsLabel", -90, "Show FPS");
    auto* fps = toggle("ShowFps", -90);
    rowLabel("ShowChatLabel", 0, "Show Chat");
    auto* chat = toggle("ShowChat", 0);
    rowLabel("FpsCapLabel", 90, "FPS Cap");
    auto* dropdownObject = build::Panel(window, "FpsCap", {50, 90, 260, 70}, pal::kPanelLight);
    dropdownObject->GetComponent<Image>()->cornerRadius = 12;
    auto* dropdown = dropdownObject->AddComponent<Dropdown>();
    // ParseRate reads these texts, so each has to be a plain number; a unit such as "60 FPS" would
    // make the option unusable.
    dropdown->options = {"24", "30", "45", "60"};
    auto* help = build::TextButton(window, "BtnFpsHelp", {230, 90, 70, 70}, "?", pal::kButton, 40);

    auto* helpNote = build::Panel(window, "FpsCapHelp", {0, 200, 1000, 120}, pal::kPanelLight);
    helpNote->GetComponent<Image>()->cornerRadius = 14;
    auto* helpText = build::Label(helpNote, "Text", {0, 0, 960, 104},
                                  "Caps the frames drawn each second. Lower caps save battery and keep the "
                                  "device cool; higher caps look smoother.",
                                  28);
    helpText->color = pal::kMuted;
    helpNote->SetActive(false);

    auto* forum = build::TextButton(window, "BtnForum", {-300, -90, 360, 100}, "Forum", pal::kButton, 38, {0.5f, 1});
    auto* save = build::TextButton(window, "BtnSave", {300, -90, 360, 100}, "Save", pal::kAccent, 38, {0.5f, 1});
    // The body starts hidden while the root stays active, so the settings can be loaded and
    // applied without the window being open.
    body->SetActive(false);

    screen->bg = body;
    screen->btnSave = save;
    screen->btnClose = close;
    screen->bgmSlider = bgm;
    screen->sfxSlider = sfx;
    screen->showFps = fps;
    screen->showChat = chat;
    screen->fpsCap = dropdown;
    screen->fpsCapHelp = helpNote;

    bgm->onValueChanged.AddListener([screen](float v) { screen->ChangeBgmVol(v); });
    sfx->onValueChanged.AddListener([screen](float v) { screen->ChangeSfxVol(v); });
    fps->onValueChanged.AddListener([screen](bool on) { screen->ToggleFps(on); });
    chat->onValueChanged.AddListener([screen](bool on) { screen->ToggleChat(on); });
    dropdown->onValueChanged.AddListener([screen](int i) { screen->OnDropDownChangeFpsChanged(i); });
    help->onClick.AddListener([screen] { screen->ToggleFpsHelp(); });
    forum->onClick.AddListener([screen] { screen->OpenForum(); });
    save->onClick.AddListener([screen] { screen->SaveSettings(); });
    close->onClick.AddListener([screen] { screen->Toggle(); });
}

// The frame-rate warning: its own layer, so it can show while the body is hidden.
void BuildFpsCheck(engine::GameObject& root, CanvasSettings* screen) {
    auto* check = build::Fill(&root, "FpsCheck");
    check->AddComponent<Image>()->color = pal::kShade;
    auto* checkPanel = build::Panel(check, "Panel", {0, 0, 1040, 600}, pal::kPanel);
    checkPanel->GetComponent<Image>()->cornerRadius = 24;
    build::Panel(checkPanel, "Accent", {0, 6, 1040, 12}, pal::kGold, {0.5f, 0});
    auto* checkTitle = build::Label(checkPanel, "Title", {0, 70, 900, 70}, "High FPS", 50, TextAlign::MiddleCenter,
                                    {0.5f, 0});
    checkTitle->color = pal::kGold;
    checkTitle->bold = true;
    // Awake saves this text with its placeholder, and ToggleFpsCheck fills in the cap at each
    // showing.
    auto* checkMsg = build::Label(checkPanel, "Message", {0, -40, 920, 220},
                                  "The game is capped at [fps] FPS. A high cap drains the battery faster and "
                                  "warms the device. You can lower it at any time in Settings.",
                                  34);
    checkMsg->autoSize = true;
    auto* dontShow = build::Node(checkPanel, "DontShowAgain", {-300, 110, 56, 56})->AddComponent<ui::Toggle>();
    auto* dontShowLabel = build::Label(checkPanel, "DontShowAgainLabel", {40, 110, 560, 56}, "Don't show again", 30,
                                       TextAlign::MiddleLeft);
    dontShowLabel->color = pal::kMuted;
    auto* reset = build::TextButton(checkPanel, "BtnReset", {-210, -70, 360, 96}, "Reset to 30", pal::kButton, 34,
                                    {0.5f, 1});
    auto* keep = build::TextButton(checkPanel, "BtnKeep", {210, -70, 360, 96}, "Keep", pal::kAccent, 34, {0.5f, 1});
    check->SetActive(false);

    screen->fpsCheck = check;
    screen->fpsCheckMsg = checkMsg;
    screen->fpsCheckDontShow = dontShow;
    dontShow->onValueChanged.AddListener([screen](bool on) { screen->ToggleFpsCheckDontShowAgain(on); });
    reset->onClick.AddListener([screen] { screen->ResetToDefaultFps(); });
    // Leaves the cap alone: the warning is up when this is pressed, so the toggle just hides it.
    keep->onClick.AddListener([screen] { screen->ToggleFpsCheck(); });
}

}  // namespace

void CanvasSettings::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->Stretch();
        // The root's components in the same order as ever; the layers fill the screen's view
        // before Awake runs.
        auto* screen = root.AddComponent<CanvasSettings>();
        BuildFpsDisplay(root, screen);
        BuildBody(root, screen);
        BuildFpsCheck(root, screen);
    });
}
