// The limited-time event windows: the full event window, the boss-only window, the multi-boss
// screen, and the fight set-up they share.
#pragma once

#include <functional>
#include <optional>
#include <string>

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

    // `leave` closes the screen under the window behind the transition; `suffix` ends the
    // mission's name.
    static void Attempt(const LimitedEventTerms& event, const SOHuntingHouseOfflineBoss& boss, std::string suffix,
                        std::function<void()> leave);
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

// The event window of events with several bosses: a grid of boss cells, the event's currency
// and the reward shop. Loaded under "CanvasLimitedEventMultipleEnemies".
class CanvasLimitedEventMultipleEnemies : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasLimitedEventMultipleEnemies";
    static constexpr const char* kEventId = "stone_trials";
    static constexpr const char* kAskFight = "Would you like to fight {0}?";
    static constexpr const char* kHuntSuffix = " Hunt";

    LimitedEventTerms event;
    engine::GameObject* monsterSelectionGrid = nullptr;
    ui::Text* eventCurrency = nullptr;
    EventRewardsPanel* eventRewardsPanel = nullptr;

    void BossClick(int index);
    void RefreshEventCurrency();
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Every event window's template, registered before the village's least forms.
void RegisterLimitedEventWindows();
