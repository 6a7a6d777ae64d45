// Hub navigation: hub screens behind the curtain, battle start and the once-per-character
// tutorials, and the features' part of the game manager's object.
#include "hub/hub_navigation.h"

#include <utility>

#include "battle/animation_event.h"
#include "battle/battle_screen.h"
#include "battle/player.h"
#include "content/template.h"
#include "data/battle_data.h"
#include "data/save_manager.h"
#include "data/talent_manager.h"
#include "data/text_format.h"
#include "docdb/value.h"
#include "economy/ad_manager.h"
#include "engine/debug_log.h"
#include "engine/settings.h"
#include "guild/guild_screen.h"
#include "hub/canvas_player_status.h"
#include "hub/game_features.h"
#include "player/canvas_team.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/tutorial.h"
#include "social/canvas_global_chat.h"
#include "ui/builder.h"
#include "world/canvas_dialogue.h"
#include "world/event_screen.h"
#include "world/ninja_tower_screen.h"
#include "world/village_screen.h"

namespace {

// The once-per-character tutorials: a step that plays its lines, then a closing card whose
// button ends the tutorial through its animation-event receiver.
void BuildTutorials(engine::GameObject* parent, std::vector<engine::GameObject*>& out) {
    using namespace ui;
    namespace pal = build::palette;
    // Names, lines and the header's key formats are joined by index alone, so the three arrays
    // must keep the same order and hold kTutorialCount entries each. Index 2, for example, is
    // Level2Reached, its stat point line and the level 2 key.
    static constexpr const char* kNames[] = {"FirstPlay", "PostFirstMission", "Level2Reached", "Level3Reached",
                                             "Level20Reached"};
    static constexpr const char* kLines[] = {
        "Welcome to the village. Take on missions to grow stronger.",
        // Shown on a later visit at level 1, with or without a mission behind the player.
        "The Kage room gives missions: each one finished brings you closer to the next level.",
        // The academy's first jutsu beyond the starting ones asks for level 5; stat points come with every level.
        "Level 2: five new stat points wait on the profile screen.",
        "Level 3: teammates can now join your missions.",
        "Level 20: the Chunin exam is open to you.",
    };
    auto* holder = build::Fill(parent, "Tutorials");
    for (int i = 0; i < HubNavigation::kTutorialCount; ++i) {
        auto* root = build::Fill(holder, std::string("Tutorial") + kNames[i]);
        // The step must be created before the closing card. ShowTutorial looks for the receiver on
        // the root's second child, so another child placed between the two would leave "Got it"
        // without a handler that hides the root.
        auto* step = build::Fill(root, "Step");
        auto* tutorial = step->AddComponent<Tutorial>();
        SODialogue dialogue;
        dialogue.id = std::string("tutorial_") + kNames[i];
        // The instructor who met the new student at the creation teaches the village too.
        dialogue.characters.push_back({{"pictures/catalogue/portraits/instructor_haruvel.png"}, "Instructor Haruvel"});
        // The same line is spoken in the dialogue and printed on the closing card, so a changed
        // text shows up in both places.
        dialogue.preDialogues.push_back({"Instructor Haruvel", kLines[i], {}});
        tutorial->dialogue = dialogue;
        auto* closing = build::Panel(root, "Closing", {0, -160, 1100, 260}, pal::kPanel, {0.5f, 1});
        auto* receiver = closing->AddComponent<AnimationEvent>();
        build::Label(closing, "Line", {0, -40, 1000, 120}, kLines[i], 34)->autoSize = true;
        auto* done = build::TextButton(closing, "BtnDone", {0, -50, 260, 80}, "Got it", pal::kButton, 32, {0.5f, 1});
        // The raw pointer is good here because the button is a child of the panel that carries the
        // receiver. What happens on hiding is not set yet: ShowTutorial installs it each time the
        // tutorial is shown.
        done->onClick.AddListener([receiver] { receiver->Hide(); });
        closing->SetActive(false);
        // The card starts hidden and is handed to the tutorial as the object that follows the
        // dialogue.
        tutorial->postDialogueEvent = closing;
        // Roots stay inactive until ShowTutorial turns one on, and they are pushed in index order,
        // which TutorialAt depends on.
        root->SetActive(false);
        out.push_back(root);
    }
}

// Null while there is no game manager.
CanvasTransition* Curtain() { return GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr; }

// The bar the main scene gave the navigation goes first; the registered instance stands in before
// that or when there is no navigation. Both can be missing, so callers test the result.
CanvasPlayerStatus* StatusBar() {
    HubNavigation* navigation = HubNavigation::Instance;
    return navigation && navigation->canvasPlayerStatus ? navigation->canvasPlayerStatus : CanvasPlayerStatus::Instance;
}

}  // namespace

// ---- The game's creation ---------------------------------------------------------------

// A second manager's object removes itself, and the navigation on it goes with it.
void HubNavigation::Awake() { engine::RegisterInstance(Instance, this); }

void HubNavigation::OnDestroy() { engine::UnregisterInstance(Instance, this); }

// GameManager gets this function as a callback and runs it on its own root object. Everything
// built here becomes a child of that root, and the hooks let the manager and the team screen reach
// features without including them.
void HubNavigation::BuildFeatures(engine::GameObject& root, GameManager& manager) {
    auto* navigation = root.AddComponent<HubNavigation>();
    engine::GameObject::Create("AdManager", &root)->AddComponent<AdManager>();
    // The hook is static and can outlive this root, so it captures nothing and looks the ad
    // manager up at each call.
    CanvasTeam::showInterstitialAd = [](const std::string& adId, std::function<void()> closed) {
        if (AdManager::Instance) AdManager::Instance->PlayInterstitial(adId, std::move(closed));
    };
    navigation->battleScreen = content::Instantiate(BattleScreen::kTemplate, &root)->GetComponent<BattleScreen>();
    // Above the battle and the village, below the transition and every popup.
    content::Instantiate(CanvasDialogue::kTemplate, &root);
    BuildTutorials(&root, navigation->tutorials);
    manager.postSystemChatLine = [](const std::string& text) { CanvasGlobalChat::PostSystemLine(text); };
    // Each reader gets the whole user document and picks out its own fields. A document whose
    // last_online is absent or not a date leaves the earlier value in place.
    manager.userDocumentReaders.push_back([](const docdb::Document& map) {
        if (auto when = docdb::FieldOrNull(map, "last_online").ToDateTime()) Player::lastOnline = *when;
    });
    // The manager itself holds the reader that captures this pointer, so the pointer needs no
    // guard of its own.
    GameManager* owner = &manager;
    manager.userDocumentReaders.push_back([owner](const docdb::Document& map) {
        // Only the presence of the field counts, not its value. The colour comes from the manager,
        // stored without the leading sign that SetNameColor needs: "FF8800" is passed on as
        // "#FF8800".
        if (!docdb::FindField(map, "name_color_active")) return;
        if (CanvasPlayerStatus* status = StatusBar()) status->SetNameColor("#" + owner->nameColor);
    });
    manager.userDocumentReaders.push_back([](const docdb::Document& map) {
        // The talents may not exist yet when a document arrives; the reader then skips it.
        if (TalentManager* talents = TalentManager::Instance; talents && talents->mainPlayerTalent) {
            talents->mainPlayerTalent->SetFromUserDocument(map);
        }
    });
}

// Has to run before the manager is created, since BuildFeatures instantiates the battle screen and
// the dialogue box by their template names. The remaining screens are looked up later, when the
// player goes there.
void HubNavigation::RegisterTemplates() {
    BattleScreen::RegisterTemplate();
    CanvasDialogue::RegisterTemplate();
    CanvasPlayerStatus::RegisterTemplate();
    VillageScreen::RegisterTemplate();
    EventScreen::RegisterTemplate();
    GuildScreen::RegisterTemplate();
    NinjaTowerScreen::RegisterTemplate();
    GameManager::RegisterTemplates(&HubNavigation::BuildFeatures);
}

HubNavigation* HubNavigation::Create() {
    // The battle's mode rows come with the hub, so every game built through it plays each kind.
    GameFeatures::RegisterAll();
    // A manager that already exists is left untouched, so a repeated call only registers the
    // features again and returns the current navigation.
    if (!GameManager::Instance) {
        RegisterTemplates();
        GameManager::Create(&HubNavigation::BuildFeatures);
    }
    return Instance;
}

// ---- Hub screens -----------------------------------------------------------------------

void HubNavigation::LoadHubScreen(const std::string& reference, const std::string& failure,
                                  std::function<void(engine::GameObject*, content::DownloadHandle)> onBuilt) {
    // The load may finish after the navigation is gone. The callback therefore holds a reference
    // that turns null with its object, not a bare this, and gives up before it builds anything.
    auto self = RefAs(this);
    HubScreen::LoadTemplate(reference).OnCompleted(
        [self, reference, failure, onBuilt = std::move(onBuilt)](content::DownloadHandle handle) {
            if (!self) return;
            if (handle.Status() != content::OpStatus::Succeeded) {
                engine::DebugLog::Error(failure + handle.Error());
                return;
            }
            // Built without a parent, so a hub screen is not part of the manager's object and has
            // to be destroyed explicitly by the methods that close it.
            engine::GameObject* root = content::Instantiate(reference, nullptr);
            if (!root) {
                engine::DebugLog::Error(failure + "the template built nothing");
                return;
            }
            // The layer is set before the callback, which may show the screen at once.
            root->SetLayer(GameManager::kHubScreenLayer);
            // The handle goes on to the caller, and each caller stores it in the screen it belongs
            // to, so the loaded content is tied to that screen and not to this function.
            onBuilt(root, std::move(handle));
        });
}

void HubNavigation::SetStatusBarShown(bool shown) {
    if (CanvasPlayerStatus* bar = StatusBar()) bar->gameObject()->SetActive(shown);
}

// ---- Battles ---------------------------------------------------------------------------

void HubNavigation::StartBattle(const BattleData& record) {
    // The play gate is asked first, so a refused start does not reach the battle screen or log an
    // error.
    if (!GameManager::Instance || !GameManager::Instance->CanPlay()) return;
    if (!battleScreen) return engine::DebugLog::Error("No battle screen to start a battle on");
    // Show works on a local copy, so nothing it does to the record reaches the caller's.
    BattleData copy = record;
    battleScreen->Show(copy);
}

void HubNavigation::HideBattleScreen() {
    if (battleScreen) battleScreen->Hide();
}

// Closing takes effect within the call, while opening only starts a load: villageScreen stays null
// until the callback sets it. Code that needs the open village must wait for that.
void HubNavigation::ToggleVillageScreen() {
    if (!GameManager::Instance || !GameManager::Instance->CanPlay()) return;
    if (villageScreen) {
        engine::Destroy(villageScreen->gameObject());
        // Destroying the object does not reset this pointer. Left set, it would make the next
        // toggle try to close a village that is gone instead of opening one.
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
                      // Releases the curtain that ToVillageScreen left waiting. The toggle is also
                      // used without a waiting curtain, and there may be no manager, hence the
                      // test.
                      if (CanvasTransition* curtain = Curtain()) curtain->isEventDone = true;
                  });
}

void HubNavigation::ToVillageScreen(engine::GameObject* old) {
    // The old screen could be destroyed by something else before the curtain covers the view, so
    // it is held by reference and looked up again then.
    engine::Ref<engine::GameObject> leaving = old ? old->ref() : engine::Ref<engine::GameObject>();
    auto self = RefAs(this);
    // The curtain stays closed until isEventDone is set, which the toggle's load callback does
    // once the village stands. A plain Show would not wait for the load.
    Curtain()->ShowAndWaitForEvent(
        [self, leaving] {
            if (!self) return;
            if (auto* o = leaving.get()) engine::Destroy(o);
            // This opens a village only while none is open; with one open, the same call would
            // close it.
            self->ToggleVillageScreen();
            self->SetStatusBarShown(true);
        },
        {}, {}, CanvasTransition::kSlideTime, CanvasTransition::kHoldTime);
}

// The flag matches the openedFromVillage value that the event and tower screens are given on
// opening. Without it the screen is just removed, and what lies below it shows again.
void HubNavigation::BackFromHubScreen(engine::GameObject* screen, bool toVillage) {
    if (toVillage) ToVillageScreen(screen);
    else CloseHubScreen(screen);
}

void HubNavigation::ToEventScreen() {
    auto self = RefAs(this);
    Curtain()->Show(
        [self] {
            if (!self) return;
            self->LoadHubScreen(self->assetRefEventScreen, "failed to load event screen asset: ",
                                [self](engine::GameObject* root, content::DownloadHandle handle) {
                                    auto* screen = root->GetComponent<EventScreen>();
                                    if (!screen) return engine::DebugLog::Error("event screen asset has no event screen");
                                    screen->SetLoadHandle(std::move(handle));
                                    // Must be read before the toggle below, which sets
                                    // villageScreen to null. Taken afterwards, it would be false
                                    // even for a player who came from the village, and the way
                                    // back would not lead there.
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

void HubNavigation::ToGuildScreen(Action action) {
    auto self = RefAs(this);
    Curtain()->Show(
        [self, action = std::move(action)] {
            if (!self) return;
            // The old screen goes as soon as the curtain covers it, before the new one has loaded.
            // Clearing the pointer makes ShowGuildScreen do nothing in between, where it would
            // otherwise use a destroyed screen.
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
                                    // The screen is stored and shown before the action runs, so
                                    // the action can already use guildScreen. An empty action is
                                    // allowed.
                                    screen->Show(true, false);
                                    if (action) action();
                                    // Comes after the action, so the bar ends up hidden even if
                                    // the action turned it on.
                                    self->SetStatusBarShown(false);
                                });
        },
        {}, {}, CanvasTransition::kSlideTime, CanvasTransition::kHoldTime);
}

void HubNavigation::ShowGuildScreen(bool shown, bool backFromBattle) {
    if (guildScreen) guildScreen->Show(shown, backFromBattle);
}

void HubNavigation::ToNinjaTowerScreen() {
    auto self = RefAs(this);
    Curtain()->ShowAndWaitForEvent(
        [self] {
            if (!self) return;
            // A tower that is still there is switched on again instead of being loaded a second
            // time. This path must release the waiting curtain too, which ShowNinjaTowerScreen
            // does.
            if (self->ninjaTowerScreen) return self->ShowNinjaTowerScreen();
            self->LoadHubScreen(self->assetRefNinjaTowerScreen, "failed to load ninja tower screen asset: ",
                                [self](engine::GameObject* root, content::DownloadHandle handle) {
                                    auto* screen = root->GetComponent<NinjaTowerScreen>();
                                    if (!screen) return engine::DebugLog::Error("tower screen asset has no tower screen");
                                    screen->SetLoadHandle(std::move(handle));
                                    // Taken before the village is closed below, as for the event
                                    // screen; the toggle clears the pointer this looks at.
                                    screen->openedFromVillage = self->villageScreen != nullptr;
                                    // Stored first, because ShowNinjaTowerScreen finds the screen
                                    // through this member.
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

// Two steps in one: it activates the tower if there is one, and it lets a waiting curtain open.
// The second happens even without a tower.
void HubNavigation::ShowNinjaTowerScreen() {
    if (ninjaTowerScreen) ninjaTowerScreen->gameObject()->SetActive(true);
    if (CanvasTransition* curtain = Curtain()) curtain->isEventDone = true;
}

void HubNavigation::CloseHubScreen(engine::GameObject* screen) {
    if (!screen) return;
    // The screen is destroyed only once the curtain covers it. Held by reference, it can disappear
    // earlier, for instance through a second close, and the callback then stops without touching
    // the status bar.
    engine::Ref<engine::GameObject> closing = screen->ref();
    auto self = RefAs(this);
    Curtain()->Show(
        [self, closing] {
            engine::GameObject* o = closing.get();
            if (!self || !o) return;
            // The navigation forgets the screen it is losing, so no pointer outlives its object.
            if (self->villageScreen && self->villageScreen->gameObject() == o) self->villageScreen = nullptr;
            if (self->eventScreen && self->eventScreen->gameObject() == o) self->eventScreen = nullptr;
            if (self->guildScreen && self->guildScreen->gameObject() == o) self->guildScreen = nullptr;
            if (self->ninjaTowerScreen && self->ninjaTowerScreen->gameObject() == o) self->ninjaTowerScreen = nullptr;
            // Comes after the comparisons above, which still need the object to find the member
            // that points to it.
            engine::Destroy(o);
            self->SetStatusBarShown(true);
        },
        {}, {}, CanvasTransition::kSlideTime, CanvasTransition::kHoldTime);
}

// Daily rewards belong to the village screen, so the call does nothing while no village is open or
// its load is still running.
void HubNavigation::ShowDailyRewards() {
    if (villageScreen) villageScreen->OpenUpDailyRewards();
}

// ---- Tutorials ---------------------------------------------------------------------------

std::string HubNavigation::TutorialKey(int index) {
    // The index is not checked here and must lie between 0 and kTutorialCount - 1. A character
    // with id "42" and index 2 gives "42_level2reached_tutorial", so each character on a device
    // sees the tutorials separately. With no played character the id part is empty.
    const PlayerData* data = Played();
    return TextFormat::Format(kTutorialKeyFormats[index], data ? data->id : std::string());
}

engine::GameObject* HubNavigation::TutorialAt(int index) const {
    // Negative values are tested first, because the cast would turn them into huge numbers. With
    // five tutorials, -1 and 5 both give null.
    if (index < 0 || static_cast<std::size_t>(index) >= tutorials.size()) return nullptr;
    return tutorials[index];
}

void HubNavigation::ShowTutorial(engine::GameObject* root, const std::string& key) {
    // Leaves before the key is stored, so a tutorial that could not be shown still counts as
    // unseen.
    if (!root) return engine::DebugLog::Warning("no tutorial object for " + key);
    // The second child is the closing card from BuildTutorials. A root without one is still shown,
    // only without a handler to end it.
    if (root->childCount() > 1) {
        if (auto* receiver = root->child(1)->GetComponent<AnimationEvent>()) {
            // The handler is stored inside the receiver, which is itself a child of the root, so
            // it captures references that turn null and not pointers that could outlive their
            // objects.
            engine::Ref<engine::GameObject> shown = root->ref();
            engine::Ref<AnimationEvent> self = receiver->RefAs(receiver);
            receiver->OnHide = [shown, self] {
                if (auto* o = shown.get()) o->SetActive(false);
                // The handler serves a single showing; the next ShowTutorial installs a new one.
                if (auto* r = self.get()) r->OnHide = nullptr;
            };
        }
    }
    // Stored when the tutorial opens, not when it ends, so one that is interrupted does not come
    // back. The callers only test whether the key exists; the value 1 is not read by them.
    engine::Settings::SetInt(key, 1);
    root->SetActive(true);
}

void HubNavigation::ShowInitialTutorial() {
    const PlayerData* data = Played();
    if (!data || data->level != 1) return;
    const std::string first = TutorialKey(0);
    const std::string second = TutorialKey(1);
    // Experience must still be 0 for the first tutorial. A new character gets it and its key is
    // stored; a later call at level 1 fails this test and goes on to the second.
    if (data->xp == 0 && !engine::Settings::HasKey(first)) return ShowTutorial(TutorialAt(0), first);
    // The second tutorial needs the first one's key. A level 1 character with experience but
    // without that key, as on a new device, sees neither.
    if (engine::Settings::HasKey(first) && !engine::Settings::HasKey(second)) ShowTutorial(TutorialAt(1), second);
}

void HubNavigation::ShowLevelUpTutorial() {
    const PlayerData* data = Played();
    if (!data) return;
    // Each level is compared for equality, so a tutorial appears only if this runs while the
    // character is at exactly that level. One that goes from 2 straight to 4 between calls does
    // not see the level 3 tutorial.
    if (data->level == 2 && !engine::Settings::HasKey(TutorialKey(2))) return ShowTutorial(TutorialAt(2), TutorialKey(2));
    if (data->level == 3 && !engine::Settings::HasKey(TutorialKey(3))) return ShowTutorial(TutorialAt(3), TutorialKey(3));
    // Shown as the others are, so its closing card's button ends it; shown bare it stayed up
    // unseen over the village after "Got it".
    if (data->level == 20 && !engine::Settings::HasKey(TutorialKey(4))) ShowTutorial(TutorialAt(4), TutorialKey(4));
}
