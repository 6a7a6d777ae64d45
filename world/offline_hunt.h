// One offline hunt window of the hunting house: the boss grid, the chosen boss and its drops.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/delivery.h"
#include "data/so_hunting_house_offline_boss.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/mission_data.h"

struct FighterDefinition;
class OfflineBossSlot;

// A boss may be hunted once between two daily resets of the save; a free hunt marks it and
// saves before the battle, so leaving or losing still uses the day's hunt. A boss hunted
// today is fought again only once its rematch price has been taken from the stored token
// balance: the battle starts after that write, and a refused or failed spend starts nothing.
// Main thread only.
class OfflineHunt : public engine::Behaviour {
public:
    static constexpr int kRematchPrice = 50;
    static constexpr const char* kRematchQuestion = "Boss has been defeated.\nFight again? (50 tokens)";
    static constexpr const char* kInsufficientTokens = "Insufficient tokens.";
    static constexpr const char* kLevelRequired = "Level required: {0}";
    static constexpr const char* kProcessing = "Processing data...";
    static constexpr const char* kRematchReason = "Offline boss hunt cooldown remove";
    static constexpr const char* kLoadFailed = "failed to load offline boss asset: ";
    static constexpr const char* kHuntSuffix = " Hunt";
    static constexpr int kDropCells = 5;

    // ---- Template ------------------------------------------------------------------------
    engine::GameObject* window = nullptr;
    ui::Text* monsterName = nullptr;
    ui::Text* monsterDesc = nullptr;
    ui::Text* levelReq = nullptr;
    ui::Image* monsterFullbody = nullptr;
    // Children are OfflineBossSlot cells, in index order.
    engine::GameObject* monsterSelectionGrid = nullptr;
    // Children are drop cells: a RewardPreview on the cell and its picture as first child.
    engine::GameObject* dropsGrid = nullptr;
    ui::Button* btnClose = nullptr;
    ui::Button* btnFight = nullptr;

    // ---- Run time ------------------------------------------------------------------------
    std::optional<SOHuntingHouseOfflineBoss> selectedBoss;
    OfflineBossSlot* selectedSlot = nullptr;

    // A window object under the parent (switched off) with a cell per boss, in list order.
    static OfflineHunt* Create(engine::GameObject* parent, const std::string& name, const std::string& title,
                               const std::vector<SOHuntingHouseOfflineBoss>& bosses);

    void Toggle();
    void SelectMonster(int index);
    void Fight();

    // The mission of one hunt at the player's level: the scaled gold and XP when the boss's
    // band is configured, otherwise no gold and the boss's fixed XP.
    static MissionData HuntMission(const SOHuntingHouseOfflineBoss& boss, int level);
    std::vector<OfflineBossSlot*> Slots() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowDrops(const FighterDefinition& fighter);
    void OfferRematch();
    void BuyRematch();
    void StartHunt();

    content::DownloadHandle bossHandle_;
    // Counts selections: a boss load that completes after a newer selection is dropped.
    std::uint64_t selection_ = 0;
    // A hunt is on its way (save, spend or transition); a second press does nothing.
    bool starting_ = false;
    // The chosen boss's template is loading under the "Processing data..." overlay.
    bool loading_ = false;
};
