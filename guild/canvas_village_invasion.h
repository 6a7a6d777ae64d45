// The village invasion window: the shared pool of invaders, the player's energy and kills,
// the fight, the leaderboard and the rewards priced in kills.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "backend/command_path.h"

#include "social/leaderboard.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/village_ui_panel.h"

// One reward of the event, as its document below the event describes it: the kind ("Token",
// "Gold", "Tp" or a catalogue kind), the quantity, the kills it costs, whether only the top 25
// may claim it once the event is over, and its code (the document id); `item` is the reward
// code of a catalogue entry.
struct InvasionRewardSlot {
    std::string code;
    std::string kind;
    std::string item;
    int quantity = 0;
    int cost = 0;
    bool top = false;
    ui::Button* button = nullptr;
    engine::GameObject* checkmark = nullptr;
    bool claimed() const { return checkmark && checkmark->activeSelf(); }
};

// Loaded by the village under "CanvasVillageInvasion"; the load's handle goes with the window
// when Close destroys it. Each showing reads the energy, the event, the kills of its run, the
// claims and the rewards afresh. The fight begins its battle through a command that spends
// the energy, and the battle's win settles its kills once; a claim is one command that checks
// the stored kills, the claims and the event at the server's time. Main thread only.
class CanvasVillageInvasion : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasVillageInvasion";
    static constexpr const char* kKillsFormat = "Your total kills: {0}";
    static constexpr const char* kEnergyFormat = "Energy: {0}/{1}";
    static constexpr const char* kAskRefill = "You have ran out of energy.\nWould you like to refill for 75 tokens?";
    static constexpr const char* kHelp =
        "Invaders threaten the village! Each fight costs 1 energy; every invader you defeat is a kill. "
        "Spend your kills on the rewards below. Top rewards go to the top 25 once the invasion is over.";
    static constexpr int kMostShownEnemies = 999999;
    static constexpr int kMostShownEnergy = 100;

    ui::Text* title = nullptr;
    ui::Text* enemiesRemaining = nullptr;
    ui::Text* playerKills = nullptr;
    ui::Text* energy = nullptr;
    ui::Text* timeLeft = nullptr;
    engine::GameObject* clock = nullptr;
    ui::Button* btnFight = nullptr;
    ui::Button* btnLeaderboard = nullptr;
    Leaderboard* leaderboard = nullptr;
    engine::GameObject* rewardRow = nullptr;
    std::vector<InvasionRewardSlot> rewards;

    int currentEnergy = 0;
    int totalKills = 0;
    int enemiesLeft = 0;
    bool notStarted = false;
    std::string eventName;
    std::vector<std::string> claimedRewards;

    void Fight();
    void ShowLeaderboard();
    void ShowHelp();
    void AcquireItem(std::size_t slot);

    // "01d 02h 05m" for a span of server time minus the start that is negative (before it);
    // "00d 00h 00m" from one second after it.
    static std::string CountdownText(std::chrono::microseconds span);

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Load();
    void ShowEvent(const docdb::Document& event, std::chrono::microseconds span);
    void ShowRewards(const std::vector<docdb::Snapshot>& found);
    void Spend(bool refill);
    void Claim(std::size_t slot, int place);
    static void Granted(const CommandResult& answer);
};
