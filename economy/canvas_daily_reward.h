// The daily login reward: a calendar of day slots, one claimed per daily reset.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/free_rewards.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class PulsateUi;

// One day of the calendar. Its press claims the day through DailyLoginClaim, whose claim
// mark and grant are one transaction, so a second press or a second process takes nothing.
class DaySlotReward : public engine::Behaviour {
public:
    static constexpr const char* kTokensLabel = "{0} Tokens";
    static constexpr const char* kGoldLabel = "Gold";
    static constexpr const char* kScrollsLabel = "Scrolls";
    static constexpr const char* kGotTokens = "You got {0} tokens!";
    static constexpr const char* kGotGold = "You got {0} gold!";
    // Run after every claim's save: the window reloads its slots.
    static inline std::function<void()> OnSave;

    DailyRewardKind reward = DailyRewardKind::Foo5;
    ui::Image* icon = nullptr;
    ui::Text* day = nullptr;
    ui::Text* name = nullptr;
    engine::GameObject* checkMark = nullptr;
    PulsateUi* pulse = nullptr;
    int Day = 0;
    bool claimedToday = false;

    // With p days completed and today's claim c (the user document's, as last read).
    void LoadData(int k, int completed, bool claimed);
    void OnClaim();
    bool Pulsing() const { return pulsing_; }

private:
    bool pulsing_ = false;
    int completed_ = 0;
};

// Opened from the village together with the roulette. Opening reads the calendar's state from
// the user document; a claim mirrors it into the save's curDailyRewardDay / isDailyRewardClaimed.
class CanvasDailyReward : public engine::Behaviour {
public:
    engine::GameObject* bg = nullptr;
    engine::GameObject* mainPanel = nullptr;
    ui::Button* btnClose = nullptr;
    ui::Text* dayText = nullptr;
    std::vector<DaySlotReward*> grid;

    static CanvasDailyReward* Build(engine::GameObject* parent);
    void Toggle();
    void Close();
    // Reads the stored state and loads every slot.
    void Reload();

protected:
    void OnDestroy() override;
};
