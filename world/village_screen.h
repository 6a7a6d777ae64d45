// The village hub screen: for now the part the shell and the player's screens reach.
#pragma once

#include "engine/game_object.h"
#include "hub/hub_screen.h"
#include "ui/text.h"

class PlayerStill;
class RankProgress;

// Created from its content reference by the game manager's hub navigation, which keeps it
// as `GameManager::villageScreen` while it exists. Main thread only.
class VillageScreen : public HubScreen {
public:
    static constexpr const char* kTemplate = "VillageScreen";

    // The dressed standing figure of the player, or none; owned by its own object.
    PlayerStill* playerStill = nullptr;
    // The badge on the profile button.
    engine::GameObject* profileNotification = nullptr;
    // The daily rewards window of the placeholder layout.
    engine::GameObject* dailyRewards = nullptr;
    // The reward day it shows, from the played character's `curDailyRewardDay`.
    ui::Text* dailyRewardDay = nullptr;
    static constexpr const char* kDailyRewardDayFormat = "Day {0} of 30";
    static constexpr const char* kDailyRewardNote = "A new day's reward waits here after each daily reset.";
    RankProgress* rankProgress = nullptr;

    // The profile badge shows exactly when the played character has unspent stat points.
    void CheckNotifications();
    // Shows or hides the daily rewards window.
    void OpenUpDailyRewards();
    // Shows the rank progress again at the end of this frame, once the change that asked
    // for it has been applied.
    void RefreshRankProgress();

    static void RegisterTemplate();

protected:
    void Start() override;

private:
    engine::Routine RankProgressAtEndOfFrame();
};
