// The mission result: rewards shown, material drops rolled, the double offer, and the way back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/so_material.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/mission_data.h"
#include "world/mission_details.h"

class CanvasLevelUp;
class PlayerData;

// Everything one result grants, worked out before anything is written: the balances to add
// and the character's fields as they stand after the grant.
struct MissionRewardPlan {
    int gold = 0;
    int tp = 0;
    int xpGained = 0;
    int level = 0;
    int xp = 0;
    int statPts = 0;
    // The level reached when this result levels up (one level at most), with the XP needed.
    std::optional<int> levelUp;
    int requiredXp = 0;
    // Texts of the save that change, when they do.
    std::optional<std::string> jsonMaterials;
    std::optional<std::string> jsonMissionStars;
    std::optional<std::string> jsonPets;
};

// On the battle screen, shown once per won PvE battle. Nothing is granted until the one
// write of the reward (balances added atomically, the character's fields beside them) has
// succeeded; only then does the character change in memory and the screen go back. A failed
// write shows the error screen, grants nothing and offers the button again. A result grants
// once: a second press, or an advertisement reward arriving late, does nothing. Main thread.
class CanvasMissionComplete : public engine::Behaviour {
public:
    static constexpr const char* kLoadingText = "Processing data...";
    static constexpr const char* kDropLoadFailure = "failed to load character asset (material drop) ";
    static constexpr double kSlideSeconds = 0.75;
    static constexpr double kHoldSeconds = 2;
    static constexpr int kPetMaxLevel = 79;

    static inline CanvasMissionComplete* Instance = nullptr;
    // Gold won but not yet added to the wallet (the level-up rewards'); a return path pays it
    // and sets it back to 0.
    static inline int totalGoldReward = 0;
    // Runs each time the screen opens; cleared when it closes.
    static inline std::function<void()> OnShow;
    // Gets the TP balance written; cleared when the screen closes.
    static inline std::function<void(int)> OnTpMissionComplete;
    // The screen to return to instead of the village; none for the village.
    static inline engine::Ref<engine::GameObject> persistentScreen;

    engine::GameObject* rewardGrid = nullptr;
    ui::Text* missionName = nullptr;
    ui::Text* xpReward = nullptr;
    ui::Text* goldReward = nullptr;
    ui::Text* tpReward = nullptr;
    ui::Button* btnDoubleXpGold = nullptr;
    ui::Button* btnBackToVillage = nullptr;
    CanvasLevelUp* canvasLevelUp = nullptr;
    std::optional<MissionData> missionData;
    std::vector<std::pair<SOMaterial, int>> materialRewards;
    // The drop rolls draw from here; a test hands in a seeded source.
    engine::Random* random = &engine::Random::Shared();

    void SetData(const MissionData& mission);
    void Show();
    void Hide();
    // The reward of the doubling advertisement: doubles the pending XP and gold of the shown
    // result, once.
    static void DoubleXpAndGold();
    // Bound to the offer: shows the rewarded advertisement.
    void ShowRewardAd();
    // Bound to the back button: grants everything and returns.
    void BackToVillage();
    bool granted() const { return stage_ == Stage::Granted; }

    // What the result grants to this character; `petLevel` is the active pet's level, none
    // without a pet in the battle.
    static MissionRewardPlan Plan(const PlayerData& data, int level, int xp, int statPts, const MissionData& mission,
                                  const std::optional<MissionDetailsValue>& value,
                                  const std::vector<std::pair<SOMaterial, int>>& materials, std::optional<int> petLevel);
    // The level cap of a rank: Chunin 40, Jounin 60, SpecialJounin 80, any other 20.
    static int LevelCap(const std::string& rank);

    // The panel (hidden) under the battle screen's root, with its level-up screen.
    static CanvasMissionComplete* Create(engine::GameObject* parent);

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Stage { Shown, Granting, Granted };
    void LoadMaterialRewards();
    void AddRewardCell(const SOMaterial& material);
    // An event monster's currency or a limited event's coins, from the enemy's metadata:
    // a cell, and the grant at once (once per result).
    void AddEventDrops(const std::string& metadata);
    void ShowRewards();
    void Grant(const MissionRewardPlan& plan);
    void Apply(const MissionRewardPlan& plan, int tpBalance, int goldBalance);
    engine::Routine ReturnRoutine();
    void FinishReturn();
    void ReturnToPersistentScreen();
    void CreditTowerFloor();
    void CleanUpBattle();
    Stage stage_ = Stage::Shown;
    bool doubled_ = false;
    // The event drops of this result were granted: the screen rolls its drops again each
    // time it opens, but a currency granted at once must not be granted twice.
    bool eventDropsGranted_ = false;
    // This result's tower floor was credited.
    bool floorCredited_ = false;
};
