// An NPC fighter's turn, its hits on others and the hits it takes.
#include "battle/enemy_npc.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "battle/atb_system.h"
#include "battle/battle_system.h"
#include "battle/battle_text_spawns_monitor.h"
#include "battle/canvas_atb_meter.h"
#include "battle/canvas_battle_info.h"
#include "battle/canvas_char_info.h"
#include "battle/canvas_health_meter.h"
#include "battle/enemy_npc_dynamic_stats_override.h"
#include "battle/enemy_npc_raid_boss.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "data/material_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "engine/hit_area.h"
#include "shell/audio_manager.h"
#include "shell/game_utility.h"

namespace {
// The comparison is strict, so a chance of 0 never passes. A chance of 0.25 becomes 25 and passes
// on rolls 0 to 24.
bool RollPercent(engine::Random& random, double chance) { return chance * 100.0 > random.Range(0, 100); }
}  // namespace

int MaterialDrop::RollQuantity(engine::Random& random) const {
    int won = 0;
    for (int i = 0; i < maxQty; ++i) {
        if (random.Value() < chance) ++won;
    }
    return won;
}

EnemyNPC::EnemyNPC() { tag = "EnemyNPC"; }

void EnemyNPC::Awake() {
    Character::Awake();
    // The meter is what starts this fighter's turns: when it fills it calls TakeTurn. Without a
    // meter component nothing is hooked up here and no turn comes from it.
    if (atbMeter) {
        if (auto* meter = atbMeter->GetComponent<CanvasATBMeter>()) {
            meter->owner = this;
            meter->OnMeterFull = [this] { TakeTurn(); };
        }
    }
    // SplitAttacks sets this flag again from the special attack it picked out.
    hasSpecialAttack = std::any_of(attackInfos.begin(), attackInfos.end(), [](const auto& a) { return a.isSpecial; });
    DetectRaidBoss();
    turnCounter = 0;
}

void EnemyNPC::Start() {
    Character::Start();
    // Here rather than in Awake: a routine needs its behaviour live, and Awake runs before
    // the object is enabled.
    StartRoutine(SetUp());
}

engine::Routine EnemyNPC::SetUp() {
    ReloadMeterData();
    // The level label is written only after this half second, and only for an enemy with a level
    // band. Without a Player the enemy's own level is shown.
    co_await engine::Seconds{0.5};
    if (GetComponent<EnemyNPCDynamicStatsOverride>()) {
        const int playerLevel = Player::Instance ? Player::Instance->level : level;
        if (canvasCharInfo && canvasCharInfo->name) {
            canvasCharInfo->name->text = TextFormat::Format("{0}\nLv. {1}", name, playerLevel);
        }
    }
}

void EnemyNPC::OnEnable() {
    // Being enabled again must not repeat the set-up: emplace would replace statsMod and lose
    // whatever it had gathered during the battle.
    if (initialized) return;
    EnsureTextMonitor();
    statsMod.emplace(tag, nullptr);
    statsMod->critChance = critPercent;
    statsMod->dodgeChance = dodgePercent;
    statsMod->purifyChance = purifyPercent;
    statsMod->resistChance = resistPercent;
    // Not a turn start: a fresh enemy has nothing to count down or purify, and a purify roll
    // here would only show "Purify" over it for nothing.
    ApplyEffects(false);
    SplitAttacks();
    ShowBossTurn();
    initialized = true;
}

// The first special and the first follow-up in template order win, and further ones are dropped.
// An attack marked as both counts as special. The lists hold copies, so a later change to
// attackInfos has no effect until this runs again.
void EnemyNPC::SplitAttacks() {
    specialAttack.reset();
    followUpAttack.reset();
    normalAttacks.clear();
    for (const auto& a : attackInfos) {
        if (a.isSpecial) {
            if (!specialAttack) specialAttack = a;
        } else if (a.isSsFollowUp) {
            if (!followUpAttack) followUpAttack = a;
        } else {
            normalAttacks.push_back(a);
        }
    }
    hasSpecialAttack = specialAttack.has_value();
}

void EnemyNPC::ResumeMeters() {
    // Each way out of TakeTurn that launches no attack has to call this, or the battle would stand
    // still waiting for a blow that never comes.
    if (BattleSystem::Instance && BattleSystem::Instance->atbSystem) BattleSystem::Instance->atbSystem->Resume();
}

// ---- The turn -----------------------------------------------------------------------------------

void EnemyNPC::TakeTurn() {
    if (!initialized) SplitAttacks();
    // The effect pass comes before everything else because it can take the last HP, which the
    // check below then catches. The turn is counted even when the fighter falls or is held.
    ApplyEffects(true);
    ++turnCounter;
    ShowBossTurn();
    if (Hp() < 1) {
        // If the effect pass already led to Die, this second call returns at once, but the meters
        // still need resuming.
        Die();
        // The fall at the turn start leaves the meters paused for this turn; the others go on.
        ResumeMeters();
        return;
    }
    const CharacterStats* stats = statsMod ? &statsMod->Effective() : nullptr;
    const bool held = stats && (stats->isStunned || stats->isRestricted || stats->isChaotic || stats->isFrozen);
    // A held fighter loses its attack but not its effect pass, which has already run above.
    if (held || HasEffect(EffectKind::Barrier) || HasEffect(EffectKind::Dismantle)) {
        ResumeMeters();
        return;
    }
    SpawnSystem* roster = SpawnSystem::Instance;
    // Only a single target is picked here; an area attack replaces it with each fighter of the
    // opposing side in turn.
    currentTarget = roster ? (isAlly ? roster->GetRandomAvailableEnemy() : roster->GetRandomCharacterOnPlayerSide()) : nullptr;
    if (!currentTarget || (normalAttacks.empty() && !specialAttack)) {
        // Nobody to hit, or a template without attacks: the turn passes.
        SkipTurn();
        ResumeMeters();
        return;
    }
    // ChooseAttack also updates specialJustUsed, so the sound check below must come after it.
    currentAttack = ChooseAttack();
    // Plain blows only thud on landing; an enemy's special technique sounds its element.
    if (specialJustUsed) AudioManager::CueJutsu(ElementName(currentAttack->element));
    // From here the animation is in charge: its keyframes reach InflictDamage and the other steps
    // through OnAnimationEvent.
    if (animator && animator->HasState(currentAttack->name)) {
        animator->Play(currentAttack->name);
    } else {
        // Without its animation no keyframe would land the attack: land it at once.
        engine::DebugLog::Warning("enemy " + name + " has no animation " + currentAttack->name);
        InflictDamage();
    }
}

NpcAttackInfo EnemyNPC::RandomNormalAttack() {
    // A template with nothing but a special attack uses it as its normal one as well. With no
    // attack at all the result is an empty one with zero damage.
    if (normalAttacks.empty()) return specialAttack ? *specialAttack : NpcAttackInfo{};
    return normalAttacks[random().Index(normalAttacks.size())];
}

// The order of the checks is the priority: opening special, follow-up, full gauge, normal attack.
// With the default gain of 9 to 21 per attack, a gauge starting at 0 passes 99 after 5 to 12
// attacks, so the special comes on the 6th to 13th choice.
NpcAttackInfo EnemyNPC::ChooseAttack() {
    // TakeTurn has already raised the counter, so this starts on turn 20 and repeats on each later
    // turn, text included.
    if (isRaidBoss && turnCounter > kRaidBossGodModeTurn && statsMod) {
        statsMod->accuracy = 10;
        statsMod->dodgeChance = 10;
        statsMod->resistChance = 10;
        statsMod->purifyChance = 10;
        statsMod->damageMultiplier = 9999;
        ApplyEffects(false);
        SpawnEffectText("God Mode", DamageTextKind::Damage);
    }
    if (!specialAttack) return RandomNormalAttack();
    // The flag is spent on first use, so the opening special comes once and leaves the gauge
    // untouched.
    if (ssFirstTurn) {
        ssFirstTurn = false;
        specialJustUsed = true;
        return *specialAttack;
    }
    // This relies on specialJustUsed still holding the previous turn's choice. Clearing it here
    // keeps the follow-up to one per special; it also outranks a gauge that is already full.
    if (followUpAttack && specialJustUsed) {
        AddAp();
        specialJustUsed = false;
        return *followUpAttack;
    }
    if (ap > kApFull) {
        ap = 0;
        specialJustUsed = true;
        return *specialAttack;
    }
    AddAp();
    specialJustUsed = false;
    return RandomNormalAttack();
}

// The spread is symmetric, so subtracting it is as good as adding it: 15 with a spread of 6 gives
// 9 to 21.
void EnemyNPC::AddAp() { ap = ap + apIncreasePerAtkAverage - random().Range(-apDiff, apDiff); }

// The list is returned by value, so a fighter falling in the middle of an area attack does not
// disturb the loop over it.
std::vector<Character*> EnemyNPC::OpposingSide() const {
    SpawnSystem* roster = SpawnSystem::Instance;
    if (!roster) return {};
    return isAlly ? roster->GetAllEnemies() : roster->GetAllCharactersOnPlayerSide();
}

// ---- Hits dealt ---------------------------------------------------------------------------------

void EnemyNPC::InflictDamage() {
    if (!currentAttack) return;
    // An area attack calls this method again for each target. The flag sends those inner calls
    // down the single-target path; without it they would recurse without end.
    if (currentAttack->isAoe && !aoeInProgress) {
        aoeInProgress = true;
        for (Character* target : OpposingSide()) {
            currentTarget = target;
            InflictDamage();
        }
        aoeInProgress = false;
        return;
    }
    Character* target = currentTarget;
    if (!target || target->isDead) {
        // The target fell before the blow landed: nothing to hit, and the battle goes on.
        currentTarget = nullptr;
        // Within an area attack a fallen target is just skipped, and the loop goes on to the next.
        if (!aoeInProgress) ResumeMeters();
        return;
    }
    const CharacterStats* stats = statsMod ? &statsMod->Effective() : nullptr;
    if (target->IsDodge(stats ? stats->accuracy : 0)) {
        // A dodge spares the target the damage, the dispersal and the effects aimed at it, but the
        // attacker still gets its own effects.
        ApplySelfEffects();
        target->Dodge();
        ResumeMeters();
        currentTarget = nullptr;
        return;
    }
    // Buffs go before the damage is dealt and before this attack's effects are added, so the
    // removal cannot sweep away what the attack itself brings.
    if (currentAttack->disperse) {
        target->RemoveEffects(target->DispersibleBuffs(), false);
        target->SpawnEffectText("Disperse", DamageTextKind::Damage);
    }
    // The 0 keeps the meters paused for now; they resume once the hit is done.
    ApplyAttackEffects(0);
    // The fraction is dropped: a roll of 25 with a multiplier of 1.5 gives 37.
    const int damage = static_cast<int>((stats ? stats->damageMultiplier : 1.0f) *
                                        static_cast<float>(currentAttack->RollDamage(random())));
    const auto [dealt, effectivity] = BattleSystem::CalculateElementalDamageEffectivity(
        ElementName(currentAttack->element), ElementName(target->element), damage);
    // The attacker only rolls the critical; doubling the damage is left to the target's Hurt, so
    // it must not be done here too.
    const bool isCrit = RollPercent(random(), stats ? stats->critChance : 0.0);
    target->Hurt(dealt, isCrit, effectivity, currentAttack->element);
    // The target kinds resume the meters after a hit; asking again is harmless (a waiting
    // resume is not doubled) and keeps the battle going whatever kind took the blow.
    ResumeMeters();
    currentTarget = nullptr;
}

void EnemyNPC::InflictAreaDamage() {
    if (!currentAttack) return;
    // The attack is marked as an area one only for this call. currentAttack stays in use for later
    // keyframes, so its own setting is put back.
    const bool wasAoe = currentAttack->isAoe;
    currentAttack->isAoe = true;
    InflictDamage();
    currentAttack->isAoe = wasAoe;
}

void EnemyNPC::ApplyAttackEffects(int resumeAfter) {
    if (currentAttack) {
        for (const Effect& e : currentAttack->effect) {
            if (e.target == EffectTarget::Self) {
                AddEffect(e, false);
            } else if (e.target == EffectTarget::Enemy && currentTarget) {
                currentTarget->AddEffect(e, false);
            }
        }
    }
    // The number comes from the animation keyframe; only 1 resumes the meters.
    if (resumeAfter == 1) ResumeMeters();
}

void EnemyNPC::ApplySelfEffects() {
    if (!currentAttack) return;
    for (const Effect& e : currentAttack->effect) {
        if (e.target == EffectTarget::Self) AddEffect(e, false);
    }
}

void EnemyNPC::RestartATBMeter() {
    if (BattleSystem::Instance && BattleSystem::Instance->atbSystem) BattleSystem::Instance->atbSystem->ResumeMeters();
}

bool EnemyNPC::OnAnimationEvent(const engine::AnimationEventKey& key) {
    if (key.function == "InflictDamage") return InflictDamage(), true;
    if (key.function == "ApplyAttackEffects") return ApplyAttackEffects(key.intParameter), true;
    if (key.function == "RestartATBMeter") return RestartATBMeter(), true;
    if (key.function == "HideBody") return HideBody(key.intParameter), true;
    // Events not known here go on to the base class.
    return Character::OnAnimationEvent(key);
}

// ---- Hits taken ---------------------------------------------------------------------------------

void EnemyNPC::Hurt(int damage, bool isCrit, DamageEffectivity effectivity, Element /*element*/) {
    if (isDead) return;
    // Order matters: reduction, doubling, cap, then a floor of 1. A critical 101 with a reduction
    // of 0.25 loses 25, leaving 76, and doubles to 152. The 64-bit value keeps the doubling from
    // overflowing before the cap.
    const double reduction = statsMod ? statsMod->Effective().damageReduction : 0.0;
    std::int64_t d = damage - static_cast<std::int64_t>(reduction * damage);
    if (isCrit) d *= 2;
    d = std::min<std::int64_t>(d, kHitCap);
    if (d < 2) d = 1;
    // Read from the inside out: absorption first, then reactive effects on what is left, then the
    // CP shield.
    const int taken = ShieldDamageWithCp(ApplyReactiveEffects(AbsorbDamage(static_cast<int>(d), false), false), false);
    Character::Hurt(taken, isCrit, effectivity, Element::None);
    const int before = Hp();
    // The base version is named on purpose: this class's own AddHp would tally the loss and handle
    // the fall, and both are done below.
    Character::AddHp(-taken);
    if (auto* boss = dynamic_cast<EnemyNPCRaidBoss*>(this)) boss->TallyHpLoss(before);
    ResumeMeters();
    if (Hp() > 0) {
        if (animator && animator->HasState("Hurt")) animator->Play("Hurt");
    } else {
        Die();
    }
}

void EnemyNPC::AddHp(int delta) {
    const int before = Hp();
    Character::AddHp(delta);
    // Healing passes through here too; the tally ignores a change that did not lower the HP.
    if (auto* boss = dynamic_cast<EnemyNPCRaidBoss*>(this)) boss->TallyHpLoss(before);
    if (Hp() == 0) Die();
}

void EnemyNPC::CutHp(int amount) {
    if (isDead) return;
    const int before = Hp();
    Character::AddHp(-amount);
    if (auto* boss = dynamic_cast<EnemyNPCRaidBoss*>(this)) boss->TallyHpLoss(before);
    if (Hp() == 0) Die();
}

void EnemyNPC::Die() {
    if (isDead) return;
    // Set before the listeners run, so one that leads back to Die returns at once.
    isDead = true;
    try {
        ShowBody();
        if (atbMeter) {
            if (auto* meter = atbMeter->GetComponent<CanvasATBMeter>()) meter->Cancel();
        }
        if (healthMeter) healthMeter->Cancel();
        if (animator) {
            if (animator->HasState("Die")) {
                animator->Play("Die");
            } else if (animator->HasState("Fall")) {
                animator->Play("Fall");
            }
        }
        if (auto* area = GetComponent<engine::BoxHitArea>()) area->SetEnabled(false);
        // The loop runs over a copy, so a listener may subscribe or unsubscribe others. If one
        // throws, the rest are not called, but the fighter stays dead.
        for (auto listeners = OnDeath; auto& listener : listeners) {
            if (listener) listener(this);
        }
    } catch (const std::exception& error) {
        engine::DebugLog::Error(TextFormat::Format("enemy {0} die exception {1}", name, std::string(error.what())));
    }
}

void EnemyNPC::SetAsAlly() {
    // The side is read from the position, so the fighter must be placed first. isAlly then decides
    // whom it attacks.
    isAlly = SpawnSystem::IsWest(position);
    // The roster turns every fighter to face the other side by its place, so an ally keeps
    // the west side's facing rather than a flip of its own.
    if (isAlly) tag = "EnemyAllyNPC";
}

std::vector<SOMaterial> EnemyNPC::GetMaterialDrop() { return RollMaterialDrops(materialDrops, random()); }

std::vector<SOMaterial> RollMaterialDrops(const std::vector<MaterialDrop>& table, engine::Random& random) {
    std::vector<SOMaterial> out;
    for (const MaterialDrop& row : table) {
        SOMaterial material = row.material;
        if (MaterialManager::Instance) {
            // When the catalogue does not know the id, the template's own entry is dropped
            // instead.
            if (auto full = MaterialManager::Instance->GetMaterial(row.material.id)) material = *full;
        }
        const int n = row.RollQuantity(random);
        // One list entry per unit won: a quantity of 2 adds the material twice.
        for (int i = 0; i < n; ++i) out.push_back(material);
    }
    return out;
}

void EnemyNPC::ShowBossTurn() {
    if (!isRaidBoss) return;
    if (BattleSystem::Instance && BattleSystem::Instance->canvasBattleInfo) {
        BattleSystem::Instance->canvasBattleInfo->SetInfo(TextFormat::Format("Boss Turn: {0}", turnCounter));
    }
}
