// Status effects as catalogue entries carry them: the effect kinds and one effect record.
#pragma once

#include <array>
#include <optional>
#include <string_view>

// The kinds of status effect, numbered from 0 in this order (stored by number in documents).
enum class EffectKind : int {
    Strengthen, Flexible, Concentration, Protection, Weaken, Numb, Distract, Bleed, Burn, Stun,
    CpRegen, Attention, Blind, Restriction, InstantPurify, CpDrain, HpRegen, Chaos, CutHp,
    Combustion, Engross, HpDrain, Heal, SereneMind, CoolDown, Rage, DebuffResist, CpShield,
    HealFixed, Excitation, ReactiveForce, HealFixedInstant, InternalInjury, CalmMind,
    DamageAbsorb, Barrier, HpDrainFixed, CPRestoreInstant, ConditionalHealFixed, Unyielding,
    CPRegenFixed, TaijutsuExpert, CutCp, AgiUp, ExtremeMode, HPRegenFixed, TitanMode, Poison,
    BurnCp, Dismantle, ChargeDisable, Scout, Freeze, CpCost, HealItemValueIncrease,
    CPRestoreFixedInstant, PierceHp, CutCpFixed,
};

inline constexpr int kEffectKindCount = 58;

// When an effect works; 0 means it is passive.
enum class ApplicationCondition : int {
    DefaultOrPassive = 0,
    WeaponAttack = 1,
    Charge = 2,
    AnyJutsu = 3,
    AnyTalent = 4,
    ReceiveDamage = 5,
    Dodge = 6,
    OffensiveJutsu = 7,
    OffensiveTalent = 8,
};

inline constexpr int kApplicationConditionCount = 9;

// The member name of the kind ("Strengthen", "HpRegen"); the empty text for a number that
// names no kind.
std::string_view EffectKindName(EffectKind kind);
// The kind of that exact member name; none for any other text.
std::optional<EffectKind> ParseEffectKind(std::string_view name);
std::string_view ApplicationConditionName(ApplicationCondition condition);
std::optional<ApplicationCondition> ParseApplicationCondition(std::string_view name);

// One status effect. Above 0, `constantValue` makes the effect work by amount instead of by
// percentage; for an effect that summons a susanoo it is the number of the form.
struct Effect {
    EffectKind name = EffectKind::Strengthen;
    ApplicationCondition applicationCondition = ApplicationCondition::DefaultOrPassive;
    int constantValue = 0;
    float percentage = 0;
    // 1 means always, which is what an authored effect without a chance gets.
    float chance = 1;
    int turns = 0;

    friend bool operator==(const Effect&, const Effect&) = default;
};
