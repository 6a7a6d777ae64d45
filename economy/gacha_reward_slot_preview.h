// One cell of a reward table's preview: the reward's picture, its star and its drop rate.
#pragma once

#include <string>

#include "data/so_gacha_reward.h"
#include "engine/game_object.h"
#include "shell/item_details_popup.h"
#include "shell/reward_preview.h"
#include "ui/widgets.h"

// Serves the gacha and the wishing tree alike. A tap on the cell shows the reward's details
// with its drop rate. Main thread only.
class GachaRewardSlotPreview : public engine::Behaviour {
public:
    static constexpr const char* kDropRate = "\n\n<color={0}>Drop rate: {1}%</color>";
    static constexpr const char* kDropRateColor = "#C1AAFF";
    // The misc sprites of the amounts.
    static constexpr int kTokenSprite = 1;
    static constexpr int kGoldSprite = 4;
    static constexpr int kTpSprite = 8;

    engine::GameObject* star = nullptr;
    ui::Image* icon = nullptr;
    float probability = 0;
    RewardPreview* rewardPreview = nullptr;

    // The picture, the name and the description of a reward as the character would receive
    // it (`female`: the clothing given instead); an item kind, jutsu or pet the catalogues do
    // not hold has no name.
    static ItemDetails Describe(const SOGachaReward& reward, bool female);
    // "{0} Tokens", "{0} Gold" or "{0} TP" of an amount; empty for a permanent reward.
    static std::string AmountName(const SOGachaReward& reward);
    static std::string DropRateLine(float probability);

    static GachaRewardSlotPreview* Create(engine::GameObject* parent, const std::string& name, float x, float y);
    void SetData(const SOGachaReward& reward);
};
