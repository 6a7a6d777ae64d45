// The gacha window: the egg machine, its reward table and the two rolls.
#pragma once

#include <vector>

#include "economy/gacha_commands.h"
#include "economy/gacha_reward_slot_preview.h"
#include "economy/pull_result.h"
#include "engine/routine.h"
#include "shell/ui_motion.h"
#include "world/village_ui_panel.h"

// Loaded by the village under "CanvasGacha"; the load's handle goes with the window when Close
// destroys it. A roll is one command (GachaRoll): its payment, its draws and every egg's reward
// commit together, and the machine's animation then shows the eggs the commit drew. Main
// thread only.
class CanvasGacha : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasGacha";
    static constexpr const char* kTitle = "Gacha";
    static constexpr const char* kAskRoll = "Roll {0} for {1} tokens?";
    static constexpr const char* kTenRollPrice = "<color=green>900</color>";
    static constexpr const char* kNotEnoughRolls = "Not enough rolls.";

    GachaTerms terms;
    engine::GameObject* panel = nullptr;
    engine::GameObject* eggsContainer = nullptr;
    engine::GameObject* rewardRewardGrid = nullptr;
    engine::GameObject* knob = nullptr;
    engine::GameObject* eggDrop = nullptr;
    ui::Button* btnRoll1 = nullptr;
    ui::Button* btnRoll10 = nullptr;
    engine::GameObject* btnClose = nullptr;
    PullResult* pullResult = nullptr;
    std::vector<UiShake*> eggShakers;
    // Set between a committed roll and the start of its animation.
    bool rollPaid = false;

    void Roll(int count);
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Pay(int count);
    engine::Routine PullAnimation(int count);
    void SetRollButtons(bool on);

    // The eggs the committed roll drew, shown at the end of its animation.
    std::vector<PullResult::Drawn> paid_;
};
