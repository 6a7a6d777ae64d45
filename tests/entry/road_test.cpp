// The whole road on a fresh machine: launcher, title, sign-in, a new character, the hub, logout, and back.
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "backend/backend_config.h"
#include "backend/firebase_manager.h"
#include "backend/offline_pvp_claim_command.h"
#include "backend/server_time.h"
#include "content/delivery.h"
#include "data/cloud_save_store.h"
#include "data/save_manager.h"
#include "docdb/sqlite_store.h"
#include "engine/audio.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/main_thread.h"
#include "engine/paths.h"
#include "engine/settings.h"
#include "entry/canvas_quit.h"
#include "entry/canvas_title_screen.h"
#include "entry/character_creation.h"
#include "entry/save_selection.h"
#include "hub/hub_navigation.h"
#include "hub/scenes.h"
#include "services/cloud_functions_host.h"
#include "services/local_notifications.h"
#include "services/play_games.h"
#include "services/purchases.h"
#include "shell/audio_manager.h"
#include "shell/canvas_error.h"
#include "shell/canvas_loading.h"
#include "shell/canvas_settings.h"
#include "shell/canvas_transition.h"
#include "shell/confirmation_panel.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "test_world.h"
#include "world/canvas_dialogue.h"
#include "world/village_screen.h"

namespace {

// One machine: its data folder outlives each start of the program (a fresh engine and store
// handle, fresh stand-ins that read the folder again).
// A mixer back end that keeps the level each channel plays at now, as a sound card would.
class LevelBackend : public engine::AudioBackend {
public:
    // One sound as Play received it. Afterwards only its volume changes, through SetVolume.
    struct Channel {
        std::string clip;
        float volume;
        bool loop;
    };
    // Channel numbers count up from 1 and are not reused, so the number of a stopped sound can
    // never reach a later one.
    int Play(const std::string& clip, float volume, bool loop) override {
        channels_[next_] = {clip, volume, loop};
        return next_++;
    }
    void Stop(int channel) override { channels_.erase(channel); }
    void SetVolume(int channel, float volume) override {
        // A channel that has been stopped is ignored. Indexing the map instead would create an
        // entry for it, and IsPlaying would then report it as playing.
        if (auto it = channels_.find(channel); it != channels_.end()) it->second.volume = volume;
    }
    // A channel counts as playing from Play until Stop. Nothing here ends a sound by itself, so
    // short effects stay in the map too, and Loop has to pick by the loop flag.
    bool IsPlaying(int channel) const override { return channels_.count(channel) > 0; }
    // The one loop that plays (the music), or nothing.
    std::optional<Channel> Loop() const {
        // The map is ordered by channel number, so if two loops were playing, the one started
        // first would be returned.
        for (const auto& [id, c] : channels_) {
            if (c.loop) return c;
        }
        return std::nullopt;
    }

private:
    std::map<int, Channel> channels_;
    int next_ = 1;
};

// The helpers are meant to run in the player's order: load "Launcher", RunLauncher,
// SignInToSaveSelection, then create a character or pick a saved one, then EnterTheHub. Each waits
// for the state that the next one needs. Restart may come at any point, but it destroys the world,
// so pointers to screens taken before it must be fetched again.
class RoadTest : public ::testing::Test {
protected:
    RoadTest() { Start(); }
    ~RoadTest() override { Stop(); }

    // The steps build on each other: the world, the data folder, the settings and the database
    // inside that folder, the function host on top of the database, and then the backend
    // addresses, which need the running host.
    void Start() {
        world.emplace();
        engine::Paths::SetDataDir(machine.path());
        // Comes after the folder change, so the settings are read from this machine's folder and
        // do not stay as they were held in memory.
        engine::Settings::Reload();
        engine::Device::Reset();
        docdb::SqliteOptions options;
        options.file = machine.path() / "docdb.sqlite";
        auto opened = docdb::SqliteStore::Open(options);
        EXPECT_TRUE(opened.ok()) << opened.message;
        // The fixture owns the store, while FirebaseManager gets a plain pointer and the host a
        // reference. Both have to be given up when the store goes, which Stop takes care of.
        store = std::move(opened.value);
        FirebaseManager::SetDefaultDatabase(store.get());
        host = std::make_unique<services::CloudFunctionsHost>(*store, OfflinePvpClaimer::Shared());
        services::CloudFunctionsHost::Options hostOptions;
        // The host asks this function for the time, so server time stands still at serverSeconds
        // however far the world's clock moves. The value is atomic, so it can be read from another
        // thread.
        hostOptions.clock = [this] { return std::chrono::system_clock::time_point(std::chrono::seconds(serverSeconds.load())); };
        EXPECT_TRUE(host->Start(hostOptions));
        // Clear has to come before the two addresses are set, or it would wipe them. Both lead to
        // the host started above.
        BackendConfig::Clear();
        BackendConfig::serverTimeHost = host->BaseUrl();
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        // These are static and would carry the source and the failure count of an earlier run into
        // this one.
        ServerTime::SourceIndex = 0;
        ServerTime::Failures = 0;
        services::PlayGames::Reset();
        services::NotificationService::Reset();
        services::PurchaseService::Reset();
        CloudSaveStore::Reset();
        SaveManager::onSaveSuccess = nullptr;
        RegisterScenes();
        downloads = testing_support::InstallScriptedDownloader();
    }
    // The world goes first, while the store and the host that its objects use still exist. The
    // host goes before the store, to which it holds a reference. The static pointers and callbacks
    // are cleared as well, since they would outlast the fixture.
    void Stop() {
        world.reset();
        services::PlayGames::Reset();
        services::NotificationService::Reset();
        host.reset();
        store.reset();
        // Drops work still queued for the main thread, so that it does not run in the world of the
        // next start.
        engine::MainThread::Clear();
        FirebaseManager::SetDefaultDatabase(nullptr);
        BackendConfig::Clear();
        CloudSaveStore::Reset();
        SaveManager::onSaveSuccess = nullptr;
    }
    void Restart() {
        Stop();
        Start();
    }
    bool Until(const std::function<bool()>& predicate, double limit = 120) { return world->Until(predicate, limit); }

    // The launcher downloads every group, one at a time, then loads "Game".
    void RunLauncher() {
        // Counting starts from the downloads already listed, because a logout reaches the launcher
        // again with the same downloader. After a first visit with three groups, the second begins
        // at index 3. Call this before the new launcher starts its first download, or that one
        // would be counted as done and never completed.
        std::size_t done = downloads->started.size();
        // The predicate does the work as well as the waiting: each time it is asked, it completes
        // at most one download and then looks for the game scene with its title screen.
        ASSERT_TRUE(Until([&] {
            if (downloads->started.size() > done) downloads->Complete(done++);
            return world->engine().activeScene() == "Game" && CanvasTitleScreen::Instance;
        }));
        // Puts the loading overlay's time-out out of reach, so long waits on the virtual clock do
        // not end in the error screen. The logout test sets a short one again.
        GameManager::Instance->canvasLoading->timeOut = 1e9;
    }
    // Gives an empty text when the overlay manager does not exist yet or the panel is hidden, also
    // through a parent, so it can be used in failure messages at any stage.
    std::string Popup() const {
        ConfirmationPanel* panel = OverlayManager::Instance ? OverlayManager::Instance->confirmationPanel : nullptr;
        return panel && panel->gameObject()->activeInHierarchy() ? panel->message->text : "";
    }
    bool ErrorShown() const { return GameManager::Instance->canvasError->gameObject()->activeSelf(); }

    // The title screen up to the loaded save selection.
    SaveSelection* SignInToSaveSelection() {
        CanvasTitleScreen* title = CanvasTitleScreen::Instance;
        EXPECT_TRUE(Until([&] { return title->btnPlay->activeInHierarchy(); })) << "terms and Play after maintenance";
        EXPECT_TRUE(title->messagePanel->activeSelf());
        // A click flips the toggle, so it is pressed only while off. If the terms already stand
        // accepted, another click would take the consent back.
        if (!title->tglTosAgree->isOn()) title->tglTosAgree->Click();
        EXPECT_TRUE(title->btnMsgOk->Click());
        EXPECT_TRUE(title->btnPlay->GetComponent<ui::Button>()->Click());
        SaveSelection* selection = title->saveSelection;
        // Being visible is not enough: callers read the slots right after this returns, so their
        // data has to be loaded too.
        EXPECT_TRUE(Until([&] { return selection->gameObject()->activeInHierarchy() && selection->IsLoaded(); }));
        EXPECT_FALSE(ErrorShown());
        return selection;
    }
    // Taps through the introduction's closing lines, as a player does, into the hub.
    void EnterTheHub() {
        // The predicate taps the dialogue on while it waits. A character that already exists has
        // no closing lines to tap through, and the same wait then simply ends at the hub. The
        // village screen has to exist and the title has to be hidden, since either alone could be
        // true halfway through the change.
        ASSERT_TRUE(Until([&] {
            if (CanvasDialogue::Instance && CanvasDialogue::Instance->Running()) CanvasDialogue::Instance->Next();
            return HubNavigation::Instance->villageScreen != nullptr &&
                   !CanvasTitleScreen::Instance->gameObject()->activeSelf();
        })) << Popup() << Log();
        // The transition can still be running when the village exists. Waiting for it lets callers
        // press keys and buttons on a settled screen.
        ASSERT_TRUE(Until([&] { return !GameManager::Instance->canvasTransition->IsBusy(); }));
        EXPECT_FALSE(CanvasTitleScreen::Instance->gameObject()->activeSelf()) << Log();
        EXPECT_FALSE(ErrorShown());
    }
    // A new character "Kaito" of the first element in the first slot, played into the hub.
    void CreateInTheFirstSlotAndEnterTheHub(SaveSelection* selection) {
        ASSERT_TRUE(selection->saveSlots[0]->button->Click());
        ASSERT_TRUE(selection->btnPlay->Click());
        CharacterCreation* creation = CanvasTitleScreen::Instance->charCustomization;
        ASSERT_TRUE(Until([&] { return creation->gameObject()->activeInHierarchy(); })) << Popup();
        // The name is typed into the focused field, and the buttons are clicked, so this goes the
        // way of a player and not through the panel's methods.
        creation->tfName->Focus();
        creation->tfName->Type("Kaito");
        ASSERT_TRUE(creation->btnElements[0]->Click());
        ASSERT_TRUE(creation->btnProceed->Click());
        EnterTheHub();
    }
    static std::string Log() {
        std::string out;
        for (const auto& line : engine::DebugLog::Recent()) out += line.message + "\n";
        return out;
    }
    // Reads straight from the database and not through the game's own objects, so it shows what
    // was really stored. The result is empty if there is no such document.
    std::optional<docdb::Document> Doc(const std::string& path) { return store->Get(path).value.data; }

    // Members are destroyed in reverse order, so the folder, declared first, is removed only after
    // everything that keeps files in it.
    testing_support::TempDir machine;
    // Optional, so that Stop can destroy the world and Start can build a new one in the same test.
    std::optional<testing_support::TestWorld> world;
    std::unique_ptr<docdb::SqliteStore> store;
    std::unique_ptr<services::CloudFunctionsHost> host;
    std::atomic<std::int64_t> serverSeconds{1709334000};
    testing_support::ScriptedDownloader* downloads = nullptr;
};

// Follows one character through three visits: created, found after a logout in the same run, and
// found after a quit and a new start. The email and the user id are noted on the first visit, and
// the later visits have to show the same ones.
TEST_F(RoadTest, NewPlayerCreatesACharacterLogsOutQuitsAndFindsItAgain) {
    engine::Scenes::Load("Launcher");
    RunLauncher();

    SaveSelection* selection = SignInToSaveSelection();
    std::string email = GameUtility::GetPlayerEmail();
    ASSERT_FALSE(email.empty()) << "the local account chosen at first start";
    ASSERT_EQ(selection->saveSlots.size(), 3u);
    EXPECT_TRUE(selection->saveSlots[0]->IsEmpty());
    EXPECT_TRUE(selection->saveSlots[0]->button->interactable);
    EXPECT_FALSE(selection->saveSlots[1]->button->interactable) << "one character slot on a new account";

    ASSERT_TRUE(selection->saveSlots[0]->button->Click());
    EXPECT_TRUE(selection->btnPlay->interactable);
    EXPECT_FALSE(selection->btnDelete->interactable) << "an empty slot cannot be deleted";
    ASSERT_TRUE(selection->btnPlay->Click());

    CharacterCreation* creation = CanvasTitleScreen::Instance->charCustomization;
    ASSERT_TRUE(Until([&] { return creation->gameObject()->activeInHierarchy(); })) << Popup();
    // The character has its id before it has a name, so it can be noted while the creation panel
    // is still open.
    std::string userId = SaveManager::Instance->data->id;
    EXPECT_TRUE(CanvasTitleScreen::Instance->isDailyReset) << "the first entry runs the daily reset";
    creation->tfName->Focus();
    // Type adds to what is in the field: "Hay" has three characters and is too short, and "ate"
    // then completes "Hayate". The button still stays hidden until an element is chosen.
    creation->tfName->Type("Hay");
    EXPECT_FALSE(creation->btnProceed->gameObject()->activeSelf());
    creation->tfName->Type("ate");
    EXPECT_FALSE(creation->btnProceed->gameObject()->activeSelf()) << "no element chosen yet";
    // Index 1 is Water, as the stored element and the first jutsu, water-0, confirm further down.
    ASSERT_TRUE(creation->btnElements[1]->Click());
    ASSERT_TRUE(creation->btnProceed->gameObject()->activeSelf());
    ASSERT_TRUE(creation->btnProceed->Click());
    EnterTheHub();

    // Back key, Logout: the save, then the launcher.
    engine::Input::Press(engine::Key::Back);
    // The key press is handled when frames run, so the quit menu can be looked for only after
    // them.
    world->Frames(2);
    ASSERT_TRUE(CanvasQuit::Instance && CanvasQuit::Instance->main->activeInHierarchy());
    ASSERT_TRUE(CanvasQuit::Instance->btnLogout->Click());
    ASSERT_TRUE(Until([&] { return world->engine().activeScene() == "Launcher"; }));

    RunLauncher();
    selection = SignInToSaveSelection();
    EXPECT_EQ(GameUtility::GetPlayerEmail(), email);
    ASSERT_FALSE(selection->saveSlots[0]->IsEmpty());
    EXPECT_TRUE(selection->saveSlots[0]->IsSync());
    EXPECT_EQ(selection->saveSlots[0]->name->text, "Hayate");
    // Exactly one id, and the same one: signing in again has neither made a second character nor
    // given the first a new id.
    EXPECT_EQ(SaveSelection::characterIds, std::vector<std::string>{userId});
    ASSERT_TRUE(selection->saveSlots[0]->button->Click());
    EXPECT_TRUE(selection->btnDelete->interactable);
    ASSERT_TRUE(selection->btnPlay->Click());
    EnterTheHub();
    // A saved character goes from the selection straight into the hub, without the creation panel.
    EXPECT_FALSE(CanvasTitleScreen::Instance->charCustomization->gameObject()->activeSelf());

    // The user document and the saved game hold the character.
    docdb::Document user = Doc("users/" + userId).value_or(docdb::Document{});
    EXPECT_EQ(user["name"].ToText(), "Hayate");
    EXPECT_EQ(user["element"].ToText(), "Water");
    EXPECT_EQ(user["device_id"].ToText(), engine::Device::Identifier());
    docdb::Document account = Doc("user_accounts/" + email).value_or(docdb::Document{});
    EXPECT_TRUE(account["is_email_verified"].ToBool());
    EXPECT_EQ(account["email"].ToText(), email);
    // The saved game is read as a file and searched as plain text, so this check does not depend
    // on the game's own loading code.
    std::optional<std::string> saved = engine::ReadFile(services::PlayGames::LocalSaves()->FileOf(CloudSaveStore::kSavedGameName));
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("Hayate"), std::string::npos);
    EXPECT_NE(saved->find(userId), std::string::npos);
    EXPECT_EQ(SaveManager::Instance->data->equippedJutsus.at(0), "water-0");

    // Quit, then start the program again on the same machine.
    engine::Input::Press(engine::Key::Back);
    world->Frames(2);
    ASSERT_TRUE(CanvasQuit::Instance->btnQuit->Click());
    // The engine only notes the wish to quit. Restart then does what the end of the program and a
    // new start would do.
    ASSERT_TRUE(Until([&] { return world->engine().quitRequested(); }));
    Restart();
    engine::Scenes::Load("Launcher");
    RunLauncher();
    // Fetched again because the earlier pointer led into the world that Restart destroyed.
    selection = SignInToSaveSelection();
    EXPECT_EQ(GameUtility::GetPlayerEmail(), email) << "the same account signs in at every start";
    ASSERT_FALSE(selection->saveSlots[0]->IsEmpty());
    EXPECT_EQ(selection->saveSlots[0]->name->text, "Hayate");
    ASSERT_TRUE(selection->saveSlots[0]->button->Click());
    ASSERT_TRUE(selection->btnPlay->Click());
    EnterTheHub();
    EXPECT_EQ(SaveManager::Instance->data->id, userId);
    EXPECT_EQ(SaveManager::Instance->data->name, "Hayate");
}

// The title and the village each loop their own music at the stored music volume, which the
// settings apply only after the title's music has started; every press taps at the stored
// effects volume; and each clip that played is a file of the content, so the window never
// reports one missing.
TEST_F(RoadTest, TheTitleAndTheVillageLoopTheirMusicAndPressesTapAtTheStoredVolumes) {
    // Two different values, so music played at the effects volume, or the reverse, would show.
    constexpr float kMusic = 0.6f, kEffects = 0.75f;
    engine::Settings::SetFloat(CanvasSettings::kBgmVolKey, kMusic);
    engine::Settings::SetFloat(CanvasSettings::kSfxVolKey, kEffects);
    auto owned = std::make_unique<LevelBackend>();
    // The mixer takes ownership in the next statement, and this pointer stays for looking at the
    // channels. It is valid only until another back end is set.
    LevelBackend* levels = owned.get();
    engine::AudioMixer::SetBackend(std::move(owned));
    // The destructor also runs when a failed ASSERT leaves the test early, so the level-keeping
    // back end never stays in the mixer for the tests that follow.
    struct Recorder {
        ~Recorder() { engine::AudioMixer::SetBackend(nullptr); }
    } recorderAgainAfterwards;
    // The stored setting becomes a level in decibels and then a factor. Music is expected at this
    // factor times the volume of its own source, button taps at the effects factor alone.
    const float musicGain = engine::AudioMixer::DecibelsToGain(CanvasSettings::BgmLevel(kMusic));
    const float effectsGain = engine::AudioMixer::DecibelsToGain(CanvasSettings::SfxLevel(kEffects));
    // Reads the mixer's list anew at each call, so the result covers the taps made up to that
    // moment.
    const auto taps = [] {
        std::vector<float> volumes;
        for (const auto& p : engine::AudioMixer::Played()) {
            if (p.clip == "audio/sfx/button_tap.wav") volumes.push_back(p.volume);
        }
        return volumes;
    };

    engine::Scenes::Load("Launcher");
    RunLauncher();
    world->Frames(2);
    std::optional<LevelBackend::Channel> music = levels->Loop();
    ASSERT_TRUE(music) << "the title plays its music";
    EXPECT_EQ(music->clip, "audio/music/title.ogg");
    EXPECT_NEAR(music->volume, AudioManager::Instance->bgm1->volume * musicGain, 1e-4);

    SignInToSaveSelection();
    EXPECT_GE(taps().size(), 2u) << "the Play press and the sign-in";
    for (float v : taps()) EXPECT_NEAR(v, effectsGain, 1e-4);
    CreateInTheFirstSlotAndEnterTheHub(CanvasTitleScreen::Instance->saveSelection);
    // Loop hands out a copy, so it has to be asked again. It returns the oldest loop, so a title
    // track that was still playing would be found here instead of the village's.
    music = levels->Loop();
    ASSERT_TRUE(music) << "the village plays its music";
    EXPECT_EQ(music->clip, "audio/music/village.ogg");
    EXPECT_NEAR(music->volume, AudioManager::Instance->bgm1->volume * musicGain, 1e-4);

    // Covers everything played since the launcher, effects as well as music.
    for (const auto& p : engine::AudioMixer::Played()) {
        EXPECT_TRUE(content::Delivery::Resolve(p.clip)) << p.clip << " is no content file";
    }
    EXPECT_FALSE(engine::DebugLog::Contains("clip at index", engine::LogLevel::Warning)) << Log();
}

// Logging out saves first, and the save shows the loading overlay. The overlay is not destroyed
// with the game scene, so it has to be hidden before the launcher loads, or its time-out would go
// on running there.
TEST_F(RoadTest, LogoutTakesTheSavesLoadingOverlayDownBeforeTheLauncher) {
    engine::Scenes::Load("Launcher");
    RunLauncher();
    CreateInTheFirstSlotAndEnterTheHub(SignInToSaveSelection());

    CanvasLoading* loading = GameManager::Instance->canvasLoading;
    // RunLauncher set this to 1e9, which could never be reached here. With 10, the wait of 12 at
    // the end goes past it, so an overlay left running would bring up the error.
    loading->timeOut = 10;
    engine::Input::Press(engine::Key::Back);
    world->Frames(2);
    ASSERT_TRUE(CanvasQuit::Instance->btnLogout->Click());
    ASSERT_TRUE(Until([&] { return world->engine().activeScene() == "Launcher"; }));
    EXPECT_FALSE(loading->gameObject()->activeSelf()) << "the save's \"Saving/Verifying...\" outlived the scene";
    world->Advance(loading->timeOut + 2);
    EXPECT_FALSE(ErrorShown()) << "the overlay's time-out fired after the scene change";
}

}  // namespace
