// The battle speed control: five speed factors the player steps through while a battle runs.
#pragma once

#include <array>

#include "engine/game_object.h"
#include "ui/text.h"

// On the battle screen. While shown, the game's time scale is the chosen factor, so meters,
// routines, tweens and animators of the battle all follow it; hidden, the game runs at 1x and
// the choice is kept for the next time the control shows. Offered only outside live battles
// and to VIP players. Main thread only.
class CanvasBattleSpeed : public engine::Behaviour {
public:
    static constexpr std::array<float, 5> speeds{1, 1.5f, 2, 2.5f, 3};
    // Kept while the application runs: the chosen speed carries over to the next battle.
    static inline int speedIndex = 0;

    ui::Text* timeText = nullptr;

    void Show(bool show);
    // The control's button: the next factor, back to the first after the last.
    void FastForward();
    void SetSpeed(int index);
    // VIP players outside live battles.
    static bool Offered();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RunAtNormalSpeed();
};
