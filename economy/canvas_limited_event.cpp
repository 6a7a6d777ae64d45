// The limited event windows: their layouts, the hunt, the daily reward and the balances.
#include "economy/canvas_limited_event.h"

#include <algorithm>
#include <memory>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "battle/battle_system.h"
#include "battle/to_battle.h"
#include "content/template.h"
#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "hub/hub_navigation.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/canvas_dialogue.h"
#include "world/canvas_mission_complete.h"
#include "world/event_screen.h"
#include "world/mission_details.h"
#include "world/offline_boss_slot.h"
#include "world/offline_hunt.h"
#include "world/village_screen.h"

namespace {

// Runs three event windows: one with a single boss, a daily reward and a shop, one with a list of
// bosses and a shop, and one with a boss alone. A fight goes from a click through
// EventHunt::Attempt, which checks level and earlier fights, to PostFight, which commits the
// command at the server's time, and on to StartBattle, which changes screens behind a transition.
// Each window supplies a Route: how to build the mission, how to leave the screen and what to play
// first. Callbacks that may outlive a window hold a reference and check it before use. The layouts
// at the end wire buttons to these methods.
void ShowLoading(const std::string& text) {
    if (GameManager::Instance) GameManager::Instance->ShowLoading(text);
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

// Gives 0 when no player is loaded, so a boss with a level requirement above 0 is then refused in
// Attempt.
int Level() {
    const PlayerData* player = Played();
    return player ? player->level : 0;
}

std::optional<SOHuntingHouseOfflineBoss> BossOf(const std::string& id) {
    const ContentCatalogue* content = ContentCatalogue::Instance;
    return content ? content->GetOfflineBoss(id) : std::nullopt;
}

// An unknown id gives default terms instead of an error, so the layouts still get built; they test
// the boss list before taking a boss from it.
LimitedEventTerms EventOf(const std::string& id) {
    return LimitedEventCatalogue::Find(id).value_or(LimitedEventTerms{});
}

EventScreen* BoardUnder(engine::GameObject* window) {
    // The search starts at the parent, so a board on the window's own object is not considered,
    // and the nearest board above it wins.
    for (engine::GameObject* p = window ? window->parent() : nullptr; p; p = p->parent()) {
        if (auto* board = p->GetComponent<EventScreen>()) return board;
    }
    return nullptr;
}

// Behind the curtain the screen under the window goes: the event board when the window
// stands on it, otherwise the village.
std::function<void()> LeaveFor(engine::GameObject* window) {
    // The board is looked up when the returned function runs, not now. If the window is gone by
    // then, no board is found and the village screen is toggled instead.
    engine::Ref<engine::GameObject> self = window->ref();
    return [self] {
        if (EventScreen* board = BoardUnder(self.get())) return board->Toggle(false);
        if (HubNavigation::Instance) HubNavigation::Instance->ToggleVillageScreen();
    };
}

void StartBattle(const MissionData& mission, const EventHunt::Route& route) {
    // Takes down the loading screen that PostFight put up; both the free and the paid path end
    // here.
    HideLoading();
    MissionDetails::missionDetailsValue = MissionDetailsValue(mission, 1);
    // Mission and leave are captured by value because the curtain may run long after this call has
    // returned, for example at the end of a dialogue.
    auto curtain = [mission, leave = route.leave] {
        ToBattle::BehindTransition([mission, leave] {
            // The old screen is left first, then the battle starts, and the mission is set on the
            // battle system last.
            if (leave) leave();
            if (HubNavigation::Instance) HubNavigation::Instance->StartBattle(mission.battleData);
            BattleSystem::SetMission(mission);
        });
    };
    // A route with a before step is given the curtain and decides when to run it; the battle does
    // not start until it does.
    if (route.before) return route.before(curtain);
    curtain();
}

// The fight command, then the battle: a free fight marks the boss and saves first.
void PostFight(const LimitedEventTerms& event, const SOHuntingHouseOfflineBoss& boss, int price, EventHunt::Route route) {
    ShowLoading("");
    // The fight is stamped with the server's time, not the device's, and everything it needs is
    // copied into the callback because the caller does not wait.
    ServerTime::Get([event, boss, price, route = std::move(route)](ServerTime::DateTime now) {
        auto fight = std::make_shared<const LimitedEventFight>(FirebaseManager::OwnUserId(), event.id, boss.id,
                                                               boss.levelRequirement, price, now);
        auto written = [boss, price, route](const docdb::Document&) {
            // The mission is built only after the command was written, with the level the player
            // has at that moment.
            const MissionData mission = route.mission(Level());
            // A paid fight needs no mark: Attempt asks for a price only when the boss is already
            // in the player's list.
            if (price > 0) return StartBattle(mission, route);
            if (PlayerData* player = Played()) player->completedOfflineBossIds.push_back(boss.id);
            if (!SaveManager::Instance) return StartBattle(mission, route);
            // The battle waits for the save's callback, so the mark is handed to the save before
            // the screens change.
            SaveManager::Instance->SaveGame([mission, route] { StartBattle(mission, route); });
        };
        // The reason for the charge is left empty for a free fight, where price is 0.
        user_charge::Commit(std::move(fight), std::move(written), [](const std::string& message) { user_charge::Notice(message); },
                            price > 0 ? EventHunt::kRefightReason : "", [] { HideLoading(); });
    });
}

}  // namespace

// ---- The shared hunt ------------------------------------------------------------------------

bool EventHunt::FoughtToday(const std::string& bossId) {
    // Reads the list that PostFight extends after a free fight. Without a loaded player the answer
    // is false.
    const PlayerData* player = Played();
    return player && std::find(player->completedOfflineBossIds.begin(), player->completedOfflineBossIds.end(), bossId) !=
                         player->completedOfflineBossIds.end();
}

// Limits the level to 5 through 80: level 3 is shown as 5, 42 stays 42 and 95 is shown as 80. It
// serves the label only; the mission gets the player's real level.
int EventHunt::ShownLevel(int level) { return std::clamp(level, 5, 80); }

MissionData EventHunt::Mission(const SOHuntingHouseOfflineBoss& boss, int level, const std::string& suffix) {
    // The suffix changes just the mission's name; the rest is what OfflineHunt builds for this
    // boss and level.
    MissionData mission = OfflineHunt::HuntMission(boss, level);
    mission.name = boss.mName + suffix;
    return mission;
}

void EventHunt::Attempt(const LimitedEventTerms& event, const SOHuntingHouseOfflineBoss& boss, Route route) {
    // The level is checked before the price is discussed, so a player below the requirement is
    // never asked to pay for a refight. With a requirement of 20, level 19 gets the notice and
    // level 20 goes on.
    if (Level() < boss.levelRequirement) {
        return Notice(TextFormat::Format(LimitedEventFight::kLevelRequired, boss.levelRequirement), NoticeTone::Error);
    }
    // The first fight goes straight to the command with a price of 0, without a question.
    if (!FoughtToday(boss.id)) return PostFight(event, boss, 0, std::move(route));
    if (!OverlayManager::Instance) return;
    // Nothing is written until the player confirms; declining runs the empty function and leaves
    // everything as it was.
    OverlayManager::Instance->ShowConfirmation(
        TextFormat::Format(kRefightQuestion, event.refightPrice),
        [event, boss, route = std::move(route)] { PostFight(event, boss, event.refightPrice, route); }, [] {});
}

// ---- The event window -----------------------------------------------------------------------

void CanvasLimitedEvent::OnEnable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
    RefreshEventCoin();
    // The label depends on the player's level, so it is written each time the window is enabled
    // and not in the layout.
    if (bossName && bossData) bossName->text = TextFormat::Format(kBossName, bossData->mName, EventHunt::ShownLevel(Level()));
    if (eventRewardsPanel) eventRewardsPanel->LoadRewards();
}

void CanvasLimitedEvent::OnDisable() {
    // Sets the fixed order 1 again, whatever order was in force before OnEnable.
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasLimitedEvent::RefreshEventCoin() {
    if (!FirebaseManager::Instance) return;
    engine::Ref<CanvasLimitedEvent> self = RefAs(this);
    // The balance arrives later, so the window and its label are checked again inside the
    // callback. Without a user document the label shows 0.
    FirebaseManager::Instance->LoadUserDocument([self](std::optional<docdb::Document> user) {
        CanvasLimitedEvent* open = self.get();
        if (!open || !open->eventCurrency) return;
        open->eventCurrency->text = std::to_string(user ? limited_event::BalanceOf(*user, open->event) : 0);
    });
}

void CanvasLimitedEvent::ShowHelp() { Notice(kHelp); }

void CanvasLimitedEvent::AttemptFight() {
    if (!bossData) return;
    // Copied so that the mission can still be built after the window, and its bossData, are gone.
    const SOHuntingHouseOfflineBoss boss = *bossData;
    // The last part of the route is empty, so the curtain runs as soon as the fight is written.
    EventHunt::Attempt(event, boss,
                       {[boss](int level) { return EventHunt::Mission(boss, level, kHuntSuffix); }, LeaveFor(gameObject()), {}});
}

void CanvasLimitedEvent::ClaimDailyReward() {
    // One claim at a time: claiming_ stays set across the load, the time request and the commit,
    // and clicks in between are ignored.
    if (claiming_ || !FirebaseManager::Instance) return;
    claiming_ = true;
    ShowLoading("");
    engine::Ref<CanvasLimitedEvent> self = RefAs(this);
    FirebaseManager::Instance->LoadUserDocument([self](std::optional<docdb::Document> user) {
        CanvasLimitedEvent* open = self.get();
        if (!open) return HideLoading();
        // The stored flag replaces the window's own. If the document or the field is absent, the
        // window keeps the value it had.
        if (user) {
            if (const docdb::Value* claimed = docdb::FindPath(*user, LimitedEventDailyReward::kClaimedField))
                open->dailyRewardClaimed = claimed->ToBool();
        }
        // Ends the claim early: it frees claiming_, hides the loading screen and gives the reason.
        // It holds the plain pointer, so it may be called only inside this callback, where open
        // was just checked.
        const auto stop = [open](const char* message) {
            open->claiming_ = false;
            HideLoading();
            Notice(message);
        };
        if (open->dailyRewardClaimed) return stop(LimitedEventDailyReward::kClaimed);
        const PlayerData* player = Played();
        // The reward includes an item, so a full storage stops the claim before anything is
        // written. With a capacity of 50, 49 stored items pass and 50 do not; a capacity of 0 or
        // less skips the check.
        if (player && player->itemsStorageCapacity > 0 &&
            player->StoredItemCount() >= static_cast<std::size_t>(player->itemsStorageCapacity))
            return stop(kStorageFull);
        // Copied now because the window may be closed before the server's time arrives.
        const LimitedEventTerms event = open->event;
        ServerTime::Get([self, event](ServerTime::DateTime now) {
            auto claim = std::make_shared<const LimitedEventDailyReward>(FirebaseManager::OwnUserId(), event.id,
                                                                         event.dailyConsumable, now);
            user_charge::Commit(
                std::move(claim),
                [self](const docdb::Document& balances) {
                    if (CanvasLimitedEvent* shown = self.get()) shown->GrantDailyReward(balances);
                    else HideLoading();
                },
                [self](const std::string& message) {
                    // This callback and the last one both clear claiming_, so the button works
                    // again whichever of them Commit calls.
                    if (CanvasLimitedEvent* shown = self.get()) shown->claiming_ = false;
                    user_charge::Notice(message);
                },
                LimitedEventDailyReward::kTokenReason,
                [self] {
                    if (CanvasLimitedEvent* shown = self.get()) shown->claiming_ = false;
                    HideLoading();
                });
        });
    });
}

void CanvasLimitedEvent::GrantDailyReward(const docdb::Document&) {
    claiming_ = false;
    if (dailyRewardClaimed) {
        HideLoading();
        return Notice(kNoWindow);
    }
    dailyRewardClaimed = true;
    // Stays empty when the item manager is absent or does not know the consumable; the panel then
    // opens with a blank name line.
    std::string name;
    if (ItemManager::Instance) {
        if (auto item = ItemManager::Instance->GetConsumable(event.dailyConsumable)) name = item->name;
    }
    if (consumableName) consumableName->text = name;
    if (goldAmount) goldAmount->text = std::to_string(LimitedEventDailyReward::kGold) + " gold";
    if (tokenAmount) tokenAmount->text = std::to_string(LimitedEventDailyReward::kTokens) + " tokens";
    // The document holds the piece already; the model follows so the next save agrees.
    if (PlayerData* player = Played(); player && event.dailyConsumable >= 0) player->SetStoredItem(event.dailyConsumable, true);
    engine::Ref<CanvasLimitedEvent> self = RefAs(this);
    // Used both as the save's callback and directly when there is no save manager, so the loading
    // screen is hidden and the panel opened in either case.
    auto shown = [self] {
        HideLoading();
        if (CanvasLimitedEvent* open = self.get(); open && open->dailyRewardPanel) open->dailyRewardPanel->SetActive(true);
    };
    if (!SaveManager::Instance) return shown();
    SaveManager::Instance->SaveGame(shown);
}

// ---- The multi-boss screen ------------------------------------------------------------------

void CanvasLimitedEventMultipleEnemies::OnEnable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
    RefreshEventCurrency();
    if (eventRewardsPanel) eventRewardsPanel->LoadRewards();
}

void CanvasLimitedEventMultipleEnemies::OnDisable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasLimitedEventMultipleEnemies::RefreshEventCurrency() {
    if (!FirebaseManager::Instance) return;
    engine::Ref<CanvasLimitedEventMultipleEnemies> self = RefAs(this);
    // Works as in the single-boss window: a late answer is dropped if the window is gone, and a
    // missing document shows 0.
    FirebaseManager::Instance->LoadUserDocument([self](std::optional<docdb::Document> user) {
        CanvasLimitedEventMultipleEnemies* open = self.get();
        if (!open || !open->eventCurrency) return;
        open->eventCurrency->text = std::to_string(user ? limited_event::BalanceOf(*user, open->event) : 0);
    });
}

void CanvasLimitedEventMultipleEnemies::BossClick(int index) {
    // The index is a position in the grid, so it is checked against the number of children before
    // use; with 3 slots, 0 to 2 are accepted.
    if (!monsterSelectionGrid || index < 0 || static_cast<std::size_t>(index) >= monsterSelectionGrid->childCount()) return;
    auto* slot = monsterSelectionGrid->child(static_cast<std::size_t>(index))->GetComponent<OfflineBossSlot>();
    if (!slot || !OverlayManager::Instance) return;
    // The boss is copied out of the slot, because the confirmation may be answered when the slot
    // no longer exists.
    const SOHuntingHouseOfflineBoss boss = slot->bossData;
    engine::Ref<CanvasLimitedEventMultipleEnemies> self = RefAs(this);
    OverlayManager::Instance->ShowConfirmation(TextFormat::Format(kAskFight, boss.mName), [self, boss] {
        CanvasLimitedEventMultipleEnemies* open = self.get();
        if (!open) return;
        // The board is looked up only for events where ReturnsToVillage is false; otherwise the
        // plain LeaveFor route is used.
        EventScreen* board = open->ReturnsToVillage() ? nullptr : BoardUnder(open->gameObject());
        std::function<void()> leave = LeaveFor(open->gameObject());
        if (board) {
            // The board gets a reference of its own, since it is used behind the transition, well
            // after this callback has ended.
            engine::Ref<EventScreen> kept = board->RefAs(board);
            leave = [kept] {
                EventScreen* shown = kept.get();
                if (!shown) return;
                // Leaves the board with the mission-complete screen as its persistent screen
                // before hiding it; LeaveFor on its own does not do this.
                CanvasMissionComplete::persistentScreen = shown->gameObject()->ref();
                shown->Toggle(false);
            };
        }
        EventHunt::Attempt(open->event, boss,
                           {[boss](int level) { return EventHunt::Mission(boss, level, kHuntSuffix); }, std::move(leave), {}});
    });
}

bool CanvasLimitedEventMultipleEnemies::ReturnsToVillage() const {
    // True for events paid in the event coin or in kVillageCurrency. BossClick uses it to choose
    // how the screen is left.
    return event.UsesEventCoin() || event.currency == kVillageCurrency;
}

// ---- The boss-only window -------------------------------------------------------------------

MissionData CanvasLimitedEventBoss::Mission(int level) const {
    // The caller must have checked bossData, which is dereferenced here without a test.
    MissionData mission = EventHunt::Mission(*bossData, level, kHuntSuffix);
    // Gold and experience are set again from the boss's own values for this level, replacing those
    // that came with the shared mission.
    mission.SetGoldReward(bossData->GetGoldForLevel(level));
    mission.SetXpReward(bossData->GetXpForLevel(level));
    mission.dialogue = dialogue;
    return mission;
}

void CanvasLimitedEventBoss::AttemptFight() {
    if (!bossData) return;
    engine::Ref<CanvasLimitedEventBoss> self = RefAs(this);
    // A spare mission built at level 0 while the window exists. The route returns it only if the
    // window is gone when the mission is asked for; otherwise it builds one at the player's level.
    const MissionData shape = Mission(0);
    EventHunt::Route route{[self, shape](int level) {
                               const CanvasLimitedEventBoss* open = self.get();
                               return open ? open->Mission(level) : shape;
                           },
                           LeaveFor(gameObject()), {}};
    if (dialogue && CanvasDialogue::Instance) {
        // The dialogue is copied into the before step, which runs after the command has been
        // committed and may outlive the window.
        const SODialogue said = *dialogue;
        route.before = [said](std::function<void()> go) {
            // The instance is tested again because time has passed since the click; without it the
            // battle starts at once, so the fight is not held up.
            if (CanvasDialogue::Instance) return CanvasDialogue::Instance->Show(said, true, std::move(go));
            go();
        };
    }
    EventHunt::Attempt(event, *bossData, std::move(route));
}

void CanvasLimitedEventBoss::OpenVillageWindow(const std::string& name) {
    HubNavigation* navigation = HubNavigation::Instance;
    // With the village on show, its screen opens the window. Otherwise the template is built under
    // this window's own parent, beside it.
    if (navigation && navigation->villageScreen && navigation->villageScreen->gameObject()->activeInHierarchy())
        return navigation->villageScreen->OpenUi(name);
    if (engine::GameObject* parent = gameObject()->parent()) content::Instantiate(name, parent);
}

// ---- Layouts --------------------------------------------------------------------------------

namespace {

using namespace ui;
namespace pal = build::palette;

// The shade, the window below the status bar, its title and its close button.
engine::GameObject* Window(engine::GameObject& root, VillageUiPanel* panel, const std::string& title) {
    root.AddComponent<RectTransform>()->Stretch();
    build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;
    auto* window = build::Panel(&root, "Window", {0, 140, 1700, 780}, pal::kPanel);
    window->GetComponent<Image>()->cornerRadius = 24;
    build::Label(window, "Title", {0, 55, 1000, 70}, title, 50, TextAlign::MiddleCenter, {0.5f, 0})->color = pal::kGold;
    // The reference is to the base panel, so this one close handler serves all three windows.
    engine::Ref<VillageUiPanel> self = panel->RefAs(panel);
    auto* close = build::TextButton(window, "BtnClose", {-70, 60, 90, 90}, "X", pal::kAccent, 44, {1, 0});
    close->onClick.AddListener([self] {
        if (VillageUiPanel* open = self.get()) open->Close();
    });
    return window;
}

// The balance caption and value, and the shop's grid on the window's right.
EventRewardsPanel* Shop(engine::GameObject* window, const LimitedEventTerms& event, ui::Text*& balance) {
    build::Label(window, "CurrencyCaption", {330, -300, 380, 50}, event.UsesEventCoin() ? "Event coin" : "Event currency",
                 30, TextAlign::MiddleRight)
        ->color = pal::kMuted;
    // The balance argument is a reference to the caller's pointer, so this line fills the window's
    // eventCurrency field. The label reads "0" until the refresh writes the loaded balance.
    balance = build::Label(window, "EventCurrency", {615, -300, 160, 50}, "0", 34, TextAlign::MiddleLeft);
    balance->color = pal::kGold;
    auto* shop = build::Node(window, "EventRewards", {380, 60, 780, 480});
    auto* panel = shop->AddComponent<EventRewardsPanel>();
    // The panel gets its own copy of the terms here, before the window calls LoadRewards on it.
    panel->event = event;
    panel->grid = build::Node(shop, "Grid", {0, 0, 780, 480});
    return panel;
}

}  // namespace

void CanvasLimitedEvent::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        auto* canvas = root.AddComponent<CanvasLimitedEvent>();
        canvas->event = EventOf(kEventId);
        // This window fights the first boss on the event's list. With no boss the picture stays
        // without a sprite and AttemptFight returns at once.
        if (!canvas->event.bosses.empty()) canvas->bossData = BossOf(canvas->event.bosses.front());
        engine::GameObject* window = Window(root, canvas, canvas->event.title);
        engine::Ref<CanvasLimitedEvent> self = canvas->RefAs(canvas);

        auto* boss = build::Panel(window, "Boss", {-450, 40, 640, 560}, pal::kInk);
        boss->GetComponent<Image>()->cornerRadius = 16;
        canvas->bossPicture = build::Node(boss, "Picture", {0, -60, 420, 340})->AddComponent<Image>();
        canvas->bossPicture->preserveAspect = true;
        canvas->bossPicture->raycastTarget = false;
        if (canvas->bossData) canvas->bossPicture->sprite = canvas->bossData->fullBody.reference;
        canvas->bossName = build::Label(boss, "BossName", {0, 150, 600, 90}, "", 36);
        canvas->bossName->color = pal::kGold;
        canvas->btnFight = build::TextButton(boss, "BtnFight", {-60, 235, 300, 80}, "Fight", pal::kAccent, 36);
        canvas->btnFight->onClick.AddListener([self] {
            if (CanvasLimitedEvent* open = self.get()) open->AttemptFight();
        });
        auto* help = build::TextButton(boss, "BtnHelp", {160, 235, 80, 80}, "?", pal::kButton, 36);
        help->onClick.AddListener([self] {
            if (CanvasLimitedEvent* open = self.get()) open->ShowHelp();
        });
        canvas->btnDailyReward = build::TextButton(window, "BtnDailyReward", {380, 330, 380, 80}, "Daily Reward", pal::kButton, 34);
        canvas->btnDailyReward->onClick.AddListener([self] {
            if (CanvasLimitedEvent* open = self.get()) open->ClaimDailyReward();
        });
        canvas->eventRewardsPanel = Shop(window, canvas->event, canvas->eventCurrency);
        // A purchase changes both the balance and what the shop can offer, so both are loaded
        // again.
        canvas->eventRewardsPanel->OnBuySuccess = [self] {
            CanvasLimitedEvent* open = self.get();
            if (!open) return;
            open->RefreshEventCoin();
            if (open->eventRewardsPanel) open->eventRewardsPanel->LoadRewards();
        };

        // A shade over the whole window: the shop and the hunt wait until the reward is seen.
        canvas->dailyRewardPanel = build::Fill(&root, "DailyRewardPanel");
        canvas->dailyRewardPanel->AddComponent<Image>()->color = pal::kShade;
        engine::GameObject* daily = build::Panel(canvas->dailyRewardPanel, "Frame", {0, 140, 760, 480}, pal::kPanelLight);
        daily->GetComponent<Image>()->cornerRadius = 24;
        build::Label(daily, "Heading", {0, 50, 700, 60}, "Daily reward", 40, TextAlign::MiddleCenter, {0.5f, 0})->color = pal::kGold;
        // These three labels start empty; GrantDailyReward fills them before the panel is opened.
        canvas->consumableName = build::Label(daily, "ConsumableName", {0, -60, 700, 60}, "", 34);
        canvas->goldAmount = build::Label(daily, "GoldAmount", {0, 10, 700, 60}, "", 34);
        canvas->tokenAmount = build::Label(daily, "TokenAmount", {0, 80, 700, 60}, "", 34);
        auto* ok = build::TextButton(daily, "BtnOk", {0, -60, 240, 80}, "OK", pal::kButton, 32, {0.5f, 1});
        ok->onClick.AddListener([self] {
            if (CanvasLimitedEvent* open = self.get(); open && open->dailyRewardPanel) open->dailyRewardPanel->SetActive(false);
        });
        // Built once with the window and kept hidden; GrantDailyReward shows it and the OK button
        // hides it again.
        canvas->dailyRewardPanel->SetActive(false);
    });
}

void CanvasLimitedEventMultipleEnemies::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        auto* canvas = root.AddComponent<CanvasLimitedEventMultipleEnemies>();
        canvas->event = EventOf(kEventId);
        engine::GameObject* window = Window(root, canvas, canvas->event.title);
        engine::Ref<CanvasLimitedEventMultipleEnemies> self = canvas->RefAs(canvas);
        canvas->monsterSelectionGrid = build::Panel(window, "Bosses", {-500, 40, 400, 600}, pal::kInk);
        canvas->monsterSelectionGrid->GetComponent<Image>()->cornerRadius = 12;
        // Counts only the slots really created, so it matches the position in the grid that
        // BossClick reads. If the second of three ids is unknown, the first boss gets 0 and the
        // third gets 1.
        int index = 0;
        for (const std::string& id : canvas->event.bosses) {
            const std::optional<SOHuntingHouseOfflineBoss> boss = BossOf(id);
            if (!boss) continue;
            OfflineBossSlot::Create(canvas->monsterSelectionGrid, *boss, index++, [self](int at) {
                if (CanvasLimitedEventMultipleEnemies* open = self.get()) open->BossClick(at);
            });
        }
        canvas->eventRewardsPanel = Shop(window, canvas->event, canvas->eventCurrency);
        canvas->eventRewardsPanel->OnBuySuccess = [self] {
            CanvasLimitedEventMultipleEnemies* open = self.get();
            if (!open) return;
            open->RefreshEventCurrency();
            if (open->eventRewardsPanel) open->eventRewardsPanel->LoadRewards();
        };
    });
}

void CanvasLimitedEventBoss::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        auto* canvas = root.AddComponent<CanvasLimitedEventBoss>();
        canvas->event = EventOf(kEventId);
        // Takes the second boss on the list, so at least two are needed; with fewer, bossData
        // stays empty, the name is blank and the fight button does nothing.
        if (canvas->event.bosses.size() > 1) canvas->bossData = BossOf(canvas->event.bosses[1]);
        if (const ContentCatalogue* content = ContentCatalogue::Instance) canvas->dialogue = content->GetDialogue(kDialogueId);
        canvas->eventTitle = kTitle;
        engine::GameObject* window = Window(root, canvas, "");
        // Found by the name that the Window helper gives the label; if that name changes, it must
        // change here too, as the result is used without a check.
        canvas->title = window->FindChild("Title")->GetComponent<Text>();
        canvas->title->text = canvas->eventTitle;
        engine::Ref<CanvasLimitedEventBoss> self = canvas->RefAs(canvas);

        auto* boss = build::Panel(window, "Boss", {0, 40, 900, 560}, pal::kInk);
        boss->GetComponent<Image>()->cornerRadius = 16;
        auto* picture = build::Node(boss, "Picture", {0, -60, 420, 340})->AddComponent<Image>();
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        if (canvas->bossData) picture->sprite = canvas->bossData->fullBody.reference;
        build::Label(boss, "BossName", {0, 150, 860, 60}, canvas->bossData ? canvas->bossData->mName : "", 36)->color = pal::kGold;
        canvas->btnFight = build::TextButton(boss, "BtnFight", {-170, 235, 300, 80}, "Fight", pal::kAccent, 36);
        canvas->btnFight->onClick.AddListener([self] {
            if (CanvasLimitedEventBoss* open = self.get()) open->AttemptFight();
        });
        canvas->btnShop = build::TextButton(boss, "BtnEventShop", {170, 235, 300, 80}, "Event Shop", pal::kButton, 34);
        // The shop is a separate window opened by name, so this one carries no balance or reward
        // grid.
        canvas->btnShop->onClick.AddListener([self] {
            if (CanvasLimitedEventBoss* open = self.get()) open->OpenVillageWindow(kShopPanel);
        });
    });
}

// Puts the three layouts under their template names. The windows are built from those names, so
// this has to run before one of them is opened.
void RegisterLimitedEventWindows() {
    CanvasLimitedEvent::RegisterTemplate();
    CanvasLimitedEventBoss::RegisterTemplate();
    CanvasLimitedEventMultipleEnemies::RegisterTemplate();
}
