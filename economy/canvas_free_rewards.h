// The free rewards roulette: a few rolls a day, each paid for by a rewarded advertisement.
#pragma once

#include <string>
#include <vector>

#include "economy/free_rewards.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class PulsateUi;

// The window opened and closed from the village. A watched advertisement posts the roll
// (RewardRoll): the day's roll and the prize go together, so the wheel only shows where it
// stops, and Claim tells the player what was won. A prize is never lost to a closed window.
// Main thread only.
class CanvasFreeRewards : public engine::Behaviour {
public:
    static constexpr const char* kRollLabel = "Random Roll\n(Watch Ad)";
    static constexpr const char* kClaimLabel = "Claim";
    static constexpr const char* kRollFormat = "{0} (x{1})";
    static constexpr const char* kNoMoreRolls = "No more rolls left";
    static constexpr const char* kTokensFormat = "You got <color=#{0}>{1} tokens</color>!";
    static constexpr const char* kGoldFormat = "You got <color=#{0}>{1} gold</color>!";
    static constexpr const char* kTpFormat = "You got {0} TP!\nYou now have a total of {1} TP.";
    static constexpr const char* kTokenColour = "39B7FFFF";
    static constexpr const char* kGoldColour = "FFE639FF";
    static constexpr int kSteps = 20;
    static constexpr int kSlowFromStep = 16;
    static constexpr double kFirstDelay = 0.1;
    static constexpr double kSlowing = 1.5;

    std::string rewardId = "free_rewards_roll";
    engine::GameObject* bg = nullptr;
    engine::GameObject* mainPanel = nullptr;
    ui::Button* btnRoll = nullptr;
    ui::Text* rollText = nullptr;
    ui::Button* btnClose = nullptr;
    ui::Text* rollsText = nullptr;
    // Names the prize from the wheel's stop until it is claimed.
    ui::Text* prizeWon = nullptr;
    ui::Color inactive{0.20f, 0.17f, 0.22f, 1};
    ui::Color active{0.85f, 0.23f, 0.16f, 1};
    ui::Color selected{0.96f, 0.76f, 0.26f, 1};
    std::vector<FreeRewardEntry> rewards;
    // The entries' pictures, in wheel order.
    std::vector<ui::Image*> entries;
    int highlightedEntry = -1;
    int pickedEntry = -1;
    PulsateUi* rollPulse = nullptr;
    int rollsLeft = 0;

    static CanvasFreeRewards* Build(engine::GameObject* parent);
    void Toggle();
    void Close();
    void Roll();
    // What the watched advertisement runs: the roll's command. It spends and grants even when
    // the window has closed meanwhile; the wheel turns only on a window still there.
    static void AdWatched(engine::Ref<CanvasFreeRewards> window);
    // The label the roll button shows.
    std::string RollButtonText() const { return rollText ? rollText->text : std::string(); }
    bool Rolling() const { return rolling_; }
    // The prize waiting for Claim; -1 when none.
    int Prize() const { return prize_; }

protected:
    void OnEnable() override;

private:
    void ShowLabel(const std::string& label);
    void SetPulse(bool on);
    void Light(int index, const ui::Color& colour);
    void Claim();
    engine::Routine RollAnimation(int prize);

    bool rolling_ = false;
    int prize_ = -1;
    std::string message_;
};
