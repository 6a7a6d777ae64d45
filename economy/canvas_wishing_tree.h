// The wishing tree window: one free wish a day, drawn from its reward table.
#pragma once

#include "economy/gacha_commands.h"
#include "economy/gacha_reward_slot_preview.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/village_ui_panel.h"

// Makes the tree's picture pulse: a looping ping-pong of its glow from 0.2 to 0.7 over 1 s,
// shown as the picture's brightness.
class TreeGlow : public engine::Behaviour {
public:
    ui::Image* glowMaterial = nullptr;
    float glow = 0.2f;

protected:
    void Start() override;
    void Update() override;
};

// Loaded by the village under "CanvasLimitedWishingTree"; the load's handle goes with the
// window when Close destroys it. A wish is one command (WishingTreeWish): the day's wish and
// its reward commit together, so a second press or another device finds the wish spent.
// Main thread only.
class CanvasWishingTree : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasLimitedWishingTree";
    static constexpr const char* kTitle = "Wishing Tree";
    static constexpr const char* kAskWish = "Make a wish on the wishing tree?";

    GachaTerms terms;
    engine::GameObject* rewardGrid = nullptr;
    ui::Button* btnWish = nullptr;
    engine::GameObject* rewardResult = nullptr;
    ui::Image* icon = nullptr;
    ui::Text* rewardName = nullptr;
    // Set while a wish is on its way; cleared once it is granted or refused.
    bool canWish = false;

    void Wish();
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void MakeWish();
};
