// One floating battle text: a number or a word that rises over a fighter and vanishes.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "battle/character.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Built from the damage-text template under a fighter's pointer, inactive; the fighter's
// monitor shows it, which starts the rise, and the rise ends in OnVanish. Main thread only.
class CanvasDamage : public engine::Behaviour {
public:
    static constexpr double TWEEN_DUR = 1.0;
    static constexpr const char* kTemplate = "objects/battle/damage_text";
    // Canvas units the text rises over its life.
    static constexpr float kRise = 70;

    std::function<void()> onFinish;
    // Pictures of the crit, effective and weak icons.
    std::array<std::string, 3> icons{};
    // Colours by DamageTextKind: Damage, HpUp, CpUp, Crit, Effective, Weak.
    std::array<ui::Color, 6> gradients{};
    ui::Text* value = nullptr;
    ui::Text* word = nullptr;
    ui::Image* icon = nullptr;
    ui::Text* info = nullptr;
    ui::Color iconCrit{1, 1, 1, 1};
    ui::Color iconEffective{1, 1, 1, 1};
    ui::Color iconWeak{1, 1, 1, 1};

    // Effective and Weak give their own pair whatever the crit; Critical and None give the
    // crit icon, with the crit colour only on a critical hit.
    static std::pair<DamageTextTheme, DamageTextKind> GetTheme(DamageEffectivity e, bool isCrit);
    void SetValue(int number);
    void SetCustomValue(const DamagePopupInfo& popup);
    // The end of the rise: onFinish, then the text object goes.
    void OnVanish();

    // A text under the fighter's pointer, inactive, with the fighter's monitor made; null
    // when the fighter has no pointer in the world.
    static CanvasDamage* Make(Character& fighter, std::function<void()> onFinish);
    static void RegisterTemplate();

protected:
    void OnEnable() override;

private:
    bool risen_ = false;
};
