// Names of the effect kinds and application conditions, as authored and as tooltips show them.
#include "data/effect.h"

#include <cstddef>

namespace {

// Translates three enums to and from their authored names, and builds the copy of an effect under
// a new id. Each table is indexed by the enum's number, so its order must follow the enum; the
// static asserts notice missing names but not swapped ones. NameAt and NumberOf serve all three
// tables, so both directions share one list.
constexpr std::array<std::string_view, kEffectKindCount> kKindNames = {
    "Strengthen", "Flexible", "Concentration", "Protection", "Weaken", "Numb", "Distract",
    "Bleed", "Burn", "Stun", "CpRegen", "Attention", "Blind", "Restriction", "InstantPurify",
    "CpDrain", "HpRegen", "Chaos", "CutHp", "Combustion", "Engross", "HpDrain", "Heal",
    "SereneMind", "CoolDown", "Rage", "DebuffResist", "CpShield", "HealFixed", "Excitation",
    "ReactiveForce", "HealFixedInstant", "InternalInjury", "CalmMind", "DamageAbsorb", "Barrier",
    "HpDrainFixed", "CPRestoreInstant", "ConditionalHealFixed", "Unyielding", "CPRegenFixed",
    "TaijutsuExpert", "CutCp", "AgiUp", "ExtremeMode", "HPRegenFixed", "TitanMode", "Poison",
    "BurnCp", "Dismantle", "ChargeDisable", "Scout", "Freeze", "CpCost", "HealItemValueIncrease",
    "CPRestoreFixedInstant", "PierceHp", "CutCpFixed",
};
// Holds while CutCpFixed is the last kind; a kind added after it needs this line, the count and
// the table changed together.
static_assert(static_cast<int>(EffectKind::CutCpFixed) + 1 == kEffectKindCount);
// A short list would leave trailing names empty; every kind must have its name.
static_assert(!kKindNames.back().empty());

constexpr std::array<std::string_view, kApplicationConditionCount> kConditionNames = {
    "DefaultOrPassive", "WeaponAttack", "Charge", "AnyJutsu", "AnyTalent",
    "ReceiveDamage", "Dodge", "OffensiveJutsu", "OffensiveTalent",
};
static_assert(!kConditionNames.back().empty());

constexpr std::array<std::string_view, kEffectTargetCount> kTargetNames = {
    "Self", "Enemy", "EnemyAll", "AllyAll", "PetOwner", "None",
};
static_assert(!kTargetNames.back().empty());

template <std::size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int number) {
    // An enum can carry a number outside its table, for example from a cast; that gives the empty
    // text instead of a read past the array.
    return number >= 0 && static_cast<std::size_t>(number) < N ? names[static_cast<std::size_t>(number)]
                                                               : std::string_view();
}

template <std::size_t N>
std::optional<int> NumberOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        // The match is exact, including case: "Stun" is found at index 9, "stun" is not found.
        if (names[i] == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string_view EffectKindName(EffectKind kind) { return NameAt(kKindNames, static_cast<int>(kind)); }

std::optional<EffectKind> ParseEffectKind(std::string_view name) {
    auto number = NumberOf(kKindNames, name);
    // The explicit optional gives both branches a common type, as a bare enum value and nullopt
    // have none.
    return number ? std::optional(static_cast<EffectKind>(*number)) : std::nullopt;
}

std::string_view ApplicationConditionName(ApplicationCondition condition) {
    return NameAt(kConditionNames, static_cast<int>(condition));
}

std::optional<ApplicationCondition> ParseApplicationCondition(std::string_view name) {
    auto number = NumberOf(kConditionNames, name);
    return number ? std::optional(static_cast<ApplicationCondition>(*number)) : std::nullopt;
}

std::string_view EffectTargetName(EffectTarget target) { return NameAt(kTargetNames, static_cast<int>(target)); }

std::optional<EffectTarget> ParseEffectTarget(std::string_view name) {
    // "None" is a target with a name of its own; nullopt means that the text names no target.
    auto number = NumberOf(kTargetNames, name);
    return number ? std::optional(static_cast<EffectTarget>(*number)) : std::nullopt;
}

Effect Effect::Received(const Effect& source, std::string newId) {
    // Starts from the defaults, so only the members listed below carry over; a new member of
    // Effect keeps its default in the copy until it is added here.
    Effect copy;
    copy.name = source.name;
    copy.target = source.target;
    copy.constantValue = source.constantValue;
    copy.percentage = source.percentage;
    copy.turns = source.turns;
    copy.chance = source.chance;
    copy.isBuff = source.isBuff;
    copy.isAilment = source.isAilment;
    copy.applyImmediately = source.applyImmediately;
    copy.undispersable = source.undispersable;
    copy.isResisted = source.isResisted;
    copy.id = std::move(newId);
    // Counts from the full duration, not from what the source has left: a source with 3 turns and
    // 1 remaining gives a copy with 3 remaining.
    copy.turnsLeft = source.turns;
    return copy;
}
