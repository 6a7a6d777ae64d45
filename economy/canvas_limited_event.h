// The limited-time event windows: the full event window, the boss-only window, the multi-boss
// screen, and the fight set-up they share.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/so_dialogue.h"
#include "data/so_hunting_house_offline_boss.h"
#include "economy/event_rewards_panel.h"
#include "economy/limited_event_commands.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/mission_data.h"
#include "world/village_ui_panel.h"

// A boss of an event fought through the battle engine. A boss fights free once a day (its id
// enters the save's list of bosses fought today, saved before the battle); again only for the
// event's refight price. Each start is a LimitedEventFight, so a closed event's boss, a boss
// above the character's level or an unpaid refight starts nothing. Main thread only.
class EventHunt {
public:
    static constexpr const char* kRefightQuestion = "Boss has been defeated.\nFight again? ({0} tokens)";
    static constexpr const char* kRefightReason = "Limited event monster fight cooldown remove.";

    // How a window's hunt reaches its battle.
    struct Route {
        // The mission at the character's level, built once the fight is allowed.
        std::function<MissionData(int level)> mission;
        // Behind the curtain: closes the screen under the window.
        std::function<void()> leave;
        // When set, runs before the curtain and calls its argument to go on (a dialogue).
        std::function<void(std::function<void()>)> before;
    };

    static void Attempt(const LimitedEventTerms& event, const SOHuntingHouseOfflineBoss& boss, Route route);
    // The mission of the hunt at the character's (unclamped) level.
    static MissionData Mission(const SOHuntingHouseOfflineBoss& boss, int level, const std::string& suffix);
    static bool FoughtToday(const std::string& bossId);
    // The boss's level label: the character's level within 5..80.
    static int ShownLevel(int level);
};

// The event window: the boss hunt, its refight, the daily reward, the coin balance and the
// reward shop. Loaded by the village (or the event board) under "CanvasLimitedEvent".
class CanvasLimitedEvent : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasLimitedEvent";
    static constexpr const char* kEventId = "lantern_festival";
    static constexpr const char* kHelp =
        "Event boss stats and level scale based on your level. Can be fought once a day.";
    static constexpr const char* kStorageFull = "Your item storage is full.";
    static constexpr const char* kNoWindow = "An error occured";
    static constexpr const char* kBossName = "{0}\nLv. {1}";
    static constexpr const char* kHuntSuffix = " Limited Event Hunt";

    LimitedEventTerms event;
    std::optional<SOHuntingHouseOfflineBoss> bossData;
    ui::Text* title = nullptr;
    ui::Text* bossName = nullptr;
    ui::Image* bossPicture = nullptr;
    ui::Text* eventCurrency = nullptr;
    EventRewardsPanel* eventRewardsPanel = nullptr;
    engine::GameObject* dailyRewardPanel = nullptr;
    ui::Text* consumableName = nullptr;
    ui::Text* tokenAmount = nullptr;
    ui::Text* goldAmount = nullptr;
    ui::Button* btnFight = nullptr;
    ui::Button* btnDailyReward = nullptr;
    bool dailyRewardClaimed = false;

    void AttemptFight();
    void ClaimDailyReward();
    void ShowHelp();
    void RefreshEventCoin();
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void GrantDailyReward(const docdb::Document& balances);
    bool claiming_ = false;
};

// The boss-only window of an event: the hunt of one boss with its title, a dialogue before the
// fight when it has one, and a button that opens a village panel. Its missions pay the boss's
// level-scaled gold and XP. Loaded under "CanvasLimitedEventBoss".
class CanvasLimitedEventBoss : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasLimitedEventBoss";
    static constexpr const char* kEventId = "lantern_festival";
    static constexpr const char* kTitle = "The Golem Wakes";
    static constexpr const char* kDialogueId = "dlg_lantern_golem";
    // The panel of the event's shop, where the coins of the hunt are spent.
    static constexpr const char* kShopPanel = "CanvasLimitedEvent";
    static constexpr const char* kHuntSuffix = " Hunt";

    LimitedEventTerms event;
    std::string eventTitle;
    ui::Text* title = nullptr;
    std::optional<SOHuntingHouseOfflineBoss> bossData;
    std::optional<SODialogue> dialogue;
    ui::Button* btnFight = nullptr;
    ui::Button* btnShop = nullptr;

    void AttemptFight();
    // The village's panel of that name; over the event board, beside this window.
    void OpenVillageWindow(const std::string& name);
    MissionData Mission(int level) const;
    static void RegisterTemplate();
};

// The event window of events with several bosses: a grid of boss cells, the event's currency
// and the reward shop. Loaded under "CanvasLimitedEventMultipleEnemies".
class CanvasLimitedEventMultipleEnemies : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasLimitedEventMultipleEnemies";
    static constexpr const char* kEventId = "stone_trials";
    static constexpr const char* kAskFight = "Would you like to fight {0}?";
    static constexpr const char* kHuntSuffix = " Hunt";
    // The named currency whose windows return to the village like the event coin's.
    static constexpr const char* kVillageCurrency = "susanoo_fragment";

    LimitedEventTerms event;
    engine::GameObject* monsterSelectionGrid = nullptr;
    ui::Text* eventCurrency = nullptr;
    EventRewardsPanel* eventRewardsPanel = nullptr;

    void BossClick(int index);
    void RefreshEventCurrency();
    // After a battle the player goes back to the village, or for a named currency to the event
    // board under the window, which the result screen leaves open.
    bool ReturnsToVillage() const;
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Every event window's template, registered before the village's least forms.
void RegisterLimitedEventWindows();
