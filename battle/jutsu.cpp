// One hit of a jutsu or talent skill: area spread, dodge, cleansing, effects, damage and elements.
#include "battle/jutsu.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "battle/atb_system.h"
#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/player.h"
#include "battle/player_ai.h"
#include "battle/spawn_system.h"
#include "battle/target_system.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/transform2d.h"
#include "pvp/live_pvp_system.h"
#include "shell/game_utility.h"

namespace {
// The talent skills that count as body techniques for the taijutsu bonuses.
constexpr std::array<std::string_view, 3> kBodyTechniqueTalents{"Soul Punch", "Eight Extremities Fist", "Ultimate Dance"};

// Decides in ResolveHit, the cleanses and AddEffects whether a result is sent as a signal or
// applied on the spot. Doing both would count it twice.
bool LiveBattle() { return BattleQuestions::IsOnlinePvp(); }

// The battle's own generator comes first, so the rolls in this code draw from one sequence; the
// shared one serves when there is no battle or it has no generator.
engine::Random& BattleRandom() {
    return BattleSystem::Instance && BattleSystem::Instance->random ? *BattleSystem::Instance->random : engine::Random::Shared();
}

// Does nothing without a battle or a scheduler, so callers need no test of their own.
void ResumeScheduler() {
    if (BattleSystem::Instance && BattleSystem::Instance->atbSystem) BattleSystem::Instance->atbSystem->Resume();
}

void ShowWord(Character* over, const std::string& text) {
    if (!over) return;
    DamagePopupInfo info;
    info.text = text;
    info.isWord = true;
    over->SpawnCustomDamageValue(info);
}

// The overdrive meter empties; without the meter on screen the overdrive ends here.
void ResetOverdrive(Player* caster) {
    // When this hook is set, ExitOverdrive is not called here and ending the overdrive is left to
    // the meter.
    if (Player::screens.resetOverdriveMeter) return Player::screens.resetOverdriveMeter();
    if (caster) caster->ExitOverdrive();
}
}  // namespace

// ---- Identity ---------------------------------------------------------------------------------

bool Jutsu::IsTalentSkill() const { return !talentSkill.name.empty(); }

// A talent skill has no jutsuInfo, so it strikes as "None".
std::string Jutsu::AttackElement() const { return jutsuInfo ? jutsuInfo->GetIdPrefixCapitalized() : std::string("None"); }

// A set jutsuInfo takes precedence over talentSkill, as in the other lookups. The result is a
// reference to the skill's own list, which is why AddEffects copies it before changing any
// fighter.
const std::vector<Effect>& Jutsu::SkillEffects() const {
    return jutsuInfo ? jutsuInfo->jutsuEffect.effects : talentSkill.jutsuEffect.effects;
}

bool Jutsu::Undodgeable() const {
    if (jutsuInfo) return jutsuInfo->undodgeable;
    return IsTalentSkill() && talentSkill.undodgeable;
}

bool Jutsu::IsAreaSkill() const { return (jutsuInfo && jutsuInfo->isDamageAoe) || (!jutsuInfo && IsTalentSkill() && talentSkill.isAoe); }

// Falls back on the fighter whose turn it is when no caster was set or the caster is gone. That
// fighter may not be a Player, and then the result is null, so callers must test it.
Player* Jutsu::GetCaster() const {
    if (Player* known = casterRef_.get()) return known;
    Character* turn = BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr;
    return dynamic_cast<Player*>(turn);
}

// Unlike GetCaster this does not fall back on the turn: it is null unless SetData gave a caster
// that still exists.
Character* Jutsu::KnownCaster() const { return casterRef_.get(); }

// Where the target is read depends on who casts: the target system for the player, the local
// player for a live opponent, the AI's own field for an AI fighter, otherwise currentTarget. The
// result may be null or already dead, and ResolveHit tests for both.
Character* Jutsu::HitTarget() const {
    Player* c = GetCaster();
    if (!c) return nullptr;
    if (c->tag == BattleQuestions::TagPlayer) {
        // With nothing picked the first enemy on the field is taken, as the target system does.
        TargetSystem* targets = BattleSystem::Instance ? BattleSystem::Instance->targetSystem : nullptr;
        Character* picked = targets ? targets->Target() : c->currentTarget;
        if (!picked && SpawnSystem::Instance) picked = SpawnSystem::Instance->GetAvailableEnemy();
        return picked;
    }
    if (c->tag == GameUtility::TagPlayerEnemyLive) return Player::Instance;
    if (auto* ai = dynamic_cast<PlayerAi*>(static_cast<Character*>(c))) return ai->target;
    return c->currentTarget;
}

// Asks for the turn holder first and the caster second, the reverse of GetCaster. On null, callers
// go on with accuracy 0, critical chance 0 and a multiplier of 1.
const CharacterStats* Jutsu::HitStats() const {
    Character* turn = BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr;
    if (!turn) turn = GetCaster();
    return turn && turn->statsMod ? &turn->statsMod->Effective() : nullptr;
}

// Sides are told apart by west or not west of the field. Only pets are left out, so the list can
// hold the caster and fallen fighters.
std::vector<Character*> Jutsu::GetAllies() const {
    std::vector<Character*> out;
    Player* c = GetCaster();
    if (!c || !SpawnSystem::Instance) return out;
    const bool west = SpawnSystem::IsWest(c->position);
    for (Character* f : SpawnSystem::Instance->characters) {
        if (f && !f->isPet && SpawnSystem::IsWest(f->position) == west) out.push_back(f);
    }
    return out;
}

std::vector<Character*> Jutsu::GetEnemies() const {
    std::vector<Character*> out;
    Player* c = GetCaster();
    if (!c || !SpawnSystem::Instance) return out;
    const bool west = SpawnSystem::IsWest(c->position);
    for (Character* f : SpawnSystem::Instance->characters) {
        if (f && !f->isPet && SpawnSystem::IsWest(f->position) != west) out.push_back(f);
    }
    return out;
}

// Returns copies, so RemoveEffects can change the fighter's list while it works through the
// result.
std::vector<Effect> Jutsu::GetBuffs(const Character* c, bool buffs) {
    std::vector<Effect> out;
    if (!c) return out;
    for (const Effect& e : c->effects) {
        if (e.isBuff == buffs) out.push_back(e);
    }
    return out;
}

// ---- Placement and lifetime -------------------------------------------------------------------

void Jutsu::SetData(Player* castBy) {
    // The plain pointer and the guarded reference are set together; GetCaster and OnDestroy read
    // the reference, which turns null when the caster is destroyed.
    caster = castBy;
    casterRef_ = castBy ? castBy->RefAs(castBy) : engine::Ref<Player>{};
    auto* own = GetComponent<engine::Transform2D>();
    auto* theirs = castBy ? castBy->GetComponent<engine::Transform2D>() : nullptr;
    // The sign is flipped rather than set, which keeps the authored size; a second call with the
    // same caster would therefore turn the picture back.
    if (own && theirs && theirs->localScale.x > 0 && !noFlip) own->localScale.x = -own->localScale.x;
}

void Jutsu::Destroy() {
    if (gameObject()) engine::Destroy(gameObject());
}

void Jutsu::OnDestroy() {
    // The loaded instance a taijutsu hits through has no caster; the caster drops it itself.
    Player* c = casterRef_.get();
    // This also covers a caster destroyed before its skill, so nothing is reached through a dead
    // pointer.
    if (!c) return;
    c->ReleaseCastSkillHandle();
    c->castedJutsu.reset();
}

// The comma runs the method and then yields true for "handled"; an unknown function name yields
// false. An AddEffects key with the parameter 1 also resumes the scheduler.
bool Jutsu::OnAnimationEvent(const engine::AnimationEventKey& key) {
    if (key.function == "InflictDamage") return InflictDamage(), true;
    if (key.function == "AddEffects") return AddEffects(key.intParameter), true;
    if (key.function == "Destroy") return Destroy(), true;
    return false;
}

// ---- One hit ----------------------------------------------------------------------------------

void Jutsu::InflictDamage() { ResolveHit(); }

// Works through one hit in a fixed order: area spread, target, dodge, cleansing and effects,
// damage roll, element, blow. The dodge comes before the effects, so a dodged skill leaves neither
// effects nor damage on its target.
void Jutsu::ResolveHit() {
    Player* c = GetCaster();
    // A live opponent's blow is not worked out on this copy, since rolling it here as well would
    // give a second, different result.
    if (!c || c->tag == GameUtility::TagPlayerEnemyLive) return;
    // The first call of an area skill sets the flag and hands over to InflictAreaDamage, which
    // calls back here for one enemy at a time. The flag makes those inner calls skip this branch;
    // without it they would recurse without end.
    if (IsAreaSkill() && !aoeInProgress) {
        aoeInProgress = true;
        InflictAreaDamage();
        return;
    }
    Character* target = HitTarget();
    // Nobody to hit (the target fell before the hit landed): the turn ends here.
    if (!target || target->isDead) return ResumeScheduler();
    const CharacterStats* stats = HitStats();
    if (!Undodgeable() && target->IsDodge(stats ? stats->accuracy : 0.0f)) {
        if (LiveBattle()) {
            if (LivePvpSystem::Instance) LivePvpSystem::Instance->SendDodgeSignal();
            return;
        }
        target->Dodge();
        // The overdrive is normally spent in CalculateJutsuDamage, which a dodged hit never
        // reaches, so it is spent here.
        if (jutsuInfo && jutsuInfo->qteEnabled && c->tag == BattleQuestions::TagPlayer && c->isOverdrive) ResetOverdrive(c);
        return;
    }
    // This runs before the damage roll, so outside a live battle a bonus the skill gives its
    // caster, such as TaijutsuExpert, already counts for this blow.
    CheckJutsuEffect(target);
    // The skill's own effects may fell the target before the blow lands.
    if (target->isDead) return ResumeScheduler();
    const auto [damage, critical] = CalculateJutsuDamage();
    // Clamped while still a float, because casting a float beyond the int range is undefined. The
    // cast drops the fraction: 104.9 becomes 104, and a negative value becomes 0.
    const int rolled = static_cast<int>(std::clamp(damage, 0.0f, static_cast<float>(Character::kHitCap)));
    const auto [dealt, effectivity] = BattleSystem::CalculateElementalDamageEffectivity(
        AttackElement(), ElementName(target->element), rolled);
    // Both copies take the hit when the room brings it back.
    if (LiveBattle()) {
        if (LivePvpSystem::Instance)
            LivePvpSystem::Instance->SendJutsuInflictDamageSignal(c, dealt, critical, static_cast<int>(effectivity));
        return;
    }
    TargetSystem* targets = BattleSystem::Instance ? BattleSystem::Instance->targetSystem : nullptr;
    if (targets) return targets->InflictDamage(dealt, critical, effectivity, target);
    target->Hurt(dealt, critical, effectivity, Element::None);
}

// Aims the caster at one enemy after another and runs ResolveHit again, so they get separate dodge
// and damage rolls. The field written for an enemy must be one that HitTarget reads for that kind
// of caster, or the blows would land on the wrong fighter.
void Jutsu::InflictAreaDamage() {
    Player* c = GetCaster();
    TargetSystem* targets = BattleSystem::Instance ? BattleSystem::Instance->targetSystem : nullptr;
    // A list of its own, so changes to the spawn system's fighters during the hits do not disturb
    // the loop.
    const std::vector<Character*> enemies = GetEnemies();
    for (Character* enemy : enemies) {
        if (c && c->isPlayerNpc) {
            if (auto* ai = dynamic_cast<PlayerAi*>(static_cast<Character*>(c))) ai->target = enemy;
            c->currentTarget = enemy;
        } else if (targets) {
            targets->SetCustomTarget(enemy);
        } else if (c) {
            c->currentTarget = enemy;
        }
        if (aoeInProgress) ResolveHit();
    }
    // Cleared so that the next hit of the same skill spreads over the enemies again.
    aoeInProgress = false;
}

// Applies its factors in sequence, each to the result so far. A ninjutsu-style roll of 100 with
// the timed token feature becomes 110 for a matching element, 220 in overdrive and 110 again when
// the token was not perfect; the stats multiplier comes last. Calling this is not free of side
// effects, because it spends the overdrive.
std::pair<float, bool> Jutsu::CalculateJutsuDamage() {
    Player* c = GetCaster();
    engine::Random& random = BattleRandom();
    float d = 0;
    if (jutsuInfo) {
        d = static_cast<float>(random.Range(jutsuInfo->minDamage, jutsuInfo->maxDamage));
    } else if (IsTalentSkill()) {
        const int skillLevel = c && c->playerTalent ? c->playerTalent->GetTalentSkillLevel(talentSkill) : 0;
        const int m = talentSkill.GetDamage(c ? c->level : 1, skillLevel);
        d = static_cast<float>(random.Range(m, m + 10));
    }
    if (jutsuInfo) {
        const SaveManager* save = SaveManager::Instance;
        if (save && save->data && jutsuInfo->GetIdPrefixCapitalized() == save->data->element) d = d * 0.1f + d;
        if (jutsuInfo->qteEnabled) {
            if (c && c->tag == BattleQuestions::TagPlayer && c->isOverdrive) {
                ResetOverdrive(c);
                d = d + d;
            }
            // Without a battle the token counts as not perfect. Taijutsu is exempt from the
            // halving.
            const bool perfect = BattleSystem::Instance && BattleSystem::Instance->isJutsuTokenPerfect;
            if (!jutsuInfo->IsTaijutsu() && !perfect) d = d * 0.5f;
        }
    }
    const bool bodyTechnique =
        (jutsuInfo && jutsuInfo->IsTaijutsu()) ||
        (!jutsuInfo && IsTalentSkill() &&
         std::find(kBodyTechniqueTalents.begin(), kBodyTechniqueTalents.end(), talentSkill.name) != kBodyTechniqueTalents.end());
    if (bodyTechnique && c) {
        // The flat bonus goes in before the percentage, which therefore covers it too: 100 with a
        // constant of 20 and a percentage of 0.5 gives 180, not 170.
        if (const Effect* expert = c->FirstEffect(EffectKind::TaijutsuExpert)) d += static_cast<float>(expert->constantValue);
        if (const Effect* extreme = c->FirstEffect(EffectKind::ExtremeMode)) d += d * extreme->percentage;
    }
    const CharacterStats* stats = HitStats();
    // The chance is a fraction compared with a percent roll: 0.25 wins on rolls below 25. The
    // comparison is strict, so a chance of 0 never wins, not even against a roll of 0.
    const bool critical = static_cast<double>(stats ? stats->critChance : 0.0f) * 100.0 > random.Range(0, 100);
    return {d * (stats ? stats->damageMultiplier : 1.0f), critical};
}

// ---- Cleansing and effects ----------------------------------------------------------------------

void Jutsu::SendEffect(const Effect& effect, Character* target) {
    Player* c = GetCaster();
    LivePvpSystem* live = LivePvpSystem::Instance;
    if (!c || !live) return;
    // Innate abilities skip the roll. The separate test for a chance above 0 is needed because a
    // random value of exactly 0 would otherwise pass a chance of 0.
    if (!effect.isInnateAbility && !(effect.chance > 0 && BattleRandom().Value() <= effect.chance)) return;
    // A copy, because isResisted is filled in below; resistance is decided once here and travels
    // with the effect.
    Effect sent = effect;
    switch (effect.target) {
        case EffectTarget::Enemy:
        case EffectTarget::EnemyAll:
            // Of the two players the one not acting receives it.
            sent.isResisted = target && target->IsResisted(sent);
            return live->EnqueueEffect(std::move(sent), false, c, true);
        case EffectTarget::Self:
        // With one player on each side, "all allies" comes down to the caster.
        case EffectTarget::AllyAll:
            sent.isResisted = c->IsResisted(sent);
            return live->EnqueueEffect(std::move(sent), false, c, false);
        case EffectTarget::PetOwner:
        case EffectTarget::None: return;
    }
}

// Cleansing comes first, so a disperse or debuff clear cannot strip what this skill is about to
// add. Gear and passive talent effects follow, then the skill's own, with 0 so that the scheduler
// is not resumed before the blow lands.
void Jutsu::CheckJutsuEffect(Character* target) {
    const bool hasEffects = !SkillEffects().empty();
    ApplyCleanse(target);
    if (Player* c = GetCaster()) {
        const ApplicationCondition condition = jutsuInfo ? ApplicationCondition::OffensiveJutsu : ApplicationCondition::OffensiveTalent;
        c->ApplyGearEffects(condition, target);
        c->ApplyPassiveTalentEffects(condition, target);
    }
    if (hasEffects) AddEffects(0);
}

// ApplyEffects runs on the target after both removals, even when the skill cleanses nothing.
void Jutsu::ApplyCleanse(Character* target) {
    ApplyDisperse(target);
    ApplyDebuffClear(target);
    if (target) target->ApplyEffects(false);
}

void Jutsu::ApplyDisperse(Character* target) {
    const DisperseTarget mode = jutsuInfo ? jutsuInfo->disperseTarget : talentSkill.disperseTarget;
    if (mode == DisperseTarget::None) return;
    if (LiveBattle()) {
        if (LivePvpSystem::Instance) LivePvpSystem::Instance->SendDisperseSignal();
        return;
    }
    // Any mode other than None and Enemy ends up on the caster.
    Character* receiver = mode == DisperseTarget::Enemy ? target : static_cast<Character*>(GetCaster());
    if (!receiver) return;
    receiver->RemoveEffects(GetBuffs(receiver, true), false);
    ShowWord(receiver, "Disperse");
}

// The counterpart of ApplyDisperse: it removes the effects whose isBuff is false and picks its
// receiver in the same way.
void Jutsu::ApplyDebuffClear(Character* target) {
    const DebuffClearTarget mode = jutsuInfo ? jutsuInfo->debuffClearTarget : talentSkill.debuffClearTarget;
    if (mode == DebuffClearTarget::None) return;
    if (LiveBattle()) {
        if (LivePvpSystem::Instance) LivePvpSystem::Instance->SendDebuffClearSignal();
        return;
    }
    Character* receiver = mode == DebuffClearTarget::Enemy ? target : static_cast<Character*>(GetCaster());
    if (!receiver) return;
    receiver->RemoveEffects(GetBuffs(receiver, false), false);
    ShowWord(receiver, "Debuff Clear");
}

// A jutsu's effects pass through unchanged. For a talent skill turns, chance, percentage and
// constant are overwritten from the skill level, so all effects of one skill share those figures
// and keep only their other fields as authored.
Effect Jutsu::ScaleTalentEffect(const Effect& effect) const {
    if (jutsuInfo || !IsTalentSkill()) return effect;
    Player* c = GetCaster();
    const PlayerTalent* talents = c ? c->playerTalent : nullptr;
    // Level 0 is used when the caster is gone or has no talents.
    int skillLevel = 0;
    if (talents) {
        skillLevel = talentSkill.talentType == TalentType::Secret ? talents->GetSecretTalentSkillLevel(talentSkill.name)
                                                                  : talents->GetExtremeTalentSkillLevel(talentSkill.name);
    }
    Effect scaled = effect;
    scaled.turns = talentSkill.GetEffectTurns(skillLevel) + 1;
    scaled.chance = talentSkill.GetEffectChance(skillLevel);
    scaled.percentage = talentSkill.GetEffectPercentage(skillLevel);
    scaled.constantValue = talentSkill.GetConstantValueForLevel(skillLevel);
    return scaled;
}

// Goes by the lower-case text "genjutsu" in the jutsu's id, so a talent skill never rebounds. Only
// effects aimed at Enemy qualify, not EnemyAll. True tells AddEffects that the effect is used up
// and must not also reach the target.
bool Jutsu::TryGenjutsuRebound(const Effect& effect, Character* target) {
    const bool genjutsu = jutsuInfo && jutsuInfo->id.find("genjutsu") != std::string::npos;
    if (!genjutsu || effect.target != EffectTarget::Enemy || !target || !target->HasEffect(EffectKind::CalmMind)) return false;
    if (Player* c = GetCaster()) c->AddEffect(effect, false);
    if (LiveBattle()) {
        if (LivePvpSystem::Instance) LivePvpSystem::Instance->SendGenjutsuReboundTextPopUpSignal();
        return true;
    }
    ShowWord(target, TextFormat::Format("Genjutsu Rebound ({0})", std::string(EffectKindName(effect.name))));
    return true;
}

// A resumeAfter of 1 means the effects end the action and the scheduler goes on; CheckJutsuEffect
// passes 0 because a blow still follows.
void Jutsu::AddEffects(int resumeAfter) {
    Player* c = GetCaster();
    // The caster's owner lands the skill's effects; this copy receives them from the room.
    if (c && c->RollsElsewhere()) {
        if (resumeAfter == 1) ResumeScheduler();
        return;
    }
    Character* target = nullptr;
    if (c && c->tag == GameUtility::TagPlayerEnemyLive) {
        target = Player::Instance;
    } else {
        target = HitTarget();
    }
    if (jutsuInfo && jutsuInfo->susanooType == SusanooType::Trigger) ApplyCleanse(target);
    // A copy: an effect may change the caster's or the target's lists, never the skill's.
    const std::vector<Effect> list = SkillEffects();
    for (const Effect& authored : list) {
        // Scaled before the rebound test, so an effect that is sent or applied below carries the
        // figures of the skill's level.
        const Effect effect = ScaleTalentEffect(authored);
        if (TryGenjutsuRebound(effect, target)) continue;
        if (LiveBattle()) {
            SendEffect(effect, target);
            continue;
        }
        switch (effect.target) {
            case EffectTarget::Self:
                if (c) c->AddEffect(effect, false);
                break;
            case EffectTarget::Enemy:
                if (target) target->AddEffect(effect, false);
                break;
            case EffectTarget::EnemyAll:
                // GetEnemies is evaluated once, so the loop keeps to a fixed list even if an added
                // effect changes who is on the field.
                for (Character* e : GetEnemies()) e->AddEffect(effect, false);
                break;
            case EffectTarget::AllyAll:
                for (Character* a : GetAllies()) a->AddEffect(effect, false);
                break;
            case EffectTarget::PetOwner:
            case EffectTarget::None:
                break;
        }
    }
    // Last, so the effects are handed out before the scheduler moves on.
    if (resumeAfter == 1) ResumeScheduler();
}
