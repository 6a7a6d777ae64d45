// The action-time meter widget.
#include "battle/canvas_atb_meter.h"

#include "battle/character.h"
#include "engine/tween.h"

// Sets the meter's fill, ends its tweens and switches the holder found by climbing the parents.
void CanvasATBMeter::SetFillAmount(float amount) {
    if (meter) meter->fillAmount = amount;
}

void CanvasATBMeter::Cancel() { engine::Tweens::KillAll(gameObject()); }

void CanvasATBMeter::Toggle(bool show) {
    engine::GameObject* holder = gameObject()->parent();
    // A meter without an owner climbs twice, as for a fighter.
    if (holder && !(owner && owner->isPet)) holder = holder->parent();
    if (holder) holder->SetActive(show);
}
