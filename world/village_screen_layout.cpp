// The village screen's layout: the figure, the rank road, the paged menu, its interiors and windows.
#include <string>
#include <string_view>

#include "content/template.h"
#include "economy/canvas_daily_reward.h"
#include "economy/canvas_free_rewards.h"
#include "economy/canvas_rate_us.h"
#include "economy/canvas_limited_event.h"
#include "economy/limited_event_button.h"
#include "player/rank_progress.h"
#include "progression/canvas_academy.h"
#include "progression/canvas_blacksmith.h"
#include "progression/canvas_element_change.h"
#include "progression/canvas_pets.h"
#include "progression/canvas_props.h"
#include "progression/canvas_tp_training.h"
#include "shell/game_manager.h"
#include "ui/builder.h"
#include "world/canvas_adventure.h"
#include "world/canvas_online_raid.h"
#include "world/canvas_hunting_house.h"
#include "world/canvas_ninja_tower.h"
#include "world/canvas_tavern.h"
#include "world/canvas_expedition.h"
#include "world/canvas_village_interior.h"
#include "world/village_screen.h"

namespace {

// Builds the village screen's object tree under one root and registers the templates its building
// interiors are made from. The table returned by Buildings() drives both halves: registration
// walks it to fill in templates still absent, and the layout walks it to count pages, place
// buttons and instantiate interiors by the same names. Registration therefore has to come before
// the layout, which creates interiors through those templates. Button listeners reach the screen
// through a Ref they check first, then hand the work to its public operations.
constexpr float kButtonWidth = 340;
constexpr float kButtonHeight = 150;
// Packed rows stand 125 apart, so a height of 105 leaves a gap of 20 between them; the normal
// height of 150 would make them overlap.
constexpr float kPackedButtonHeight = 105;
// Indexed by page number. A page beyond the last title is still built, with an empty title.
const char* const kPageTitles[] = {"Missions and battles", "Training", "Shops and people", "Events and more"};

// What a menu button does; every target has its own line, so a new one cannot go unhandled.
void Bind(VillageScreen* screen, ui::Button* button, const VillageBuilding& building) {
    // The listener can fire after the screen is gone, so it holds a Ref and does nothing when that
    // yields null. Name and target are captured by value, which keeps it independent of the table
    // row passed in.
    engine::Ref<VillageScreen> self = screen->RefAs(screen);
    const std::string name = building.name;
    const VillageTarget target = building.target;
    button->onClick.AddListener([self, name, target] {
        VillageScreen* village = self.get();
        if (!village) return;
        switch (target) {
            case VillageTarget::Interior:
                village->ToggleInterior(name);
                return;
            case VillageTarget::Ui:
                village->OpenUi(name);
                return;
            case VillageTarget::Events:
                village->GoToEvents();
                return;
            case VillageTarget::Guild:
                village->GoToGuild();
                return;
            case VillageTarget::Settings:
                village->ToggleSettings();
                return;
            case VillageTarget::Announcement:
                village->ShowAnnouncement();
                return;
        }
    });
}

}  // namespace

// Two passes whose order matters. Both skip a name that already has a template, so if the least
// forms came first, the buildings with their own interior would be found registered and never get
// it. The same check makes a repeated call add nothing.
void VillageScreen::RegisterInteriorTemplates() {
    // Buildings with an interior of their own register it first; the rest get the least form.
    struct OwnInterior {
        const char* name;
        void (*registerTemplate)();
    };
    static constexpr OwnInterior kOwnInteriors[] = {
        {CanvasBlacksmith::kTemplate, &CanvasBlacksmith::RegisterTemplate},
        {CanvasAcademy::kTemplate, &CanvasAcademy::RegisterTemplate},
        {CanvasPets::kTemplate, &CanvasPets::RegisterTemplate},
        {CanvasProps::kTemplate, &CanvasProps::RegisterTemplate},
        {CanvasElementChange::kTemplate, &CanvasElementChange::RegisterTemplate},
        {CanvasAdventure::kTemplate, &CanvasAdventure::RegisterTemplate},
        {CanvasOnlineRaid::kTemplate, &CanvasOnlineRaid::RegisterTemplate},
        {CanvasTpTraining::kTemplate, &CanvasTpTraining::RegisterTemplate},
        {CanvasHuntingHouse::kTemplate, &CanvasHuntingHouse::RegisterTemplate},
        {CanvasTavern::kTemplate, &CanvasTavern::RegisterTemplate},
        {CanvasExpedition::kTemplate, &CanvasExpedition::RegisterTemplate},
        {CanvasNinjaTower::kTemplate, &CanvasNinjaTower::RegisterTemplate},
    };
    for (const OwnInterior& own : kOwnInteriors) {
        if (!content::Templates::Find(own.name)) own.registerTemplate();
    }
    for (const VillageBuilding& building : Buildings()) {
        if (building.target != VillageTarget::Interior || content::Templates::Find(building.name)) continue;
        // Copied into strings because the builder runs later, when the template is instantiated,
        // and not inside this loop.
        const std::string title = building.caption;
        const std::string willHold = building.willHold;
        content::Templates::Register(building.name, [title, willHold](engine::GameObject& root) {
            CanvasVillageInterior::BuildLeastForm(root, title, willHold);
        });
    }
}

// The order in which children are added to the root decides what covers what: figure and menu
// first, then the interiors, then the windows. A new element has to be added at the point that
// matches its layer.
void VillageScreen::BuildLayout(engine::GameObject& root) {
    using namespace ui;
    namespace pal = build::palette;
    HubScreen::BuildPlaceholder(root, "Village");
    if (auto* background = root.FindChild("Background")) {
        if (auto* picture = background->GetComponent<Image>()) {
            picture->sprite = "pictures/village/village_square.png";
            picture->color = {1, 1, 1, 1};
        }
    }
    // Added before the rest because the parts built below are stored in its fields.
    auto* screen = root.AddComponent<VillageScreen>();

    // The figure stands left of the menu, on the square.
    screen->stillAnchor_ = build::Node(&root, "StillSpot", {-640, 90, 360, 540});

    screen->profileNotification = build::Panel(&root, "ProfileNotification", {-40, 200, 28, 28}, pal::kAccent, {1, 0});
    // Starts hidden; CheckNotifications decides when it shows.
    screen->profileNotification->SetActive(false);
    screen->rankProgress = RankProgress::Create(&root);
    if (auto* rect = screen->rankProgress ? screen->rankProgress->GetComponent<RectTransform>() : nullptr) {
        rect->At(-300, 240, 520, 120, {1, 0});
    }

    // The menu: pages of building buttons with arrows either side.
    auto* menu = build::Panel(&root, "Menu", {280, 90, 1160, 520}, pal::kPanel);
    menu->GetComponent<Image>()->cornerRadius = 18;
    int pageCount = 0;
    // The count is the highest page number plus one, so pages 0 to 3 give 4. Page numbers must not
    // be negative, since they index the vectors below, and a skipped number leaves an empty page.
    for (const VillageBuilding& building : Buildings()) pageCount = std::max(pageCount, building.page + 1);
    std::vector<int> placed(pageCount, 0);
    std::vector<int> onPage(pageCount, 0);
    // Totals are needed before any button is placed: whether a page is packed depends on all its
    // buttons, not on those placed so far.
    for (const VillageBuilding& building : Buildings()) ++onPage[building.page];
    for (int i = 0; i < pageCount; ++i) {
        auto* page = build::Node(menu, "Page" + std::to_string(i), {0, 0, 1160, 520});
        const char* title = i < static_cast<int>(std::size(kPageTitles)) ? kPageTitles[i] : "";
        build::Label(page, "PageTitle", {0, 45, 1000, 60}, title, 36, TextAlign::MiddleCenter, {0.5f, 0})->color =
            pal::kGold;
        screen->menuPages.push_back(page);
    }
    for (const VillageBuilding& building : Buildings()) {
        // Position within the page, in table order; rows of other pages in between do not disturb
        // it.
        const int slot = placed[building.page]++;
        // Three columns centred on the page: slots 0, 1 and 2 land at x -370, 0 and 370, and slot
        // 3 starts the next row at -370.
        const float x = (slot % 3 - 1) * (kButtonWidth + 30);
        // Two rows fill the page; a page of more than six buildings packs three lower ones.
        const bool packed = onPage[building.page] > 6;
        // A normal page has rows at -45 and 145, so slot 4 sits in the middle of the second. A
        // packed page has rows at -90, 35 and 160, so slot 7 gets -90 + 125 * 2 = 160. A tenth
        // button would land at 285, past the panel's half height of 260, which makes nine the
        // limit for a page.
        const float y = packed ? -90.0f + 125.0f * static_cast<float>(slot / 3) : slot / 3 == 0 ? -45.0f : 145.0f;
        const float height = packed ? kPackedButtonHeight : kButtonHeight;
        const bool interior = building.target == VillageTarget::Interior;
        auto* button = build::TextButton(screen->menuPages[building.page], building.button,
                                         {x, y, kButtonWidth, height}, building.caption,
                                         interior ? pal::kButton : pal::kPanelLight, 36);
        Bind(screen, button, building);
        // Wrapped in a string_view so that the text is compared, not the two pointers.
        if (std::string_view(building.name) == CanvasLimitedEvent::kTemplate) AttachEventPromo(button, CanvasLimitedEvent::kEventId);
    }
    screen->btnArrowLeft = build::TextButton(&root, "BtnArrowLeft", {-355, 90, 90, 160}, "<", pal::kAccent, 56);
    screen->btnArrowRight = build::TextButton(&root, "BtnArrowRight", {915, 90, 90, 160}, ">", pal::kAccent, 56);
    engine::Ref<VillageScreen> self = screen->RefAs(screen);
    screen->btnArrowLeft->onClick.AddListener([self] {
        if (VillageScreen* village = self.get()) village->TurnPage(-1);
    });
    screen->btnArrowRight->onClick.AddListener([self] {
        if (VillageScreen* village = self.get()) village->TurnPage(+1);
    });
    // Only page 0 starts active, which matches the initial value of curPage.
    for (std::size_t i = 0; i < screen->menuPages.size(); ++i) screen->menuPages[i]->SetActive(i == 0);

    // The roulette and the calendar open together, side by side, above the button that opens them;
    // an interior covers the button, as it covers the menu.
    auto* rewards = build::TextButton(&root, "BtnDailyRewards", {170, -90, 280, 90}, "Daily Rewards", pal::kAccent, 32, {0, 1});
    engine::Ref<VillageScreen> village = screen->RefAs(screen);
    rewards->onClick.AddListener([village] {
        if (village) village->OpenUpDailyRewards();
    });

    // The interiors slide over everything above, the windows below them over the interiors.
    for (const VillageBuilding& building : Buildings()) {
        if (building.target != VillageTarget::Interior) continue;
        // Each interior is built once here, so opening a building only switches an existing
        // object. A template that yields no CanvasVillageInterior is destroyed again and left out,
        // so the map never holds a null entry.
        engine::GameObject* made = content::Instantiate(building.name, &root);
        auto* interior = made ? made->GetComponent<CanvasVillageInterior>() : nullptr;
        if (!interior) {
            if (made) engine::Destroy(made);
            continue;
        }
        made->SetActive(false);
        // The key is the same name the menu button passes to ToggleInterior. Interior names must
        // be unique in the table, since a second row with the same name would build another object
        // and take over this entry.
        screen->interiors[building.name] = interior;
    }

    screen->rateUs = CanvasRateUs::Build(&root)->gameObject();
    screen->freeRewards = CanvasFreeRewards::Build(&root)->gameObject();
    auto* calendar = CanvasDailyReward::Build(&root);
    screen->dailyRewards = calendar->gameObject();
    screen->dailyRewardDay = calendar->dayText;
}
