// The flying item a fighter throws up when it uses a consumable, and the consumable's effect.
#pragma once

#include <string>

#include "data/so_consumable.h"
#include "engine/game_object.h"
#include "engine/sprite_renderer.h"

// Placed at the fighter's hand by the item animation; it rises, bursts into a smoke puff and,
// when the puff ends, takes the consumable from the fighter's equipped items and the save and
// applies it, then resumes the scheduler. Taking it only then keeps the item for a player who
// leaves the battle during the animation: the item object goes with the battle screen and
// nothing is taken or applied. Main thread only.
class Item : public engine::Behaviour {
public:
    static constexpr float kRise = 3.0f;
    static constexpr double kRiseTime = 0.4;
    static constexpr float kPuffScale = 1.5f;
    static constexpr double kPuffTime = 0.5;
    static constexpr const char* kSmokePuffTemplate = "BattleItemSmokePuff";

    SOConsumable consumableInfo;
    std::string smokePuff = kSmokePuffTemplate;
    engine::SpriteRenderer* spriteRenderer = nullptr;

    // The template of the consumable's flying item, registered (again) with this definition.
    static std::string TemplateFor(const SOConsumable& consumable);
    static void RegisterSmokePuff();

    // The consumable's effect on the local player's fighter, then the item object goes.
    void ApplyAndDestroy();
    void ApplyConsumable();
    bool Applied() const { return applied_; }

protected:
    void Start() override;

private:
    void Burst();
    bool applied_ = false;
};
