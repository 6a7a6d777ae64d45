// The pet fighter: experience and level, its turn, its attacks, their hits and effects.
#include "battle/pet.h"

#include <algorithm>
#include <cmath>

#include "battle/atb_system.h"
#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/canvas_atb_meter.h"
#include "battle/canvas_pet_command.h"
#include "battle/character.h"
#include "battle/spawn_system.h"
#include "battle/target_system.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "shell/audio_manager.h"
#include "shell/game_utility.h"
#include "ui/text.h"

namespace {

// Runs a pet's part in a battle through a Character proxy added to the pet's own object. SetData
// derives level, damage and agility from total experience. A full meter then starts a turn, which
// goes through a choice by the player or by chance into PerformAttack, whose clip triggers the hit
// by keyframes, and EndAttack closes it. The turn's paths end in ResumeScheduler, because the
// battle's meters wait for that call. The current attack index, the hit flag, the area flag and
// autoTarget carry the state between these steps.
constexpr const char* kXpCurve = "xp";
constexpr const char* kMinDamageCurve = "min-damage";
constexpr const char* kMaxDamageCurve = "max-damage";
constexpr const char* kAgiCurve = "agi";

// Ids of pets live in this process; the proxy fighter carries its pet's.
int NextInstanceId() {
    static int next = 0;
    return ++next;
}

// Prefers the battle's own generator so that a pet's rolls come from the same sequence as the
// battle's; the shared one serves when no battle provides it.
engine::Random& BattleRandom() {
    return BattleSystem::Instance && BattleSystem::Instance->random ? *BattleSystem::Instance->random
                                                                     : engine::Random::Shared();
}

// An object waiting to be destroyed counts as fallen even while isDead is still false, so it takes
// no more hits or effects.
bool Alive(const Character* c) { return c && !c->isDead && c->gameObject() && !c->gameObject()->destroyPending(); }

}  // namespace

// ---- Experience -------------------------------------------------------------------------------

double Pet::Curve(std::string_view curve, int level) const {
    // A missing table and a missing curve or level both read as -1, so a caller has to handle
    // negative values before using them as damage or agility.
    if (!xpCurves) return -1;
    return xpCurves->Get(curve, level).value_or(-1);
}

// Each curve value is the cost of leaving that level and is taken off the remaining experience.
// With costs of 100 and 200, a total of 250 pays the first, stops at 200 > 150, and gives level 2
// with 150 left in currentXp_. A negative total counts as 0, and without the curve the level stays
// 1.
int Pet::CalculateLevel(int totalXp) {
    totalXp_ = std::max(0, totalXp);
    std::int64_t remaining = totalXp_;
    int level = 1;
    if (xpCurves && xpCurves->Has(kXpCurve)) {
        const std::size_t levels = xpCurves->Levels(kXpCurve);
        for (std::size_t i = 0; i < levels; ++i) {
            const double v = xpCurves->Get(kXpCurve, static_cast<int>(i) + 1).value_or(0);
            if (v > static_cast<double>(remaining)) break;
            remaining -= static_cast<std::int64_t>(v);
            ++level;
        }
    }
    currentXp_ = static_cast<int>(remaining);
    return std::clamp(level, 1, kMaxLevel);
}

int Pet::GetXpToNextLevel(int level) const { return static_cast<int>(Curve(kXpCurve, level)); }

int Pet::AddTotalXp(int amount) {
    // Summed in 64 bits so that a large gain stops at INT32_MAX instead of overflowing, and a loss
    // stops at 0. The level and currentXp_ are not updated here; that takes a call to
    // CalculateLevel.
    const std::int64_t total = static_cast<std::int64_t>(totalXp_) + amount;
    totalXp_ = static_cast<int>(std::clamp<std::int64_t>(total, 0, INT32_MAX));
    return totalXp_;
}

// ---- Creation and set-up ----------------------------------------------------------------------

void Pet::Awake() {
    if (!animator) animator = GetComponent<engine::Animator>();
    if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
    instanceId_ = NextInstanceId();
    // The proxy lets the scheduler, the roster and the targeting code handle the pet as a fighter.
    // It carries the pet's id, by which OnDestroy finds its roster entries.
    battleCharacter = gameObject()->AddComponent<Character>();
    battleCharacter->isPet = true;
    battleCharacter->petInstanceId = instanceId_;
    battleCharacter->tag = std::string(GameUtility::TagPet);
    battleCharacter->name = name;
    battleCharacter->agi = agi;
    battleCharacter->SetMaxHp(1);
    battleCharacter->SetHp(1);
    stats.emplace(std::string(GameUtility::TagPet), nullptr);
    if (!isAutoMode) {
        // The callback holds a weak reference, so a selection made after the pet is gone does
        // nothing.
        engine::Ref<Pet> self = RefAs(this);
        OnSelectAttack = [self](int index) {
            if (self) self->PerformAttack(index);
        };
    }
    WireMeter();
    if (SpawnSystem::Instance) SpawnSystem::Instance->characters.push_back(battleCharacter);
}

void Pet::WireMeter() {
    // Awake and SetData both call this, since the meter may be assigned between them. Remembering
    // the wired meter makes the second call harmless, while a different meter is wired anew.
    if (!atbMeter || !battleCharacter || wiredMeter_ == atbMeter) return;
    wiredMeter_ = atbMeter;
    atbMeter->owner = battleCharacter;
    battleCharacter->atbMeter = atbMeter->gameObject();
    engine::Ref<Pet> self = RefAs(this);
    atbMeter->OnMeterFull = [self] {
        if (self) self->HandleMeterFull();
    };
}

void Pet::OnDestroy() {
    // The scheduler, roster, current turn and command panel hold plain pointers to the pet or its
    // proxy. They are cleared here, before the object goes, or they would be left dangling.
    if (battleCharacter && BattleSystem::Instance && BattleSystem::Instance->atbSystem)
        BattleSystem::Instance->atbSystem->RemoveCharacter(battleCharacter);
    if (SpawnSystem* spawn = SpawnSystem::Instance) {
        const int id = instanceId_;
        std::erase_if(spawn->characters, [id](Character* c) { return c && c->isPet && c->petInstanceId == id; });
        std::erase_if(spawn->pets, [id](Character* c) { return c && c->isPet && c->petInstanceId == id; });
    }
    if (BattleSystem::Instance && BattleSystem::Instance->currentTurn == battleCharacter)
        BattleSystem::Instance->currentTurn = nullptr;
    if (CanvasPetCommand::Instance && CanvasPetCommand::Instance->pet == this) CanvasPetCommand::Instance->pet = nullptr;
    instanceHandle.Release();
}

int Pet::GetInstanceId() const { return battleCharacter ? battleCharacter->petInstanceId : instanceId_; }

void Pet::SetData(const std::vector<int>& properties, Character* owner, content::DownloadHandle handle) {
    instanceHandle = std::move(handle);
    // The list holds the highest unlocked attack index first and the total experience second; a
    // short list reads the missing values as 0.
    const int total = properties.size() > 1 ? properties[1] : 0;
    level_ = CalculateLevel(total);
    const int lastAttack = std::max(0, static_cast<int>(attackInfos.size()) - 1);
    // Clamped to the attacks that exist, so with three attacks a stored 7 unlocks up to index 2.
    // An empty attack list gives 0, and CanPerform still refuses that index.
    unlockedSkillIndex_ = std::clamp(properties.empty() ? 0 : properties[0], 0, lastAttack);
    master = owner;

    // A curve the table lacks reads -1; a pet never deals or moves by less than nothing.
    const double minDamage = Curve(kMinDamageCurve, level_);
    const double maxDamage = Curve(kMaxDamageCurve, level_);
    const double agility = Curve(kAgiCurve, level_);
    if (minDamage < 0 || maxDamage < 0 || agility < 0)
        engine::DebugLog::Error("pet " + name + ": a level curve is missing; its value counts as 0");
    baseMinDamage = std::max(0, static_cast<int>(minDamage));
    // The maximum is raised to the minimum if the curves cross, which keeps the damage range from
    // being inverted before an attack's own values are added.
    baseMaxDamage = std::max(baseMinDamage, static_cast<int>(maxDamage));
    agi = static_cast<float>(std::max(0.0, std::trunc(agility)));
    if (battleCharacter) {
        battleCharacter->agi = agi;
        battleCharacter->name = name;
        battleCharacter->level = level_;
        battleCharacter->master = owner;
        if (owner) {
            // The proxy takes its side from the owner.
            battleCharacter->position = owner->position;
            battleCharacter->isAlly = owner->isAlly;
        }
    }
    WireMeter();
    if (label) label->text = TextFormat::Format("Lv. {0} {1}", level_, name);
    for (std::size_t i = 0; i < attackInfos.size(); ++i) attackInfos[i].isLocked = static_cast<int>(i) > unlockedSkillIndex_;
    TickCooldowns();
    // Comes last because the scheduler entry needs the agility and the wired meter set above.
    JoinRunningScheduler();
}

// A pet that arrives after the meters started (its master's document came late) still gets
// its meter.
void Pet::JoinRunningScheduler() {
    ATBSystem* atb = BattleSystem::Instance ? BattleSystem::Instance->atbSystem : nullptr;
    if (!atb || atb->atbCharacters.empty() || !battleCharacter) return;
    for (const AtbEntry& e : atb->atbCharacters) {
        // A pet already listed is left alone; a second entry would give it two meters' worth of
        // turns.
        if (e.character == battleCharacter) return;
    }
    atb->atbCharacters.push_back({battleCharacter, atbMeter, ATBSystem::FillRate(agi, atb->maxAgility), 0});
}

// ---- The turn ---------------------------------------------------------------------------------

void Pet::HandleMeterFull() {
    // A pet outlives its master by a frame at most; it takes no turn of its own.
    if (master && master->isDead) {
        engine::Destroy(gameObject());
        return ResumeScheduler();
    }
    SpawnSystem* spawn = SpawnSystem::Instance;
    autoTarget = nullptr;
    // A facing-flipped pet fights the player's side, the others fight the enemies. This pick
    // serves auto mode and is the first choice for an area attack's target.
    if (spawn) autoTarget = facingFlipped ? spawn->GetAvailablePlayer() : spawn->GetRandomAvailableEnemy();
    TickCooldowns();
    if (isAutoMode) return AutoSelectAttack();
    bool anyReady = false;
    // CanPerform has to run after TickCooldowns, since an attack whose wait ends this turn becomes
    // ready there.
    for (std::size_t i = 0; i < attackInfos.size(); ++i) anyReady = anyReady || CanPerform(static_cast<int>(i));
    // With nothing to choose the panel would wait for ever.
    if (!anyReady || GetOpposingCharacters().empty()) return SkipTurn();
    if (AudioManager::Instance) AudioManager::Instance->PlayAtbMeterFull();
    if (CanvasPetCommand::Instance) CanvasPetCommand::Instance->Show(true);
    if (BattleSystem::Instance && BattleSystem::Instance->targetSystem) BattleSystem::Instance->targetSystem->Toggle(true);
}

void Pet::TickCooldowns() {
    // Runs once in SetData and once per full meter. An attack with cooldown 3 is set to 3 when
    // used, then reads 2, 1 and 0 on the following turns, so it is ready again on the third.
    for (PetAttackInfo& a : attackInfos) a.curCooldown = std::clamp(a.curCooldown - 1, 0, std::max(0, a.cooldown));
    if (master && master->tag == BattleQuestions::TagPlayer && CanvasPetCommand::Instance) {
        CanvasPetCommand::Instance->pet = this;
        CanvasPetCommand::Instance->SetSkillData(attackInfos);
    }
}

// An index from outside, such as the command panel's, is checked for range here before it is used
// to index attackInfos.
bool Pet::CanPerform(int index) const {
    if (index < 0 || index >= static_cast<int>(attackInfos.size()) || index > unlockedSkillIndex_) return false;
    const PetAttackInfo& a = attackInfos[static_cast<std::size_t>(index)];
    return !a.isLocked && a.curCooldown <= 0;
}

void Pet::AutoSelectAttack() {
    // The ready attacks drawn from directly: drawing again until a ready one comes up would
    // never end while every attack is cooling down.
    int ready[16];
    int count = 0;
    for (int i = 0; i < static_cast<int>(attackInfos.size()) && count < 16; ++i) {
        if (CanPerform(i)) ready[count++] = i;
    }
    if (count == 0) return SkipTurn();
    // The draw is over positions in `ready`, not over attack indices: with attacks 0 and 2 ready,
    // position 1 performs attack 2.
    PerformAttack(ready[BattleRandom().Index(static_cast<std::size_t>(count))]);
}

void Pet::PerformAttack(int index) {
    // A refused choice costs the turn rather than being ignored, because the scheduler is still
    // waiting for this pet.
    if (!CanPerform(index) || GetOpposingCharacters().empty()) return SkipTurn();
    // Both fields have to be set before the clip plays, since its keyframes look the attack up
    // through CurrentAttack and EndAttack reads the hit flag.
    currentAttack_ = index;
    hitDone_ = false;
    PetAttackInfo& attack = attackInfos[static_cast<std::size_t>(index)];
    if (CanvasPetCommand::Instance) CanvasPetCommand::Instance->Show(false);
    if (BattleSystem::Instance && BattleSystem::Instance->targetSystem && !isAutoMode)
        BattleSystem::Instance->targetSystem->Toggle(false);
    for (PetAttackInfo& a : attackInfos) {
        // Attacks that share a name share the cooldown, so using one also puts its namesakes on
        // hold.
        if (a.name == attack.name) a.curCooldown = a.cooldown;
    }
    engine::Ref<Pet> self = RefAs(this);
    const bool playing = animator && animator->HasState(attack.animationName) &&
                         animator->Play(attack.animationName, [self] {
                             if (self) self->EndAttack();
                         });
    // An attack without its clip still lands, so the turn is never lost.
    if (!playing) EndAttack();
}

void Pet::EndAttack() {
    // Covers a missing clip as well as one without a hit keyframe. It has to run before
    // currentAttack_ is reset, or InflictDamage would find no attack. A dodged hit has already set
    // the flag and is not repeated.
    if (currentAttack_ >= 0 && !hitDone_) InflictDamage();
    TeleportToOriginalPosition();
    currentAttack_ = -1;
    autoTarget = nullptr;
    if (animator && animator->HasState("Idle")) animator->Play("Idle");
    ResumeScheduler();
}

void Pet::SkipTurn() {
    ++skippedTurns_;
    if (CanvasPetCommand::Instance && !isAutoMode) CanvasPetCommand::Instance->Show(false);
    // The proxy's own skip runs before the scheduler resumes, so that the skipped turn is dealt
    // with before another can begin.
    if (battleCharacter) battleCharacter->SkipTurn();
    ResumeScheduler();
}

void Pet::ResumeScheduler() {
    if (BattleSystem::Instance && BattleSystem::Instance->atbSystem) BattleSystem::Instance->atbSystem->Resume();
}

const PetAttackInfo* Pet::CurrentAttack() const {
    if (currentAttack_ < 0 || currentAttack_ >= static_cast<int>(attackInfos.size())) return nullptr;
    return &attackInfos[static_cast<std::size_t>(currentAttack_)];
}

// ---- The hit ----------------------------------------------------------------------------------

Character* Pet::TurnTarget() const {
    const PetAttackInfo* attack = CurrentAttack();
    if (isAutoMode || (attack && attack->isAoe) || isAreaPass) {
        // Outside an area pass a fallen autoTarget leads on to the search below. During the pass
        // the answer is null instead, because falling back would hit another fighter twice.
        if (Alive(autoTarget)) return autoTarget;
        if (isAreaPass) return nullptr;
    } else {
        Character* picked = BattleSystem::Instance && BattleSystem::Instance->targetSystem
                                ? BattleSystem::Instance->targetSystem->Target()
                                : nullptr;
        if (Alive(picked) && !picked->isPet) return picked;
    }
    // Nothing picked (or the pick fell before the hit): the first opposing fighter.
    for (Character* c : GetOpposingCharacters()) {
        if (Alive(c)) return c;
    }
    return nullptr;
}

void Pet::InflictDamage() {
    const PetAttackInfo* attack = CurrentAttack();
    if (!attack) return;
    // Set before the dodge check and the area branch, so one call counts as the attack's hit
    // whatever comes of it.
    hitDone_ = true;
    // The first call of an area attack raises the flag and hands over to InflictAreaDamage, which
    // calls back once per target. With the flag up those calls take the single-target path below
    // instead of starting another sweep.
    if (attack->isAoe && !isAreaPass) {
        isAreaPass = true;
        InflictAreaDamage();
        return;
    }
    Character* target = TurnTarget();
    if (!target) return;
    CharacterStats& effective = stats->Effective();
    // A dodge ends the hit here, so the disperse, the debuff clear, the effects and the damage are
    // all skipped for this target.
    if (target->IsDodge(effective.accuracy)) return target->Dodge();
    if (attack->disperse) {
        target->RemoveEffects(target->DispersibleBuffs(), false);
        target->SpawnEffectText("Disperse", DamageTextKind::Damage);
    }
    if (attack->debuffClear) {
        // The effects to remove are copied out first, so target->effects is not changed while it
        // is being walked.
        std::vector<Effect> notBuffs;
        for (const Effect& e : target->effects) {
            if (!e.isBuff) notBuffs.push_back(e);
        }
        target->RemoveEffects(notBuffs, false);
        target->SpawnEffectText("Debuff Clear", DamageTextKind::Damage);
    }
    // The attack's own values are added to the level's. A base of 10 to 20 with an attack of 5 to
    // 10 gives low 15 and high 30, so the roll lies between 15 and 29.
    const int low = baseMinDamage + attack->minBaseDamage;
    const int high = baseMaxDamage + attack->maxBaseDamage;
    // The upper end is excluded; an empty range rolls its lower end.
    const int roll = high > low ? BattleRandom().Range(low, high - 1) : low;
    // The fraction is cut off, not rounded: a multiplier of 1.5 on a roll of 15 gives 22.
    const int damage = static_cast<int>(static_cast<double>(effective.damageMultiplier) * roll);
    const bool critical = effective.critChance * 100.0 > BattleRandom().Range(0, 100);
    // Stored so that AddEffects, in auto mode or for an area attack, reaches the fighter who was
    // hit. The effects go on before the damage, while the target still passes the Alive check, and
    // false keeps the scheduler waiting.
    autoTarget = target;
    AddEffects(false);
    if (BattleSystem::Instance && BattleSystem::Instance->targetSystem) {
        BattleSystem::Instance->targetSystem->InflictDamage(damage, critical, DamageEffectivity::None, target);
    } else {
        target->Hurt(damage, critical, DamageEffectivity::None, Element::None);
    }
}

void Pet::InflictAreaDamage() {
    // The list is a copy made before the first hit, so fighters leaving the roster during the
    // sweep do not disturb the loop.
    for (Character* c : GetOpposingCharacters()) {
        if (!isAreaPass) break;
        if (!Alive(c)) continue;
        autoTarget = c;
        InflictDamage();
    }
    // Has to be lowered after the sweep, or the next area attack would be treated as a single hit.
    isAreaPass = false;
}

void Pet::AddEffects(bool resume) {
    const PetAttackInfo* attack = CurrentAttack();
    // Follows the hit's choice of target: autoTarget for auto mode and area attacks, otherwise a
    // fresh TurnTarget. The result may be null or fallen, which is why each use below asks Alive
    // first.
    Character* target = attack && (isAutoMode || attack->isAoe || isAreaPass) ? autoTarget : TurnTarget();
    if (attack) {
        for (const Effect& e : attack->effects) {
            if (e.target == EffectTarget::Enemy) {
                if (Alive(target)) target->AddEffect(e, false);
            } else if (e.target == EffectTarget::PetOwner) {
                if (Alive(master)) master->AddEffect(e, false);
            } else if (e.target == EffectTarget::EnemyAll) {
                for (Character* c : GetOpposingCharacters()) {
                    if (Alive(c)) c->AddEffect(e, false);
                }
                break;
            }
        }
    }
    if (resume) ResumeScheduler();
}

std::vector<Character*> Pet::GetOpposingCharacters() const {
    std::vector<Character*> out;
    if (!SpawnSystem::Instance) return out;
    // The side is the master's; without one it follows the facing, an unflipped pet counting as
    // west. Pets and dead fighters are left out, but objects pending destruction are not, so
    // callers that act on the result check Alive as well.
    const bool masterWest = master ? SpawnSystem::IsWest(master->position) : !facingFlipped;
    for (Character* c : SpawnSystem::Instance->characters) {
        if (!c || c->isPet || c->isDead) continue;
        if (SpawnSystem::IsWest(c->position) != masterWest) out.push_back(c);
    }
    return out;
}

// ---- Movement ---------------------------------------------------------------------------------

void Pet::TeleportToTarget(float dx) {
    Character* target = TurnTarget();
    auto* t = GetComponent<engine::Transform2D>();
    if (!target || !t) return;
    const float sign = facingFlipped ? -1.0f : 1.0f;
    // Measured from the target's original position, so a target that is out of place at that
    // moment does not shift the landing point.
    const engine::Vec2 at = target->originalPosition;
    // In front of the target (its side facing the pet), as far from it as the pet stands
    // from its master.
    t->SetWorldPosition({at.x - sign * std::abs(spawnOffset.x) + sign * dx, at.y + spawnOffset.y});
    if (spriteRenderer) spriteRenderer->sortingOrder = kSortingOrderAttacking;
    ToggleAtbMeter(0);
}

void Pet::TeleportToOriginalPosition() {
    // Undoes TeleportToTarget: position, drawing order and meter. EndAttack calls it even when the
    // pet never moved, so it has to be harmless when repeated.
    if (auto* t = GetComponent<engine::Transform2D>()) t->SetWorldPosition(originalPosition);
    if (spriteRenderer) spriteRenderer->sortingOrder = kSortingOrderResting;
    ToggleAtbMeter(1);
}

void Pet::ToggleAtbMeter(int show) {
    if (atbMeter) atbMeter->Toggle(show == 1);
}

void Pet::Flip() {
    // The mirrored scale and facingFlipped change together, since target choice and teleport
    // direction read the flag and not the scale. A second call restores the first state.
    if (auto* t = GetComponent<engine::Transform2D>()) t->localScale.x = -t->localScale.x;
    facingFlipped = !facingFlipped;
}

void Pet::RemoveAllCooldown() {
    for (PetAttackInfo& a : attackInfos) a.curCooldown = 0;
}

// False tells the caller that the keyframe's name is not one this pet answers. An "AddEffects" key
// resumes the scheduler only when its parameter is exactly 1.
bool Pet::OnAnimationEvent(const engine::AnimationEventKey& key) {
    if (key.function == "InflictDamage") return InflictDamage(), true;
    if (key.function == "TeleportToTarget") return TeleportToTarget(key.floatParameter), true;
    if (key.function == "TeleportToOriginalPosition") return TeleportToOriginalPosition(), true;
    if (key.function == "ToggleAtbMeter") return ToggleAtbMeter(key.intParameter), true;
    if (key.function == "AddEffects") return AddEffects(key.intParameter == 1), true;
    return false;
}
