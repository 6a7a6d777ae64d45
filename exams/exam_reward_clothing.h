// The outfit an exam grants, previewed on the exam screen in the cut the character wears.
#pragma once

#include "data/so_gear.h"
#include "data/ninja_rank.h"
#include "engine/game_object.h"
#include "shell/reward_preview.h"
#include "ui/widgets.h"

// Each time it is shown, its icon and its preview's details are the female or the male
// outfit's, as the worn clothing is. Main thread only.
class ExamRewardClothing : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "ExamRewardClothing";

    SOClothing clothingMale;
    SOClothing clothingFemale;
    ui::Image* clothingIcon = nullptr;
    RewardPreview* rewardPreview = nullptr;

    // The preview of the outfit the exam of `rank` grants, from the item catalogue; null for
    // an exam that grants none or an outfit the catalogue does not hold.
    static ExamRewardClothing* Create(engine::GameObject* parent, NinjaRank rank);
    static void RegisterTemplate();

protected:
    void OnEnable() override;
};
