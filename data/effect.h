// Status effects as catalogue entries carry them: the effect kinds and one effect record.
#pragma once

#include <array>
#include <optional>
#include <string>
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

// Whom the source of an effect hands it to.
enum class EffectTarget : int { Self = 0, Enemy = 1, EnemyAll = 2, AllyAll = 3, PetOwner = 4, None = 5 };

inline constexpr int kEffectTargetCount = 6;

// The member name of the kind ("Strengthen", "HpRegen"); the empty text for a number that
// names no kind.
std::string_view EffectKindName(EffectKind kind);
// The kind of that exact member name; none for any other text.
std::optional<EffectKind> ParseEffectKind(std::string_view name);
std::string_view ApplicationConditionName(ApplicationCondition condition);
std::optional<ApplicationCondition> ParseApplicationCondition(std::string_view name);
std::string_view EffectTargetName(EffectTarget target);
std::optional<EffectTarget> ParseEffectTarget(std::string_view name);

// One status effect: as authored (kind, strength, duration, chance, classification flags) and,
// for the copy a fighter received, its id and remaining turns. Above 0, `constantValue` makes
// the effect work by amount instead of by percentage; for an effect that summons a susanoo it
// is the number of the form. A buff has isBuff and not isAilment, a debuff neither, an
// ailment isAilment.
struct Effect {
    EffectKind name = EffectKind::Strengthen;
    ApplicationCondition applicationCondition = ApplicationCondition::DefaultOrPassive;
    int constantValue = 0;
    float percentage = 0;
    // 1 means always, which is what an authored effect without a chance gets.
    float chance = 1;
    int turns = 0;
    EffectTarget target = EffectTarget::Self;
    bool isBuff = false;
    bool isAilment = false;
    // The receiver runs an effect pass as soon as it has it.
    bool applyImmediately = false;
    bool unresistable = false;
    // Survives purify, disperse, debuff clearing and the clearing between stages.
    bool undispersable = false;
    // Of a received copy: links it to its icon.
    std::string id{};
    int turnsLeft = 0;
    // Lands without the chance roll.
    bool isInnateAbility = false;
    // The resist roll's result, set before the effect is received.
    bool isResisted = false;
    // User id of the receiving side in a live battle.
    std::string receiver{};

    // The copy a fighter keeps: the kind, target, amounts, duration, chance and the flags
    // isBuff, isAilment, applyImmediately, undispersable and isResisted, with a new id and all
    // its turns left. The application condition, unresistable, isInnateAbility and receiver
    // are not carried over.
    static Effect Received(const Effect& source, std::string newId);

    bool IsBuff() const { return isBuff && !isAilment; }
    bool IsDebuff() const { return !isBuff; }

    friend bool operator==(const Effect&, const Effect&) = default;
};
