// The command menu's checks: effects that forbid a command, CP and HP that cannot pay for it.
#include "battle/battle_command_rules.h"

#include <cmath>

#include "battle/character.h"
#include "shell/game_utility.h"

// Answers, for each battle command, whether the fighter's effects, CP and HP allow it. The refusal
// checks return at the first rule that fails, so their order decides which text the player sees
// when several apply, and an empty optional means go ahead. The cost helpers feed those checks.
// Excitation is handled in two places: inside the jutsu cost, but in the cast check for talents.
bool BattleCommandRules::HasExcitation(const Character& fighter) { return fighter.HasEffect(EffectKind::Excitation); }

int BattleCommandRules::JutsuCost(const SOJutsu& jutsu, const Character& fighter) {
    if (HasExcitation(fighter)) return 0;
    int total = jutsu.cpCost;
    for (const Effect& e : fighter.effects) {
        // Each surcharge is rounded up by itself from the base cost, not from the running total: a
        // cost of 30 with two effects of 0.25 gives 30 + 8 + 8 = 46.
        if (e.name == EffectKind::CpCost)
            total += static_cast<int>(std::ceil(static_cast<double>(e.percentage) * jutsu.cpCost));
    }
    return total;
}

int BattleCommandRules::TalentCost(const TalentSkill& skill, const Character& fighter, int skillLevel) {
    return skill.CalculateCp(fighter.level, skillLevel);
}

std::string BattleCommandRules::NotEnoughChakra(int cost, int cp) {
    return "Not enough Chakra.\nRequired: " + std::to_string(cost) + "\nYour CP: " + std::to_string(cp);
}

int BattleCommandRules::TaijutsuRecoil(const Character& fighter) {
    double factor = 0.05;
    // Only the first TaijutsuExpert counts. With 1000 max HP the recoil is 50 without one, and 25
    // with a percentage of 0.5.
    if (const Effect* expert = fighter.FirstEffect(EffectKind::TaijutsuExpert))
        factor = 0.05 - static_cast<double>(expert->percentage) * 0.05;
    return static_cast<int>(std::floor(factor * fighter.MaxHp()));
}

std::optional<std::string> BattleCommandRules::Attack(const Character& fighter) {
    const bool blocked = fighter.HasEffect(EffectKind::Barrier) || fighter.HasEffect(EffectKind::Dismantle);
    if (blocked && !fighter.HasEffect(EffectKind::Unyielding)) return kWeaponRefused;
    return std::nullopt;
}

std::optional<std::string> BattleCommandRules::Charge(const Character& fighter) {
    if (fighter.HasEffect(EffectKind::ChargeDisable) && !fighter.HasEffect(EffectKind::Unyielding)) return kChargeRefused;
    return std::nullopt;
}

std::optional<std::string> BattleCommandRules::Items(bool livePvp) {
    if (livePvp) return kItemsRefused;
    return std::nullopt;
}

std::optional<std::string> BattleCommandRules::SelectTaijutsu(const Character& fighter, const SOJutsu& jutsu) {
    // Equality refuses too: a recoil of 50 blocks a fighter at 50 HP and lets one at 51 through.
    if (jutsu.IsTaijutsu() && TaijutsuRecoil(fighter) >= fighter.Hp()) return kTaijutsuRefused;
    return std::nullopt;
}

std::optional<std::string> BattleCommandRules::CastJutsu(const Character& fighter, const SOJutsu& jutsu) {
    if (GameUtility::IsSignalJutsu(jutsu.id)) return std::nullopt;
    const int cost = JutsuCost(jutsu, fighter);
    if (fighter.cp < cost) return NotEnoughChakra(cost, fighter.cp);
    if (fighter.HasEffect(EffectKind::Restriction)) return kRestricted;
    return std::nullopt;
}

std::optional<std::string> BattleCommandRules::CastTalent(const Character& fighter, const TalentSkill& skill,
                                                           int skillLevel) {
    if (fighter.HasEffect(EffectKind::Barrier)) return kBarrier;
    const int cost = TalentCost(skill, fighter, skillLevel);
    // TalentCost ignores Excitation, so the waiver has to be made here.
    if (fighter.cp < cost && !HasExcitation(fighter)) return NotEnoughChakra(cost, fighter.cp);
    if (skill.name == kUltimateDance && !fighter.HasEffect(EffectKind::ExtremeMode)) return kExtremeModeNeeded;
    return std::nullopt;
}
