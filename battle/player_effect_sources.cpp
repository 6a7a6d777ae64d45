// Effects a player-like fighter carries from its gear, passive talents and element, applied at
// the moment each names (turn start, weapon hit, charge, cast, damage taken, dodge).
#include "battle/battle_questions.h"
#include "battle/player.h"

#include <algorithm>

#include "battle/battle_system.h"
#include "battle/spawn_system.h"
#include "data/resource_manager.h"
#include "engine/debug_log.h"
#include "engine/random.h"
#include "pvp/live_pvp_system.h"

namespace {

// Index of an element's perk in the editor's perk list; the live opening perk is 6.
constexpr int kLivePvpOpeningPerk = 6;
// Ties an element name to its slot in elementalPerkEffects. The text floats up when the perk's
// roll succeeds; an empty text shows nothing.
struct PerkOfElement {
    std::string_view element;
    int index;
    std::string_view text;
};
// The index is written out, so the order of the rows does not matter. What must hold is that each
// index agrees with that perk's position in the resource list.
constexpr PerkOfElement kPerks[] = {
    {"Fire", 0, ""}, {"Lightning", 1, ""}, {"Wind", 2, "Breeze"}, {"Water", 3, "Excitation"}, {"Earth", 4, "Harden"},
};

// The pointer leads into the caller's vector, so it holds only until that vector is changed or
// destroyed. Null means the kind is absent.
const Effect* FirstOfKind(const std::vector<Effect>& list, EffectKind kind) {
    auto at = std::find_if(list.begin(), list.end(), [kind](const Effect& e) { return e.name == kind; });
    return at == list.end() ? nullptr : &*at;
}

}  // namespace

// Perk, gear and passive talents go in first, so that ApplyEffects(true) already finds what they
// added. The live opening perk joins only while playerTurnCount is still 0.
void Player::CheckEffects() {
    RollElementalPerk();
    ApplyGearEffects(ApplicationCondition::DefaultOrPassive, nullptr);
    ApplyPassiveTalentEffects(ApplicationCondition::DefaultOrPassive, nullptr);
    if (BattleQuestions::IsOnlinePvp() && playerTurnCount == 0) AddLivePvpOpeningPerk();
    ApplyEffects(true);
}

// Gives up early when this fighter's rolls are made elsewhere, so the perk is not decided a second
// time here. An element without a row in kPerks, compared by exact spelling, gets no perk.
void Player::RollElementalPerk() {
    const ResourceManager* resources = ResourceManager::Instance;
    if (!resources || !statsMod || RollsElsewhere()) return;
    const std::string& element = statsMod->element;
    auto perk = std::find_if(std::begin(kPerks), std::end(kPerks), [&](const PerkOfElement& p) { return p.element == element; });
    if (perk == std::end(kPerks)) return;
    // A perk list shorter than the editor's gives this element no perk.
    if (static_cast<std::size_t>(perk->index) >= resources->elementalPerkEffects.size()) return;
    // Taken as a copy, because the flag set next must not reach the shared resource list.
    Effect effect = resources->elementalPerkEffects[static_cast<std::size_t>(perk->index)];
    effect.isInnateAbility = true;
    if (!GameUtility::RollChance(effect.chance)) return;
    if (!perk->text.empty()) SpawnEffectText(std::string(perk->text), DamageTextKind::Damage);
    AddEffect(effect, false);
}

// Unlike the elemental perk, this one is added without a roll at this point. Index 6 needs a list
// of at least seven entries, hence the size test.
void Player::AddLivePvpOpeningPerk() {
    const ResourceManager* resources = ResourceManager::Instance;
    if (!resources || resources->elementalPerkEffects.size() <= static_cast<std::size_t>(kLivePvpOpeningPerk)) return;
    AddEffect(resources->elementalPerkEffects[kLivePvpOpeningPerk], false);
}

// Returns copies, in the order clothing, weapon, hair, back item, accessory; an empty slot adds
// nothing. One side effect lasts: a progressive weapon's computed percentages are written into
// weaponInfo itself, where GetTotalAgiUpPercent reads them too.
std::vector<Effect> Player::GearEffects() {
    std::vector<Effect> list;
    auto add = [&list](const std::vector<Effect>& effects) { list.insert(list.end(), effects.begin(), effects.end()); };
    if (clothing) add(clothing->effects);
    if (weaponInfo) {
        // Progressive stats carry the first three effects only; a fourth keeps its authored
        // percentage rather than dropping to 0.
        if (weaponInfo->progressiveStats.enabled) {
            // The keys count from one: index 0 asks for "effect1" and index 2 for "effect3". A
            // weapon with two effects stops after "effect2".
            for (std::size_t k = 0; k < std::min<std::size_t>(3, weaponInfo->effects.size()); ++k)
                weaponInfo->effects[k].percentage = weaponInfo->GetProgressiveEffectValue("effect" + std::to_string(k + 1));
        }
        add(weaponInfo->effects);
    }
    if (hairItem) add(hairItem->effects);
    if (backItem) add(backItem->effects);
    if (accessory) add(accessory->effects);
    return list;
}

void Player::ApplyGearEffects(ApplicationCondition condition, Character* customTarget) {
    ApplyEffectsByCondition(GearEffects(), condition, customTarget);
}

// Extreme skills are gathered only while an extreme talent is active, secret ones from both slots.
// Each list is filtered by level and then applied, extreme before secret.
void Player::ApplyPassiveTalentEffects(ApplicationCondition condition, Character* customTarget) {
    if (!playerTalent) return;
    std::vector<TalentSkill> extreme;
    if (playerTalent->HasActiveExtremeTalent()) extreme = playerTalent->GetPassiveExtremeTalentSkills();
    std::vector<TalentSkill> secret;
    for (int slot : {0, 1}) {
        if (auto skills = playerTalent->GetPassiveSecretTalentSkills(slot)) secret.insert(secret.end(), skills->begin(), skills->end());
    }
    // Skills at level 0 have to go before ApplyTalentSkillEffects, which adds a turn to whatever
    // GetEffectTurns yields and would still build an effect for them.
    std::erase_if(extreme, [this](const TalentSkill& s) { return playerTalent->GetExtremeTalentSkillLevel(s.name) == 0; });
    std::erase_if(secret, [this](const TalentSkill& s) { return playerTalent->GetSecretTalentSkillLevel(s.name) == 0; });
    ApplyTalentSkillEffects(std::move(extreme), condition, customTarget);
    ApplyTalentSkillEffects(std::move(secret), condition, customTarget);
}

// The skills arrive by value, so the figures written for the current level change copies and leave
// the talent's own definitions alone.
void Player::ApplyTalentSkillEffects(std::vector<TalentSkill> skills, ApplicationCondition condition,
                                     Character* customTarget) {
    std::vector<Effect> list;
    for (TalentSkill& skill : skills) {
        const int level = skill.talentType == TalentType::Secret ? playerTalent->GetSecretTalentSkillLevel(skill.name)
                                                                 : playerTalent->GetExtremeTalentSkillLevel(skill.name);
        for (Effect& effect : skill.jutsuEffect.effects) {
            // Stored one turn longer than the level's figure: a result of 2 becomes 3.
            effect.turns = skill.GetEffectTurns(level) + 1;
            effect.chance = skill.GetEffectChance(level);
            effect.percentage = skill.GetEffectPercentage(level);
            effect.constantValue = skill.GetConstantValueForLevel(level);
            list.push_back(effect);
        }
    }
    ApplyEffectsByCondition(std::move(list), condition, customTarget);
}

// Handles just the effects whose condition equals the one asked for. Both enemy cases need at
// least one enemy on the field; any other target falls to the fighter itself.
void Player::ApplyEffectsByCondition(std::vector<Effect> list, ApplicationCondition condition, Character* customTarget) {
    const SpawnSystem* spawn = SpawnSystem::Instance;
    const bool live = BattleQuestions::IsOnlinePvp();
    // A fighter's enemies are the other side: the east for the player's side, the west for an
    // AI fighter placed against the player.
    const bool west = SpawnSystem::IsWest(position);
    auto enemies = [&]() -> std::vector<Character*> {
        if (!spawn) return {};
        return west ? spawn->GetAllEnemies() : spawn->GetAllCharactersOnPlayerSide();
    };
    // Without a spawn system the count is 0, which makes both enemy cases drop their effect.
    auto enemyCount = [&]() -> int {
        if (!spawn) return 0;
        return west ? spawn->GetEnemyCount() : static_cast<int>(spawn->GetAllCharactersOnPlayerSide().size());
    };
    for (const Effect& effect : list) {
        if (effect.applicationCondition != condition) continue;
        switch (effect.target) {
            case EffectTarget::EnemyAll:
                if (enemyCount() < 1) break;
                // A single forward is enough, since ForwardEffectToOpponent addresses the one live
                // opponent.
                if (live) {
                    ForwardEffectToOpponent(effect);
                    break;
                }
                for (Character* enemy : enemies())
                    if (enemy) enemy->AddEffect(effect, false);
                break;
            case EffectTarget::Enemy: {
                if (enemyCount() < 1) break;
                // When damage is received, the character whose turn it is becomes the target,
                // replacing any earlier choice.
                if (condition == ApplicationCondition::ReceiveDamage && BattleSystem::Instance)
                    currentTarget = BattleSystem::Instance->WhosTurn();
                // currentTarget is a member, so a target drawn here also serves the later Enemy
                // effects of the list instead of a new draw for each.
                if (!currentTarget) {
                    std::vector<Character*> pool = enemies();
                    std::erase(pool, nullptr);
                    // One candidate is taken without a draw, so a live match's copies draw alike.
                    if (pool.size() == 1) {
                        currentTarget = pool.front();
                    } else if (!pool.empty()) {
                        engine::Random& random = BattleSystem::Instance ? *BattleSystem::Instance->random : engine::Random::Shared();
                        currentTarget = pool[random.Index(pool.size())];
                    }
                }
                // An explicit target beats both the earlier choice and the draw, and it stays in
                // currentTarget afterwards.
                if (customTarget) currentTarget = customTarget;
                if (!currentTarget) break;
                // A reaction to damage is added directly even in a live match; under the other
                // conditions a live effect goes through the room.
                if (!live || condition == ApplicationCondition::ReceiveDamage) currentTarget->AddEffect(effect, false);
                else ForwardEffectToOpponent(effect);
                break;
            }
            default:
                AddEffect(effect, false);
                break;
        }
    }
}

void Player::ForwardEffectToOpponent(const Effect& effect) {
    // The fighter's owner decides the effect; the other copy hears of it through the room.
    if (RollsElsewhere() || !LivePvpSystem::Instance) return;
    // An innate ability skips this roll. For the rest, a failed roll means nothing is sent.
    if (!effect.isInnateAbility && !RollChance(effect.chance)) return;
    LivePvpSystem& live = *LivePvpSystem::Instance;
    Character* opponent = live.opponent;
    Effect sent = effect;
    // Resistance is settled before sending and travels with the effect. With no opponent set it
    // counts as not resisted.
    sent.isResisted = opponent && opponent->IsResisted(sent);
    live.EnqueueEffectTo(std::move(sent), false, this, opponent);
}

// Takes the first AgiUp of each piece, then the talent's share. A weapon listing 10 and then 5
// gives 10; clothing with 8 brings the total to 18.
float Player::GetTotalAgiUpPercent() {
    float total = 0;
    auto add = [&total](const std::vector<Effect>& list) {
        if (const Effect* agiUp = FirstOfKind(list, EffectKind::AgiUp)) total += agiUp->percentage;
    };
    if (weaponInfo) add(weaponInfo->effects);
    if (backItem) add(backItem->effects);
    if (clothing) add(clothing->effects);
    if (accessory) add(accessory->effects);
    if (playerTalent && playerTalent->HasActiveExtremeTalent() &&
        playerTalent->GetExtremeTalentName().value_or("") == "Eight Extremities") {
        if (auto skill = playerTalent->GetExtremeTalentSkill("Eight Extremities Strengthen")) {
            const int level = playerTalent->GetExtremeTalentSkillLevel(skill->name);
            if (level != 0) total += skill->GetEffectPercentage(level);
        }
    }
    return total;
}
