// The ninja tower: a seasonal ladder of floor battles paid with daily energy or tokens, its
// leaderboard, the top 50's reward and the hall of fame of earlier seasons.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/random.h"
#include "hub/hub_screen.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/mission_data.h"

class Leaderboard;
class NinjaTowerHallOfFame;

// The season's reward: one catalogue item of a kind the save keeps an owned list of.
enum class TowerRewardKind : int { Weapon = 0, BackItem = 1, Accessory = 2 };
struct TowerReward {
    TowerRewardKind kind = TowerRewardKind::BackItem;
    int id = 0;
    // "Back:3": the claim record's name for the item.
    std::string Key() const;
};

// Created from its content reference by the hub's navigation (`HubNavigation::ninjaTowerScreen`).
// Every switch-on reads the season, the player's floor and energy afresh from the store; the
// season's end is measured against the server's clock, never the device's, and the countdown
// goes on from there on the real clock. The energy is spent and the reward claimed in store
// transactions, so a second process of the same player can take neither twice; nothing is
// granted before its write has succeeded. Switched off during a floor battle, on again by the
// mission result (or the battle's way back). Main thread only.
class NinjaTowerScreen : public HubScreen {
public:
    static constexpr const char* kTemplate = "NinjaTowerScreen";
    static constexpr const char* kMissionName = "Ninja Tower";
    static constexpr const char* kSeasonFormat = "Season {0}";
    static constexpr const char* kEnergyFormat = "Energy: {0}/3";
    static constexpr const char* kFloorInfoFormat = "Floor: {0}";
    static constexpr const char* kClosedText = "00d 00h 00m";
    static constexpr const char* kBonusHelp =
        "250,000 gold bonus will be given to the top 10 players via mail after the season ends.";
    static constexpr const char* kEnergyHelp = "Gain 3 energy after server time 00:00 GMT+8";
    static constexpr const char* kSeasonOver = "Ninja Tower season is over. Please wait for the new season to begin.";
    static constexpr const char* kNoEnergy = "You don't have enough energy.";
    static constexpr const char* kBuyEnergy = "Use 75 tokens to pay for 1 energy?";
    static constexpr const char* kInsufficientTokens = "Insufficient Tokens.";
    static constexpr const char* kAlreadyClaimed = "You have already claimed this reward.";
    static constexpr const char* kNotTopFifty = "Only the top 50 is able to claim the reward.";
    static constexpr const char* kTokenReason = "Extra ninja tower energy.";
    static constexpr int kEnergyPrice = 75;
    static constexpr int kClaimRanks = 50;
    // Every season's reward, which the template sets and the server records for a claim.
    static constexpr TowerReward kSeasonReward{TowerRewardKind::BackItem, 1};
    static constexpr int kBossEvery = 5;
    static constexpr int kBackgrounds[] = {34, 35, 36, 37, 38, 39};

    // Set on the template.
    TowerReward reward;
    ui::Text* season = nullptr;
    ui::Text* floor = nullptr;
    ui::Text* countdown = nullptr;
    ui::Text* energy = nullptr;
    ui::Text* rewardName = nullptr;
    ui::Image* rewardIcon = nullptr;
    ui::Button* btnEnter = nullptr;
    ui::Button* btnLeaderboard = nullptr;
    ui::Button* btnClaimReward = nullptr;
    Leaderboard* leaderboard = nullptr;
    NinjaTowerHallOfFame* hallOfFame = nullptr;
    // The floor battles draw from here; a test hands in a seeded source.
    engine::Random* random = nullptr;

    void Handler(content::DownloadHandle handle) { SetLoadHandle(std::move(handle)); }
    int GetSeason() const { return seasonNumber_; }
    int FloorCount() const { return floorCount_; }
    int Energy() const { return energy_; }
    bool EnergyKnown() const { return energyKnown_; }
    bool SeasonRunning() const { return seasonRunning_; }
    bool ClaimAllowed() const { return claimAllowed_; }
    bool Loading() const { return loading_; }

    void LoadTowerState();
    void EnterFloor();
    void AskToBuyEnergy();
    void StartFloorBattle();
    void ClaimSeasonReward();
    void ShowCurrentLeaderboard();
    void ShowSeasonLeaderboard(int seasonNumber);
    void ShowHallOfFame();
    void ShowBonusHelp();
    void ShowEnergyHelp();
    void BackToVillage();

    // The floor battle of a player who has won `floorCount` floors: two stages of Jounin,
    // a third of two special bosses on every fifth floor, one tower background, and every
    // fighter scaled by StrengthOf(floorCount).
    static BattleData BuildFloorBattle(int floorCount, engine::Random& random);
    static MissionData BuildFloorMission(const BattleData& battle);
    // 0.95 plus 0.05 per floor won, summed in single precision one floor at a time.
    static float StrengthOf(int floorCount);

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowSeasonTime(std::chrono::microseconds span);
    void ShowEnergy();
    void ReadEnergy(std::uint64_t reading);
    void SpendEnergy(int day);
    void GrantReward();
    engine::Routine CountDown();

    int seasonNumber_ = 0;
    int floorCount_ = 0;
    int energy_ = 3;
    bool energyKnown_ = false;
    bool seasonRunning_ = false;
    bool claimAllowed_ = false;
    bool loading_ = false;
    // An attempt or a claim is on its way: a second press waits for it.
    bool busy_ = false;
    int serverDay_ = 0;
    std::chrono::microseconds span_{0};
    // Answers of an earlier switch-on that arrive late are dropped.
    std::uint64_t reading_ = 0;
};
