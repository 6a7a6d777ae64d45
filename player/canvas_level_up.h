// The level-up screen: the banner, the level write, and the panel that grants the level's rewards.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "shell/reward_entry.h"
#include "ui/text.h"
#include "ui/widgets.h"

// The rewards authored for one level.
struct LevelUpReward {
    int level = 0;
    std::vector<RewardEntry> rewardEntries;
    int gold = 0;
};

// Lists the reward icons one by one, granting each entry to the played character (in memory;
// the next save carries it). Main thread only.
class LevelUpRewardsPanel : public engine::Behaviour {
public:
    static constexpr double kIconDelay = 0.5;

    std::function<void()> OnClaim;
    std::optional<LevelUpReward> levelUpReward;
    std::string rewardIconTemplate;
    engine::GameObject* grid = nullptr;
    ui::Button* btnClaim = nullptr;
    // The level's gold goes to the mission result's total, paid when the player returns to
    // the village; the mission result screen sets this.
    static inline std::function<void(int)> addMissionGold;

    void Claim();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ListRewards();
    engine::GameObject* NewIcon(const std::string& sprite);
};

// The game manager's level-up screen. The mission result opens it while hidden and waits for
// it to be hidden again. Main thread only.
class CanvasLevelUp : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasLevelUp";
    static constexpr const char* kIconTemplate = "LevelUpRewardIcon";
    static constexpr double kPanelDelay = 3;

    engine::GameObject* levelUpScreen = nullptr;
    ui::Text* level = nullptr;
    engine::GameObject* levelContainer = nullptr;
    ui::Text* statPoint = nullptr;
    ui::Button* btnOk = nullptr;
    LevelUpRewardsPanel* levelUpRewardsPanel = nullptr;
    // Filled from the authored level rewards at the first level-up when left empty.
    std::vector<LevelUpReward> levelUpRewards;

    void Show(int newLevel, int newXp);
    static std::vector<LevelUpReward> AuthoredRewards();
    void Toggle();
    void ShowLevelUpScreen();

    static CanvasLevelUp* Create(engine::GameObject* parent);
    static void RegisterTemplates();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine OpenPanelLater();

    int newLevel_ = 0;
    int newXp_ = 0;
};
