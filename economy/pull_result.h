// The gacha's result grid and its eggs, opened one by one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/so_gacha_reward.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// One egg of a pull. Its reward was granted with the roll's payment; opening it shows what it
// is and tells what the roll did with it (the gold paid for a duplicate, a rare find posted to
// the global chat).
class EggResult : public engine::Behaviour {
public:
    static constexpr const char* kConverted = "You already have this reward. Item was converted to {0} gold instead.";
    static constexpr const char* kRareFind = "{0} acquired {1} from gacha rolls!";
    static constexpr const char* kRarePet = "{0} acquired a new pet {1} from gacha rolls!";

    engine::GameObject* eggWhole = nullptr;
    engine::GameObject* eggOpen = nullptr;
    ui::Image* icon = nullptr;
    ui::Text* rewardName = nullptr;
    engine::GameObject* star = nullptr;
    ui::Button* button = nullptr;
    std::function<void()> OnOpen;
    SOGachaReward reward;
    // The gold the roll paid instead of this egg's reward; 0 when it granted the reward.
    int convertedGold = 0;

    void SetReward(const SOGachaReward& drawn, int converted);
    void Open();
    bool opened() const { return eggOpen && eggOpen->activeSelf(); }
};

class PullResult : public engine::Behaviour {
public:
    static constexpr int kEggs = 10;

    engine::GameObject* grid = nullptr;
    engine::GameObject* btnClose = nullptr;
    int eggCount = 0;
    int openedCount = 0;

    struct Drawn {
        SOGachaReward reward;
        int convertedGold = 0;
    };
    void SetRewards(const std::vector<Drawn>& drawn);
    EggResult* EggAt(int index) const;

    // The grid's layout under `parent`, hidden.
    static PullResult* Create(engine::GameObject* parent);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
