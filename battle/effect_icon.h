// One icon of a fighter's effect bar: the effect's picture, buff or debuff arrow, star, turns.
#pragma once

#include "data/effect.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Counts its turns down on its own, from the effect's turns, at every turn-start countdown of
// its fighter, and destroys itself at 0, in step with the effect's expiry. Main thread only.
class EffectIcon : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "battle/EffectIcon";
    static constexpr float kPulseScale = 1.5f;
    static constexpr double kPulseUp = 0.25;
    static constexpr double kPulseBack = 0.5;

    ui::Image* icon = nullptr;
    ui::Image* arrowUp = nullptr;
    ui::Image* arrowDown = nullptr;
    ui::Text* turns = nullptr;
    engine::GameObject* star = nullptr;
    // Shown in place of a picture for a kind the icon list has none for.
    ui::Text* initials = nullptr;
    Effect effect;

    static void RegisterTemplate();

    void SetData(const Effect& e);
    void ReduceTurn();
    // Grows to 1.5 times and settles back (ShrinkBack).
    void Pulsate();
    void ShrinkBack();
    void Hide();
    void Show();
    const Effect& GetEffect() const { return effect; }

    // The number the turns label shows.
    int TurnsShown() const { return turnsShown_; }
    bool IsShown() const;
    // Destroyed (or about to be, at the end of the frame): the bar no longer counts it.
    bool IsGone() const { return gone_; }
    void DestroySelf();
    bool IsPulsing() const;

private:
    int turnsShown_ = 0;
    bool gone_ = false;
    engine::TweenId tween_ = 0;
    void SetScale(float s);
};
