// The settings screen as a player uses it: stored keys, mixer levels and the frame cap.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/frame_rate.h"
#include "engine/redraw.h"
#include "engine/settings.h"
#include "game_world.h"
#include "shell/audio_manager.h"
#include "shell/canvas_settings.h"
#include "shell/fps_counter.h"
#include "shell/sfx_auto_volume.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"

using namespace testing_support;

namespace {

using engine::AudioMixer;
using engine::Settings;

// Fixture for the tests that need a running game. Restart swaps the manager, and with it the whole
// settings screen, so a test reaches its widgets through screen() again after each restart and
// keeps no widget pointer across one.
class SettingsScreen : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        world->Frames(1);
    }

    // Reads gameManager on each call, so it follows the manager that Restart puts in place.
    CanvasSettings* screen() const { return gameManager->canvasSettings; }

    // A restart of the game: the store is read again from its file, the mixer and the frame
    // cap start from nothing, and a new manager loads the settings.
    void Restart(const std::function<void()>& beforeStart = {}) {
        // The old manager goes, and a frame runs, before the mixer, the cap and the store are
        // reset. Whatever it still writes to them in that frame is wiped and cannot pass for
        // something the new manager loaded.
        engine::Destroy(gameManager->gameObject());
        world->Frames(1);
        AudioMixer::Reset();
        world->engine().SetTargetFrameRate(0);
        // Reload drops values that were set but not written to the file. It has to come before
        // beforeStart, or the values a test plants there would be lost before the new manager
        // reads them.
        Settings::Reload();
        if (beforeStart) beforeStart();
        // Create comes first because the two Instance pointers are read after it. Without these
        // assignments the fixture would go on using the manager destroyed above.
        navigation = HubNavigation::Create();
        gameManager = GameManager::Instance;
        overlay = OverlayManager::Instance;
        world->Frames(1);
    }

    void Open() {
        // Toggle flips the state, so the check keeps a second Open from closing the screen.
        if (!screen()->bg->activeSelf()) screen()->Toggle();
    }

    // The option of the cap drop-down with that text.
    int Option(const std::string& text) const {
        // The match is on the exact text. A missing option is reported with ADD_FAILURE because
        // the fatal gtest macros cannot be used in a function that returns a value; the test then
        // carries on with option 0.
        const auto& options = screen()->fpsCap->options;
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (options[i] == text) return static_cast<int>(i);
        }
        ADD_FAILURE() << "no option " << text;
        return 0;
    }

    // Picks the option as a player would, then runs a frame before the caller looks at the popup
    // or the cap.
    void ChooseFps(const std::string& text) {
        screen()->fpsCap->Choose(Option(text));
        world->Frames(1);
    }

    // Presses the slider at a share of its width, as the pointer does.
    void Drag(ui::Slider* slider, float share) {
        // The point is taken from the slider's world rectangle, halfway up. With x 100 and width
        // 200, a share of 0.25 presses at x 150. Press and release use the same point, so the
        // pointer does not move in between.
        ui::Rect r = ui::WorldRectOf(slider->gameObject());
        ui::Vec2 at{r.x + r.w * share, r.y + r.h / 2};
        ui::Pointer pointer;
        pointer.Press(at);
        pointer.Release(at);
    }

    bool SaveEnabled() const { return screen()->btnSave->interactable; }
    bool CloseShown() const { return screen()->btnClose->gameObject()->activeSelf(); }
    // Asks the engine rather than the screen's own field, so it tells which cap is really in
    // force.
    int Cap() { return world->engine().targetFrameRate(); }
};

// With no stored keys, the sliders are worked out backwards from the mixer, and the switches and
// the cap take their defaults.
TEST_F(SettingsScreen, WithNothingStoredTheMixerLevelsAreReadBack) {
    Restart([] {
        // The music level runs from -80 to -5 and the effects level from -80 to 0. So -5 is the
        // top of the music slider, and -40 gives (-40 + 80) / 80 = 0.5 for effects.
        AudioMixer::SetFloat("bgmVol", -5);
        AudioMixer::SetFloat("sfxVol", -40);
    });
    EXPECT_FLOAT_EQ(screen()->bgmSlider->value(), 1);
    EXPECT_FLOAT_EQ(screen()->sfxSlider->value(), 0.5f);
    EXPECT_TRUE(screen()->showFps->isOn());
    EXPECT_TRUE(screen()->canvasFpsDisplay->activeInHierarchy());
    EXPECT_FALSE(screen()->showChat->isOn());
    EXPECT_EQ(screen()->fpsCap->CaptionText(), "30");
    EXPECT_EQ(Cap(), 30);
    EXPECT_EQ(gameManager->targetFps, 30);
    EXPECT_FALSE(screen()->fpsCheck->activeSelf());
    EXPECT_FALSE(screen()->bg->activeSelf());
    // Reading a level back from the mixer must not store it: the key stays absent until the player
    // saves.
    EXPECT_FALSE(Settings::HasKey("sfxVol"));
}

// Follows one set of changes through the live game, the Save button and a restart, checking the
// mixer, the engine's cap and the stored keys separately.
TEST_F(SettingsScreen, ChangesTakeEffectAtOnceAndSaveKeepsThemAcrossARestart) {
    Open();
    // Save and Close depend on whether anything has changed: an untouched screen offers Close, and
    // the first change below enables Save and hides Close.
    EXPECT_FALSE(SaveEnabled());
    EXPECT_TRUE(CloseShown());

    Drag(screen()->bgmSlider, 0.5f);
    // Half of the 75 wide music range: -80 + 75 * 0.5 = -42.5.
    EXPECT_NEAR(AudioMixer::GetFloat("bgmVol"), -42.5f, 0.01f);
    EXPECT_TRUE(SaveEnabled());
    EXPECT_FALSE(CloseShown());
    Drag(screen()->sfxSlider, 0.25f);
    // A quarter of the 80 wide effects range: -80 + 80 * 0.25 = -60.
    EXPECT_NEAR(AudioMixer::GetFloat("sfxVol"), -60, 0.01f);
    ASSERT_TRUE(screen()->showFps->Click());
    EXPECT_FALSE(screen()->canvasFpsDisplay->activeSelf());
    ASSERT_TRUE(screen()->showChat->Click());
    // 45 is above 30, so the choice waits for a Yes in the popup before the engine's cap changes.
    ChooseFps("45");
    ASSERT_TRUE(PopupShown());
    EXPECT_NE(Popup().find("Proceed with 45 FPS?"), std::string::npos);
    ASSERT_TRUE(overlay->confirmationPanel->yes->Click());
    world->Frames(1);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(Cap(), 45);
    EXPECT_FALSE(Settings::HasKey("bgmVol")) << "nothing is stored before Save";

    ASSERT_TRUE(screen()->btnSave->Click());
    world->Frames(1);
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(Popup(), "Settings saved");
    ASSERT_TRUE(overlay->confirmationPanel->yes->Click());
    EXPECT_FALSE(screen()->bg->activeSelf());

    Restart();
    // The store holds slider positions, not mixer levels: 0.5 here, while the mixer below has
    // -42.5 again.
    EXPECT_NEAR(Settings::GetFloat("bgmVol"), 0.5f, 1e-5);
    EXPECT_NEAR(Settings::GetFloat("sfxVol"), 0.25f, 1e-5);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Settings::GetInt("isFpsShow", -1), 0);
    EXPECT_EQ(Settings::GetInt("isChatShow", -1), 1);
    EXPECT_EQ(Settings::GetInt("fpsCapping"), 45);
    EXPECT_NEAR(screen()->bgmSlider->value(), 0.5f, 1e-5);
    EXPECT_NEAR(AudioMixer::GetFloat("bgmVol"), -42.5f, 0.01f);
    EXPECT_NEAR(AudioMixer::GetFloat("sfxVol"), -60, 0.01f);
    EXPECT_FALSE(screen()->canvasFpsDisplay->activeSelf());
    EXPECT_FALSE(screen()->showChat->isOn()) << "the chat switch always opens off";
    EXPECT_EQ(Cap(), 45);
    EXPECT_EQ(screen()->fpsCap->CaptionText(), "45");
    // A cap above 30 warns at start, with the cap in the text.
    ASSERT_TRUE(screen()->fpsCheck->activeSelf());
    EXPECT_NE(screen()->fpsCheckMsg->text.find("45"), std::string::npos);
    // The message text is a template; its placeholder must be gone once the number is filled in.
    EXPECT_EQ(screen()->fpsCheckMsg->text.find("[fps]"), std::string::npos);
}

// Each row plants a stored cap before a start, and the engine, the screen's field and the caption
// must agree on the result. 20 is raised to 24 and 120 lowered to 60; 50 lies within the range but
// comes out as 45.
TEST_F(SettingsScreen, StoredCapsAreKeptWithinTheRange) {
    struct Row {
        int stored, applied;
        const char* shown;
    };
    for (Row row : {Row{20, 24, "24"}, Row{120, 60, "60"}, Row{30, 30, "30"}, Row{50, 45, "45"}}) {
        // The lambda may capture row by reference because Restart calls it before returning.
        Restart([&] { Settings::SetInt("fpsCapping", row.stored); });
        EXPECT_EQ(Cap(), row.applied) << row.stored;
        EXPECT_EQ(screen()->fpsCapping, row.applied) << row.stored;
        EXPECT_EQ(screen()->fpsCap->CaptionText(), row.shown) << row.stored;
    }
}

TEST_F(SettingsScreen, HighCapsAskFirstAndNoFallsBackToThirty) {
    Open();
    // Caps up to 30 apply at once with no question, which the 24 and 30 steps show before 60 is
    // tried.
    ChooseFps("24");
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(Cap(), 24);
    ChooseFps("30");
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(Cap(), 30);

    ChooseFps("60");
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(Cap(), 30) << "nothing applies before the answer";
    ASSERT_TRUE(overlay->confirmationPanel->no->Click());
    world->Frames(1);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(Cap(), 30);
    // The drop-down keeps the refused text, so after No the caption reads 60 while the cap in
    // force is 30.
    EXPECT_EQ(screen()->fpsCap->CaptionText(), "60");
}

// Goes through three starts with a stored cap of 60: the warning is dismissed for good, then stays
// away, then is brought back by clearing its flag and answered with the reset button.
TEST_F(SettingsScreen, WarningPanelControls) {
    Restart([] { Settings::SetInt("fpsCapping", 60); });
    ASSERT_TRUE(screen()->fpsCheck->activeSelf());
    engine::GameObject* panel = screen()->fpsCheck->FindChild("Panel");

    // Ticking "don't show again" is written at once, and the panel still closes.
    ASSERT_TRUE(panel->FindChild("DontShowAgain")->GetComponent<ui::Toggle>()->Click());
    // Reloading from the file proves the tick was written there without the Save button; a value
    // held only in memory would be gone.
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("dont_show_fps_check"), 1);
    ASSERT_TRUE(ButtonAt(panel, "BtnKeep")->Click());
    EXPECT_FALSE(screen()->fpsCheck->activeSelf());
    // Once the flag is set, even an explicit toggle leaves the panel closed.
    screen()->ToggleFpsCheck();
    EXPECT_FALSE(screen()->fpsCheck->activeSelf());

    // Only the cap is planted here. The flag comes from the file, where the tick above put it.
    Restart([] { Settings::SetInt("fpsCapping", 60); });
    EXPECT_FALSE(screen()->fpsCheck->activeSelf()) << "never shown once dismissed for good";

    Restart([] {
        Settings::SetInt("fpsCapping", 60);
        Settings::SetInt("dont_show_fps_check", 0);
    });
    ASSERT_TRUE(screen()->fpsCheck->activeSelf());
    // The reset button skips both the question and Save: the cap, the caption and the stored key
    // are 30 straight after the click. The notice is looked for one frame later.
    ASSERT_TRUE(ButtonAt(screen()->fpsCheck->FindChild("Panel"), "BtnReset")->Click());
    EXPECT_EQ(Cap(), 30);
    EXPECT_EQ(screen()->fpsCap->CaptionText(), "30");
    EXPECT_EQ(Settings::GetInt("fpsCapping"), 30);
    EXPECT_FALSE(screen()->fpsCheck->activeSelf());
    world->Frames(1);
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(Popup(), "FPS reverted to 30.");
}

TEST_F(SettingsScreen, ToggleOpensAndClosesTheBodyAndItsHelp) {
    Open();
    ASSERT_TRUE(ButtonAt(screen()->bg, "Window/BtnFpsHelp")->Click());
    EXPECT_TRUE(screen()->fpsCapHelp->activeSelf());
    // Close is pressed with the help still open, to show that closing the body closes the help too
    // and does not leave it showing for the next Open.
    ASSERT_TRUE(screen()->btnClose->Click());
    EXPECT_FALSE(screen()->bg->activeSelf());
    EXPECT_FALSE(screen()->fpsCapHelp->activeSelf());
    Open();
    ASSERT_TRUE(ButtonAt(screen()->bg, "Window/BtnForum")->Click());
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(engine::Device::OpenedURLs().size(), 1u);
    EXPECT_EQ(engine::Device::OpenedURLs()[0], CanvasSettings::kForumUrl);
}

// A plain TEST without the fixture, since these conversions are static and need no game.
TEST(SettingsLevels, SliderValuesBecomeMixerLevels) {
    struct Row {
        float slider, sfx, bgm;
    };
    // Effects follow -80 + 80 * s and music -80 + 75 * s, with s held between 0 and 1. So 0.5
    // gives -40 and -42.5, -0.5 counts as 0, and 2 counts as 1.
    for (Row r : {Row{-0.5f, -80, -80}, Row{0, -80, -80}, Row{0.5f, -40, -42.5f}, Row{1, 0, -5}, Row{2, 0, -5}}) {
        EXPECT_FLOAT_EQ(CanvasSettings::SfxLevel(r.slider), r.sfx) << r.slider;
        EXPECT_FLOAT_EQ(CanvasSettings::BgmLevel(r.slider), r.bgm) << r.slider;
    }
    EXPECT_FLOAT_EQ(CanvasSettings::BgmSliderFromLevel(-5), 1);
    // The way back is clamped as well: 10 would give 90 / 80, above 1, and -90 would give less
    // than 0.
    EXPECT_FLOAT_EQ(CanvasSettings::SfxSliderFromLevel(10), 1);
    EXPECT_FLOAT_EQ(CanvasSettings::SfxSliderFromLevel(-90), 0);
}

TEST_F(SettingsScreen, FpsCounterMeasuresFramesAndRoundsHalvesToEven) {
    FpsCounter* counter = FpsCounter::Instance;
    ASSERT_NE(counter, nullptr);
    world->Advance(1.0);
    EXPECT_EQ(counter->GetFps(), 60);
    EXPECT_EQ(counter->label->text, "FPS: 60");
    // Writing lastRate directly skips the measuring and tests the rounding alone. 30.5 tells the
    // two ways apart: half to even gives 30, while rounding halves up would give 31.
    for (auto [rate, shown] : {std::pair{29.5, 30}, std::pair{30.5, 30}, std::pair{31.5, 32}}) {
        counter->lastRate = rate;
        EXPECT_EQ(counter->GetFps(), shown) << rate;
    }
}

TEST_F(SettingsScreen, FpsCounterHoldsItsReadingWhileTheWindowRests) {
    FpsCounter* counter = FpsCounter::Instance;
    ASSERT_NE(counter, nullptr);
    world->Advance(1.0);
    ASSERT_EQ(counter->label->text, "FPS: 60");
    // Resting, frames come ten a second and draw nothing: the reading stays.
    engine::Redraw::SetResting(true);
    // Twenty frames of 0.1 seconds pass, enough to bring the reading down to 10 if they were
    // counted.
    world->engine().Advance(2.0, 0.1);
    EXPECT_EQ(counter->label->text, "FPS: 60");
    engine::Redraw::SetResting(false);
    // The same frame length counts again once the rest is over: ten frames in one second read as
    // 10.
    world->engine().Advance(1.0, 0.1);
    EXPECT_EQ(counter->label->text, "FPS: 10");
}

// The averaged rate is the window's measure of the device, not the counter's half second:
// none on the virtual clock, and the counter's reading does not change it.
TEST_F(SettingsScreen, FpsCounterAveragedRateComesFromTheWindowsFrames) {
    FpsCounter* counter = FpsCounter::Instance;
    ASSERT_NE(counter, nullptr);
    world->engine().Advance(5.0, 0.1);
    EXPECT_EQ(counter->GetFps(), 10);
    EXPECT_FALSE(FpsCounter::AveragedFps()) << "a virtual-clock run has no device rate";
    engine::FrameRate::SetMeasuring(true);
    // 120 frames of 1/30 second are four seconds at 30 a second. They go to the window's measure
    // alone, so the counter still says 10 afterwards.
    for (int i = 0; i < 120; ++i) engine::FrameRate::Record(1.0 / 30);
    EXPECT_EQ(FpsCounter::AveragedFps(), 30);
    EXPECT_EQ(counter->GetFps(), 10);
    // Measuring is static state that would outlast this test. The checks above are EXPECTs, which
    // do not return early, so this line is reached even when one fails.
    engine::FrameRate::SetMeasuring(false);
}

// A source with no group set here takes the effects slider's value as its volume; one in the BGM
// group keeps its own.
TEST_F(SettingsScreen, SoundSourcesFollowTheSoundEffectSlider) {
    screen()->sfxSlider->SetValue(0.25f);
    // The object is built detached so that its source, and for the second one its group, is in
    // place before it is attached. Attach takes over the object, while the raw source pointer is
    // still used afterwards.
    auto chime = engine::GameObject::CreateDetached("Chime");
    auto* sfx = chime->AddComponent<engine::AudioSource>();
    chime->AddComponent<SfxAutoVolume>();
    engine::GameObject::Attach(std::move(chime), nullptr);
    EXPECT_FLOAT_EQ(sfx->volume, 0.25f);

    auto other = engine::GameObject::CreateDetached("Drum");
    auto* bgm = other->AddComponent<engine::AudioSource>();
    bgm->group = "BGM";
    other->AddComponent<SfxAutoVolume>();
    engine::GameObject::Attach(std::move(other), nullptr);
    EXPECT_FLOAT_EQ(bgm->volume, 1);
}

TEST_F(SettingsScreen, AudioManagerRoutesChannelsAndVolumes) {
    AudioManager* audio = AudioManager::Instance;
    ASSERT_NE(audio, nullptr);
    // Starts the mixer afresh, because the indices into Played() below count from the first
    // PlaySfx of this test.
    AudioMixer::Reset();
    audio->PlaySfx("a.wav", 0.4f, 0);
    audio->PlaySfx("b.wav", 0.5f, 1);
    // Channel 0 is sfx1 and 1 is sfx2; a number beyond those, such as 7, lands on sfx3.
    audio->PlaySfx("c.wav", 0.6f, 7);
    EXPECT_EQ(audio->sfx1->clip, "a.wav");
    EXPECT_EQ(audio->sfx2->clip, "b.wav");
    EXPECT_EQ(audio->sfx3->clip, "c.wav");
    // The win sound shares sfx1 with channel 0, so it replaces a.wav there and brings its own
    // volume.
    audio->PlayWinSfx();
    EXPECT_EQ(audio->sfx1->clip, audio->sfxs[1]);
    EXPECT_FLOAT_EQ(audio->sfx1->volume, 0.3f);
    audio->PlayGuildBgm();
    EXPECT_FLOAT_EQ(audio->bgm1->volume, 0.5f);
    EXPECT_EQ(audio->bgm1->clip, audio->bgms[2]);
    audio->PlayNinaTowerBgm();
    EXPECT_FLOAT_EQ(audio->bgm1->volume, 0.75f);
    audio->PlayBattleBgm(5);
    EXPECT_FLOAT_EQ(audio->bgm1->volume, 1);
    EXPECT_EQ(audio->bgm1->clip, audio->bgms[5]);
    // There is no track for 9, so bgm1 keeps the clip of battle 5.
    audio->PlayBattleBgm(9);
    EXPECT_EQ(audio->bgm1->clip, audio->bgms[5]) << "a missing index plays nothing new";

    const auto& played = AudioMixer::Played();
    // Three effects, the win sound and three music tracks make seven entries. Index 3 is therefore
    // the win sound and 4 the guild music, which loops.
    ASSERT_GE(played.size(), 7u);
    EXPECT_EQ(played[3].clip, audio->sfxs[1]);
    EXPECT_EQ(played[3].group, "SFX");
    EXPECT_FLOAT_EQ(played[3].volume, 0.3f);
    EXPECT_TRUE(played[4].loop);
}

}  // namespace
