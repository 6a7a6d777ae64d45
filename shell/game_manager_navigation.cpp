// Game manager: hub screens behind the curtain, battle start and the once-per-character tutorials.
#include <utility>

#include "battle/animation_event.h"
#include "battle/battle_screen.h"
#include "content/template.h"
#include "data/battle_data.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "engine/settings.h"
#include "guild/guild_screen.h"
#include "hub/canvas_player_status.h"
#include "shell/canvas_settings.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "world/event_screen.h"
#include "world/ninja_tower_screen.h"
#include "world/village_screen.h"

// Opens, swaps and closes the hub screens, starts battles and shows the tutorials that are due. A
// screen change runs inside a curtain callback, which calls LoadHubScreen; that loads the template
// asynchronously, instantiates it and hands the root and the load handle to onBuilt, where the
// screen pointer is stored. These pointers double as state: null tells the other methods there is
// no such screen. Callbacks run later, so they hold a Ref to the manager and test it first;
// onBuilt can skip the test because LoadHubScreen has just made it. Tutorials keep their shown
// marks in the settings.
void GameManager::LoadHubScreen(const std::string& reference, const std::string& failure,
                                std::function<void(engine::GameObject*, content::DownloadHandle)> onBuilt) {
    auto self = RefAs(this);
    HubScreen::LoadTemplate(reference).OnCompleted(
        [self, reference, failure, onBuilt = std::move(onBuilt)](content::DownloadHandle handle) {
            if (!self) return;
            if (handle.Status() != content::OpStatus::Succeeded) {
                engine::DebugLog::Error(failure + handle.Error());
                return;
            }
            engine::GameObject* root = content::Instantiate(reference, nullptr);
            if (!root) {
                engine::DebugLog::Error(failure + "the template built nothing");
                return;
            }
            root->SetLayer(kHubScreenLayer);
            // The load handle moves on with the root: each onBuilt here gives it to the screen it
            // finds, and the manager keeps none.
            onBuilt(root, std::move(handle));
        });
}

void GameManager::SetStatusBarShown(bool shown) {
    CanvasPlayerStatus* bar = canvasPlayerStatus ? canvasPlayerStatus : CanvasPlayerStatus::Instance;
    if (bar) bar->gameObject()->SetActive(shown);
}

// ---- Battles ---------------------------------------------------------------------------

void GameManager::StartBattle(const BattleData& record) {
    if (!CanPlay()) return;
    if (!battleScreen) return engine::DebugLog::Error("No battle screen to start a battle on");
    BattleData copy = record;
    battleScreen->Show(copy);
}

void GameManager::HideBattleScreen() {
    if (battleScreen) battleScreen->Hide();
}

// ---- Hub screens -----------------------------------------------------------------------

void GameManager::ToggleVillageScreen() {
    if (!CanPlay()) return;
    if (villageScreen) {
        engine::Destroy(villageScreen->gameObject());
        // Cleared at once because this pointer decides what the next toggle does; left set, that
        // call would destroy the village again instead of loading one.
        villageScreen = nullptr;
        return;
    }
    auto self = RefAs(this);
    LoadHubScreen(assetRefVillageScreen, "village screen asset failed to load: ",
                  [self](engine::GameObject* root, content::DownloadHandle handle) {
                      auto* village = root->GetComponent<VillageScreen>();
                      if (!village) return engine::DebugLog::Error("village screen asset has no village screen");
                      village->SetLoadHandle(std::move(handle));
                      self->villageScreen = village;
                      // ToVillageScreen covers the change with ShowAndWaitForEvent; the flag is
                      // set only now that the village is built and stored, not when the load
                      // starts.
                      if (self->canvasTransition) self->canvasTransition->isEventDone = true;
                  });
}

void GameManager::ToVillageScreen(engine::GameObject* old) {
    // The curtain calls back later, when the old screen may already be gone, so it is held by a
    // Ref and looked up again there. A null old gives an empty Ref, and then nothing is destroyed.
    engine::Ref<engine::GameObject> leaving = old ? old->ref() : engine::Ref<engine::GameObject>();
    auto self = RefAs(this);
    canvasTransition->ShowAndWaitForEvent(
        [self, leaving] {
            if (!self) return;
            if (auto* o = leaving.get()) engine::Destroy(o);
            self->ToggleVillageScreen();
            self->SetStatusBarShown(true);
        },
        {}, {}, CanvasTransition::kSlideTime, CanvasTransition::kHoldTime);
}

void GameManager::BackFromHubScreen(engine::GameObject* screen, bool toVillage) {
    if (toVillage) ToVillageScreen(screen);
    else CloseHubScreen(screen);
}

void GameManager::ToEventScreen() {
    auto self = RefAs(this);
    canvasTransition->Show(
        [self] {
            if (!self) return;
            self->LoadHubScreen(self->assetRefEventScreen, "failed to load event screen asset: ",
                                [self](engine::GameObject* root, content::DownloadHandle handle) {
                                    auto* screen = root->GetComponent<EventScreen>();
                                    if (!screen) return engine::DebugLog::Error("event screen asset has no event screen");
                                    screen->SetLoadHandle(std::move(handle));
                                    // Has to be read before the toggle below, which sets
                                    // villageScreen to null: with a village open this stores true,
                                    // while after the toggle it would store false and the event
                                    // screen would lose where it came from.
                                    screen->openedFromVillage = self->villageScreen != nullptr;
                                    self->eventScreen = screen;
                                    screen->Show();
                                    // Only an open village is closed: the toggle would
                                    // otherwise open one over the event screen.
                                    if (self->villageScreen) self->ToggleVillageScreen();
                                });
        },
        {}, {}, CanvasTransition::kSlideTime, CanvasTransition::kHoldTime);
}

void GameManager::ToGuildScreen(Action action) {
    auto self = RefAs(this);
    canvasTransition->Show(
        [self, action = std::move(action)] {
            if (!self) return;
            // A guild screen still open is replaced, not reused. Its pointer is cleared before the
            // load, so a ShowGuildScreen call that arrives meanwhile does nothing instead of
            // reaching the destroyed object.
            if (self->guildScreen) {
                engine::Destroy(self->guildScreen->gameObject());
                self->guildScreen = nullptr;
            }
            self->LoadHubScreen(self->assetRefGuildScreen, "failed to load guild screen asset: ",
                                [self, action](engine::GameObject* root, content::DownloadHandle handle) {
                                    auto* screen = root->GetComponent<GuildScreen>();
                                    if (!screen) return engine::DebugLog::Error("guild screen asset has no guild screen");
                                    screen->SetLoadHandle(std::move(handle));
                                    self->guildScreen = screen;
                                    screen->Show(true, false);
                                    // Runs once the new screen is stored and shown, so the action
                                    // can work on it. The bar is hidden afterwards and so ends
                                    // hidden even if the action turned it on.
                                    if (action) action();
                                    self->SetStatusBarShown(false);
                                });
        },
        {}, {}, CanvasTransition::kSlideTime, CanvasTransition::kHoldTime);
}

void GameManager::ShowGuildScreen(bool shown, bool backFromBattle) {
    if (guildScreen) guildScreen->Show(shown, backFromBattle);
}

void GameManager::ToNinjaTowerScreen() {
    auto self = RefAs(this);
    canvasTransition->ShowAndWaitForEvent(
        [self] {
            if (!self) return;
            // A tower built earlier is only made visible again. This path must also raise the
            // transition's flag, which is why both go through ShowNinjaTowerScreen.
            if (self->ninjaTowerScreen) return self->ShowNinjaTowerScreen();
            self->LoadHubScreen(self->assetRefNinjaTowerScreen, "failed to load ninja tower screen asset: ",
                                [self](engine::GameObject* root, content::DownloadHandle handle) {
                                    auto* screen = root->GetComponent<NinjaTowerScreen>();
                                    if (!screen) return engine::DebugLog::Error("tower screen asset has no tower screen");
                                    screen->SetLoadHandle(std::move(handle));
                                    screen->openedFromVillage = self->villageScreen != nullptr;
                                    self->ninjaTowerScreen = screen;
                                    self->ShowNinjaTowerScreen();
                                    // Only an open village is closed: the toggle would
                                    // otherwise open one over the tower.
                                    if (self->villageScreen) self->ToggleVillageScreen();
                                    // The tower's cards and windows take the whole screen.
                                    self->SetStatusBarShown(false);
                                });
        },
        {}, {}, CanvasTransition::kSlideTime, CanvasTransition::kHoldTime);
}

void GameManager::ShowNinjaTowerScreen() {
    if (ninjaTowerScreen) ninjaTowerScreen->gameObject()->SetActive(true);
    if (canvasTransition) canvasTransition->isEventDone = true;
}

void GameManager::CloseHubScreen(engine::GameObject* screen) {
    if (!screen) return;
    // Held by a Ref because the curtain may call back after the screen has already been destroyed;
    // the callback then leaves everything as it is, the status bar included.
    engine::Ref<engine::GameObject> closing = screen->ref();
    auto self = RefAs(this);
    canvasTransition->Show(
        [self, closing] {
            engine::GameObject* o = closing.get();
            if (!self || !o) return;
            // The manager forgets the screen it is losing, so no pointer outlives its object.
            if (self->villageScreen && self->villageScreen->gameObject() == o) self->villageScreen = nullptr;
            if (self->eventScreen && self->eventScreen->gameObject() == o) self->eventScreen = nullptr;
            if (self->guildScreen && self->guildScreen->gameObject() == o) self->guildScreen = nullptr;
            if (self->ninjaTowerScreen && self->ninjaTowerScreen->gameObject() == o) self->ninjaTowerScreen = nullptr;
            engine::Destroy(o);
            self->SetStatusBarShown(true);
        },
        {}, {}, CanvasTransition::kSlideTime, CanvasTransition::kHoldTime);
}

void GameManager::ShowDailyRewards() {
    if (villageScreen) villageScreen->OpenUpDailyRewards();
}

void GameManager::OpenUrl(const std::string& url) { engine::Device::OpenURL(url); }

void GameManager::ToggleSettings() {
    if (canvasSettings) canvasSettings->Toggle();
}

// ---- Tutorials ---------------------------------------------------------------------------

std::string GameManager::TutorialKey(int index) {
    // The character's id is part of the key, so each character sees the tutorials anew. The index
    // is not range-checked here, unlike in TutorialAt, so callers must stay within
    // kTutorialKeyFormats; those here pass 0 to 4.
    const PlayerData* data = Played();
    return TextFormat::Format(kTutorialKeyFormats[index], data ? data->id : std::string());
}

engine::GameObject* GameManager::TutorialAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tutorials.size()) return nullptr;
    return tutorials[index];
}

void GameManager::ShowTutorial(engine::GameObject* root, const std::string& key) {
    if (!root) return engine::DebugLog::Warning("no tutorial object for " + key);
    // The AnimationEvent is looked for on the second child only; without it the tutorial is still
    // shown, but nothing here hides it afterwards.
    if (root->childCount() > 1) {
        if (auto* receiver = root->child(1)->GetComponent<AnimationEvent>()) {
            engine::Ref<engine::GameObject> shown = root->ref();
            engine::Ref<AnimationEvent> self = receiver->RefAs(receiver);
            receiver->OnHide = [shown, self] {
                if (auto* o = shown.get()) o->SetActive(false);
                // Has to stay last: clearing OnHide drops the callable that is running, captures
                // included. It also makes the hook work once per showing.
                if (auto* r = self.get()) r->OnHide = nullptr;
            };
        }
    }
    // Marked as shown when it comes up, not when it closes, so leaving midway does not bring it
    // back. A missing root returns above without the mark, and the tutorial stays due.
    engine::Settings::SetInt(key, 1);
    root->SetActive(true);
}

void GameManager::ShowInitialTutorial() {
    const PlayerData* data = Played();
    if (!data || data->level != 1) return;
    const std::string first = TutorialKey(0);
    const std::string second = TutorialKey(1);
    // With both objects present, a level 1 character with 0 xp gets tutorial 0 on the first call,
    // which writes its key; the next call finds that key and shows tutorial 1; later ones show
    // nothing. With xp above 0 and no first key, neither is shown.
    if (data->xp == 0 && !engine::Settings::HasKey(first)) return ShowTutorial(TutorialAt(0), first);
    if (engine::Settings::HasKey(first) && !engine::Settings::HasKey(second)) ShowTutorial(TutorialAt(1), second);
}

void GameManager::ShowLevelUpTutorial() {
    const PlayerData* data = Played();
    if (!data) return;
    // Levels are matched exactly: a character that goes from level 1 straight to 3 gets the level
    // 3 tutorial and not the one for level 2.
    if (data->level == 2 && !engine::Settings::HasKey(TutorialKey(2))) return ShowTutorial(TutorialAt(2), TutorialKey(2));
    if (data->level == 3 && !engine::Settings::HasKey(TutorialKey(3))) return ShowTutorial(TutorialAt(3), TutorialKey(3));
    if (data->level == 20 && !engine::Settings::HasKey(TutorialKey(4))) {
        if (engine::GameObject* root = TutorialAt(4)) root->SetActive(true);
        engine::Settings::SetInt(TutorialKey(4), 1);
    }
}
