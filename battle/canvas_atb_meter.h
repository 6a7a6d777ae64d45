// A fighter's action-time meter above it: the fill shown, and the owner's turn handler.
#pragma once

#include <functional>

#include "engine/game_object.h"
#include "ui/widgets.h"

class Character;

// Sits on the meter object of a fighter (`Character::atbMeter`). The scheduler shows the fill
// and calls OnMeterFull when the fill reaches the top. Main thread only.
class CanvasATBMeter : public engine::Behaviour {
public:
    // The owner's turn handler, installed by the owner.
    std::function<void()> OnMeterFull;
    Character* owner = nullptr;
    // Its fill amount (0 to 1) shows the fill.
    ui::Image* meter = nullptr;

    void SetFillAmount(float amount);
    void Reset() { SetFillAmount(0); }
    // Stops every tween running on the meter's object.
    void Cancel();
    // Shows or hides the meter's holder: the parent for a pet, the parent's parent otherwise.
    void Toggle(bool show);
};
