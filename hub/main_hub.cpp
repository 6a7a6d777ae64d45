// Main hub: its template and the wiring of its buttons to the hub's navigation.
#include "hub/main_hub.h"

#include <algorithm>
#include <iterator>

#include "battle/battle_generator.h"
#include "battle/battle_screen.h"
#include "content/template.h"
#include "data/battle_data.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "entry/launcher.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "player/canvas_gear.h"
#include "player/canvas_items.h"
#include "player/canvas_profile.h"
#include "player/canvas_team.h"
#include "progression/canvas_jutsu.h"
#include "progression/change_element.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "social/canvas_global_chat.h"
#include "social/canvas_mailbox.h"
#include "social/canvas_world_chat.h"
#include "ui/builder.h"

// Builds the hub, its status bar and the wiring from buttons to screens. Create registers the
// templates before instantiating them, since the builder stored by RegisterTemplate is what adds
// the MainHub component and fills its button fields. The top menu's presses go to HubNavigation or
// GameManager, looked up at the moment of the press; the side menu's presses go through
// ToggleScreen, which keeps the built screens in screens_ by name. The bar is a separate root, so
// Create registers it with the navigation and OnDestroy withdraws it.
MainHub* MainHub::Create(engine::GameObject* parent) {
    if (!GameManager::Instance) {
        engine::DebugLog::Error("The hub needs the game manager");
        return nullptr;
    }
    RegisterTemplate();
    auto* root = content::Instantiate(kTemplate, parent);
    if (!root) return nullptr;
    auto* hub = root->GetComponent<MainHub>();
    auto* bar = content::Instantiate(CanvasPlayerStatus::kTemplate, nullptr);
    // A bar that cannot be built does not stop the hub: playerStatus stays null, which OnDestroy
    // allows for.
    if (bar) {
        bar->SetLayer(GameManager::kStatusBarLayer);
        hub->playerStatus = bar->GetComponent<CanvasPlayerStatus>();
        if (HubNavigation::Instance) HubNavigation::Instance->canvasPlayerStatus = hub->playerStatus;
        // Until a character is entered there is nothing to show; entering one shows the bar.
        const SaveManager* saves = SaveManager::Instance;
        if (!saves || !saves->data) bar->SetActive(false);
    }
    return hub;
}

// Withdraws the bar from the navigation only while it is still this hub's own. If another hub has
// registered its bar in the meantime, that pointer must stay.
void MainHub::OnDestroy() {
    HubNavigation* navigation = HubNavigation::Instance;
    if (navigation && playerStatus && navigation->canvasPlayerStatus == playerStatus)
        navigation->canvasPlayerStatus = nullptr;
}

// The first press builds the screen and later ones flip its active flag. onShown runs only when an
// existing screen goes from hidden to shown, so `make` must do any first-time showing itself. A
// failed build stores nothing, so the next press tries again.
void MainHub::ToggleScreen(const std::string& name,
                           const std::function<engine::GameObject*(engine::GameObject*)>& make,
                           const std::function<void(engine::GameObject*)>& onShown) {
    // A screen that was destroyed elsewhere comes back as null here; it is then built afresh and
    // its stale entry overwritten below.
    if (engine::GameObject* open = Screen(name)) {
        open->SetActive(!open->activeSelf());
        if (open->activeSelf() && onShown) onShown(open);
        return;
    }
    // A root of its own, so it covers the status bar; the scene's next load takes it away.
    engine::GameObject* made = make(nullptr);
    if (!made) return engine::DebugLog::Error("The hub could not build the screen " + name);
    // A screen's own layer orders it within the band of the player's screens.
    made->SetLayer(GameManager::kPlayerScreenLayer + made->layer());
    screens_[name] = made->ref();
}

// Null covers both a name never built and a screen destroyed since. A hidden screen is still
// returned, so ask activeSelf() whether it is on show.
engine::GameObject* MainHub::Screen(const std::string& name) const {
    auto it = screens_.find(name);
    return it == screens_.end() ? nullptr : it->second.get();
}

namespace {
// Keeps null as null, so a screen that could not be created reaches ToggleScreen as a failed build
// instead of being dereferenced.
template <class T>
engine::GameObject* ObjectOf(T* component) {
    return component ? component->gameObject() : nullptr;
}
}  // namespace

// Registers the status bar's template as well, because Create instantiates both. The hub's builder
// captures nothing: it runs at instantiation, and its buttons look up the singletons later still.
void MainHub::RegisterTemplate() {
    CanvasPlayerStatus::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        // Added before the buttons, which are stored in its fields and, in the side menu, capture
        // this pointer.
        auto* hub = root.AddComponent<MainHub>();
        Launcher::BuildBackdrop(root);
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = {0, 0, 0, 0.35f};
        build::Label(&root, "Title", {-100, -190, 1100, 100}, "Village of the Ember Vale", 56)->color = pal::kGold;

        auto* menu = build::Panel(&root, "Menu", {-120, -210, 1560, 170}, pal::kPanel, {0.5f, 1});
        menu->GetComponent<Image>()->cornerRadius = 18;
        auto button = [&](const char* name, float x, const char* caption, Color color) {
            return build::TextButton(menu, name, {x, 0, 240, 110}, caption, color, 36);
        };
        // The six buttons stand 256 apart and are 240 wide, which leaves 16 between neighbours.
        // The row runs from -640 to 640, so a button added or removed means shifting the others to
        // keep it centred.
        hub->btnVillage = button("BtnVillage", -640, "Village", pal::kAccent);
        hub->btnEvents = button("BtnEvents", -384, "Events", pal::kButton);
        hub->btnGuild = button("BtnGuild", -128, "Guild", pal::kButton);
        hub->btnNinjaTower = button("BtnNinjaTower", 128, "Ninja Tower", pal::kButton);
        hub->btnBattle = button("BtnBattle", 384, "Battle", pal::kAccent);
        hub->btnSettings = button("BtnSettings", 640, "Settings", pal::kPanelLight);

        // Looks the navigation up at each press instead of holding a pointer from build time; a
        // press while there is none does nothing.
        auto navigation = [] { return HubNavigation::Instance; };
        hub->btnVillage->onClick.AddListener([navigation] {
            if (auto* n = navigation()) n->ToVillageScreen(nullptr);
        });
        hub->btnEvents->onClick.AddListener([navigation] {
            if (auto* n = navigation()) n->ToEventScreen();
        });
        hub->btnGuild->onClick.AddListener([navigation] {
            if (auto* n = navigation()) n->ToGuildScreen({});
        });
        hub->btnNinjaTower->onClick.AddListener([navigation] {
            if (auto* n = navigation()) n->ToNinjaTowerScreen();
        });
        hub->btnBattle->onClick.AddListener([navigation] {
            GameManager* m = GameManager::Instance;
            HubNavigation* n = navigation();
            // Everything the callbacks below dereference is checked before the curtain is shown,
            // so a press with a piece missing leaves the screen as it was.
            if (!m || !n || !m->canvasTransition || !n->battleScreen) return;
            const SaveManager* save = SaveManager::Instance;
            // The rank is saved as text. No save, no entered character or a text that does not
            // parse all fall back to Genin, so a battle can still be generated.
            const NinjaRank rank = save && save->data ? ParseNinjaRank(save->data->rank).value_or(NinjaRank::Genin)
                                                      : NinjaRank::Genin;
            // The battle is generated and started in the first callback, and the versus canvas is
            // shown by the last one. The rank is captured by value because the callbacks may run
            // after this press has returned.
            m->canvasTransition->ShowAndWaitForEvent(
                [m, n, rank] {
                    n->StartBattle(BattleGenerator::GenerateBattleData(rank, 3, false));
                    // A refused start shows its error; the curtain must not wait for a set-up.
                    if (!n->battleScreen->gameObject()->activeSelf()) m->canvasTransition->isEventDone = true;
                },
                {},
                [n] { n->battleScreen->ShowCanvasVs(); }, CanvasTransition::kSlideTime, CanvasTransition::kHoldTime);
        });
        hub->btnSettings->onClick.AddListener([] {
            if (auto* m = GameManager::Instance) m->ToggleSettings();
        });

        // The player's own screens and the social panels.
        auto* own = build::Panel(&root, "PlayerMenu", {-150, 0, 260, 760}, pal::kPanel, {1, 0.5f});
        own->GetComponent<Image>()->cornerRadius = 18;
        // One row of the side menu. `name` is both the key in screens_ and, after "Btn", the
        // button's object name, so it must be unique; `caption` is only what the player reads,
        // such as "Mail" for "Mailbox".
        struct Entry {
            const char* name;
            const char* caption;
            std::function<engine::GameObject*(engine::GameObject*)> make;
            std::function<void(engine::GameObject*)> onShown;
        };
        const Entry entries[] = {
            {"Profile", "Profile", [](engine::GameObject* p) { return ObjectOf(CanvasProfile::Create(p)); }, {}},
            {"Items", "Items",
             [](engine::GameObject* p) {
                 // Element change items open their own window.
                 ChangeElement::Install();
                 return ObjectOf(CanvasItems::Create(p));
             },
             {}},
            {"Gear", "Gear", [](engine::GameObject* p) { return ObjectOf(CanvasGear::Create(p)); }, {}},
            {"Jutsu", "Jutsu", [](engine::GameObject* p) { return ObjectOf(CanvasJutsu::Create(p)); }, {}},
            {"Team", "Team", [](engine::GameObject* p) { return ObjectOf(CanvasTeam::Create(p)); }, {}},
            {"Mailbox", "Mail",
             [](engine::GameObject* p) {
                 auto* box = content::InstantiateAs<CanvasMailbox>(CanvasMailbox::kTemplate, p,
                                                                  &CanvasMailbox::RegisterTemplate);
                 // ToggleScreen does not call onShown for a screen it has just built, so the first
                 // Show happens here and the later ones in the entry's onShown.
                 if (box) box->Show();
                 return ObjectOf(box);
             },
             [](engine::GameObject* o) {
                 if (auto* box = o->GetComponent<CanvasMailbox>()) box->Show();
             }},
            {"GlobalChat", "Chat",
             [](engine::GameObject* p) {
                 return ObjectOf(content::InstantiateAs<CanvasGlobalChat>(CanvasGlobalChat::kTemplate, p,
                                                                          &CanvasGlobalChat::RegisterTemplate));
             },
             {}},
            {"WorldChat", "World",
             [](engine::GameObject* p) {
                 return ObjectOf(content::InstantiateAs<CanvasWorldChat>(CanvasWorldChat::kTemplate, p,
                                                                         &CanvasWorldChat::RegisterTemplate));
             },
             {}},
        };
        // The buttons share the panel's height evenly, however many there are.
        const float step = 720.0f / static_cast<float>(std::size(entries));
        // With the eight entries above, step is 720 / 8 = 90. The first button sits at -360 + 45 =
        // -315 and the last at -315 + 7 * 90 = 315, which is symmetric about the panel's middle.
        float y = -360 + step / 2;
        for (const auto& e : entries) {
            // The height leaves at least 10 between buttons and stops growing at 84: a step of 90
            // gives 80, while a step of 120 would give 84 rather than 110.
            auto* b = build::TextButton(own, std::string("Btn") + e.name, {0, y, 220, std::min(84.0f, step - 10)},
                                        e.caption, pal::kButton, 32);
            // The entry is captured by value, since the array is a local of the builder and is
            // gone by the time a button is pressed.
            b->onClick.AddListener([hub, e] { hub->ToggleScreen(e.name, e.make, e.onShown); });
            y += step;
        }
    });
}
