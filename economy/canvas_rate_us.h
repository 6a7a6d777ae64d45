// The prompt that asks the player to rate the game and pays for the first rating.
#pragma once

#include "engine/game_object.h"
#include "ui/widgets.h"

// Shown by the village; its object is the prompt, hidden once answered. A rating is the
// RateGame command (mark and tokens in one transaction), after which the store page opens
// through the store service; a refusal is only marked. Main thread only.
class CanvasRateUs : public engine::Behaviour {
public:
    static constexpr const char* kRewarded = "You receive 200 tokens!";

    engine::GameObject* bg = nullptr;
    ui::Button* btnRate = nullptr;
    ui::Button* btnNever = nullptr;
    bool rateRequested = false;

    static CanvasRateUs* Build(engine::GameObject* parent);
    void Rate();
    void RateNever();

protected:
    void OnEnable() override;

private:
    void Hide();
};
