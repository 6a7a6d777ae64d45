// The hunting house interior.
#include "world/canvas_hunting_house.h"

#include "content/template.h"
#include "data/content_catalogue.h"
#include "data/wallet.h"
#include "hub/hub_navigation.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/offline_hunt.h"
#include "world/village_screen.h"

namespace {

// Keeps the order of the ids and skips those the catalogue does not know, so a window can hold
// fewer bosses than its list. Without a catalogue the list is empty.
std::vector<SOHuntingHouseOfflineBoss> Bosses(const std::vector<std::string>& ids) {
    std::vector<SOHuntingHouseOfflineBoss> bosses;
    if (!ContentCatalogue::Instance) return bosses;
    for (const std::string& id : ids) {
        if (auto boss = ContentCatalogue::Instance->GetOfflineBoss(id)) bosses.push_back(*boss);
    }
    return bosses;
}

// One entry of the menu. The name serves both the panel and its button, so "Raid" also gives
// "BtnRaid", and the member pointer says which method the button calls.
struct MenuCard {
    const char* name;
    const char* title;
    const char* line;
    void (CanvasHuntingHouse::*open)();
};

constexpr MenuCard kCards[] = {
    {"Raid", "Online Raid", "Fight the world boss together with every ninja of the land.", &CanvasHuntingHouse::Raid},
    {"Hunt", "Offline Hunt", "Hunt a boss of the wilds. Each boss can be hunted once a day.", &CanvasHuntingHouse::Hunt},
    {"SpecialHunt", "Special Hunt", "Rare and dangerous prey, for the strongest hunters.",
     &CanvasHuntingHouse::SpecialHunt},
};

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& CanvasHuntingHouse::OfflineHuntBossIds() {
    static const std::vector<std::string> ids{"boss_marsh_wyrm", "boss_hollow_monk"};
    return ids;
}

const std::vector<std::string>& CanvasHuntingHouse::SpecialHuntBossIds() {
    static const std::vector<std::string> ids{"boss_elder_golem", "boss_crimson_oni"};
    return ids;
}

void CanvasHuntingHouse::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* house = Build<CanvasHuntingHouse>(root, "Hunting House");
        house->mainMenu = build::Node(house->body, "MainMenu", {0, 0, 1820, 850});
        engine::Ref<CanvasHuntingHouse> self = house->RefAs(house);
        // Panels are 540 wide and 600 apart, with centres at -600, 0 and 600, so the row spans
        // -870 to 870 inside a menu 1820 wide. A fourth card would be centred at 1200, outside it.
        float x = -600;
        for (const MenuCard& card : kCards) {
            // Below the player status bar and clear of the close control in the corner.
            auto* panel = build::Panel(house->mainMenu, card.name, {x, 40, 540, 560}, pal::kPanel);
            panel->GetComponent<Image>()->cornerRadius = 18;
            build::Label(panel, "Title", {0, -200, 480, 80}, card.title, 48)->color = pal::kGold;
            Text* line = build::Label(panel, "Line", {0, -20, 460, 220}, card.line, 32);
            line->color = pal::kText;
            auto* enter = build::TextButton(panel, std::string("Btn") + card.name, {0, 190, 320, 96}, "Enter",
                                            pal::kAccent, 38);
            auto open = card.open;
            // The listener looks the house up through its Ref on each press and does nothing once
            // the house is gone.
            enter->onClick.AddListener([self, open] {
                if (CanvasHuntingHouse* h = self.get()) (h->*open)();
            });
            x += 600;
        }
        // The windows hang on the root and not on the main menu, so hiding the menu does not hide
        // them. Their bosses are looked up while the house is built, so the catalogue must exist
        // by then.
        house->offlineHuntWindow = OfflineHunt::Create(&root, "OfflineHunt", "Offline Hunt", Bosses(OfflineHuntBossIds()));
        house->specialHuntWindow = OfflineHunt::Create(&root, "SpecialHunt", "Special Hunt", Bosses(SpecialHuntBossIds()));
    });
}

// A hunt window left open at the last visit is closed here, so the house opens on its menu alone.
void CanvasHuntingHouse::OnEnable() {
    CanvasVillageInterior::OnEnable();
    for (OfflineHunt* window : {offlineHuntWindow, specialHuntWindow}) {
        if (window) window->gameObject()->SetActive(false);
    }
    ShowMainMenu(true);
}

void CanvasHuntingHouse::OnDisable() {
    // The game manager's funds canvas comes first and the registered instance is the fallback;
    // with neither, the sort order is left as it is.
    CanvasFunds* funds = GameManager::Instance && GameManager::Instance->canvasFunds ? GameManager::Instance->canvasFunds
                                                                                      : CanvasFunds::Instance;
    if (funds) funds->ChangeSortOrder(1);
}

void CanvasHuntingHouse::ShowMainMenu(bool show) {
    if (mainMenu) mainMenu->SetActive(show);
}

void CanvasHuntingHouse::Hunt() {
    if (offlineHuntWindow) offlineHuntWindow->Toggle();
}

void CanvasHuntingHouse::SpecialHunt() {
    if (specialHuntWindow) specialHuntWindow->Toggle();
}

void CanvasHuntingHouse::Raid() {
    VillageScreen* village = HubNavigation::Instance ? HubNavigation::Instance->villageScreen : nullptr;
    // A missing village screen and an interior that ToggleInterior does not open end in the same
    // notice.
    if (!village || !village->ToggleInterior(kOnlineRaid)) Notice(VillageScreen::kComingSoon);
}
