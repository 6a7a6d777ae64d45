// The player fighter: creation, turns, weapon attacks, charges, damage taken, HP and CP.
#include "battle/player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "battle/atb_system.h"
#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/canvas_atb_meter.h"
#include "battle/canvas_battle_speed.h"
#include "battle/canvas_health_meter.h"
#include "battle/jutsu.h"
#include "battle/player_ai.h"
#include "battle/spawn_system.h"
#include "battle/target_system.h"
#include "content/template.h"
#include "data/player_status.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "hub/canvas_player_status.h"
#include "pvp/live_pvp_system.h"
#include "shell/audio_manager.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "ui/geometry.h"

namespace {
// These lookups give null outside a battle, so callers test the result before using it.
ATBSystem* Scheduler() { return BattleSystem::Instance ? BattleSystem::Instance->atbSystem : nullptr; }
TargetSystem* Targets() { return BattleSystem::Instance ? BattleSystem::Instance->targetSystem : nullptr; }
// Non-null only in an online match, so testing the result also decides whether an action goes
// through the room or is applied here.
LivePvpSystem* Live() { return BattleQuestions::IsOnlinePvp() ? LivePvpSystem::Instance : nullptr; }
}  // namespace

// ---- Creation and lifecycle -------------------------------------------------------------------

void Player::Awake() {
    engine::RegisterInstance(Instance, this);
    // The tag must be settled first: the stats below are built from it. A tag that is already set
    // is kept.
    if (tag.empty()) tag = BattleQuestions::TagPlayer;
    if (IsHumanPlayer() && BattleSystem::Instance) BattleSystem::Instance->state().playerFighterDown = false;
    if (atbMeter) {
        if (auto* meter = atbMeter->GetComponent<CanvasATBMeter>()) {
            meter->owner = this;
            // A handler someone has already installed is left in place.
            if (!meter->OnMeterFull) {
                engine::Ref<Player> self = RefAs(this);
                meter->OnMeterFull = [self] {
                    if (self) self->HandleMeterFull();
                };
            }
        }
    }
    // HP, CP, agility and element are all read from these stats, so they have to be built first.
    // Current HP and CP start at their maximum.
    statsMod.emplace(tag, nullptr);
    const SaveManager* save = SaveManager::Instance;
    if (save && save->data) {
        name = save->data->name;
        level = save->data->level;
    }
    hp = maxHp = statsMod->maxHp;
    cp = maxCp = statsMod->maxCp;
    agi = statsMod->agility;
    element = ParseElement(statsMod->element);
    if (save && save->data) {
        // Only the part named kHairPart is tinted, at full opacity. A colour that does not parse
        // leaves the hair as it was.
        if (auto colour = ui::Color::FromHex(save->data->hairColor)) {
            for (auto* part : bodyParts) {
                if (part && part->gameObject()->name() == kHairPart) part->color = {colour->r, colour->g, colour->b, 1};
            }
        }
    }
    Character::Awake();
}

// A handle left non-zero would make StartDeathRoutine treat the stopped routine as still running
// and refuse to start another.
void Player::OnDisable() {
    // Disabling stops the fighter's routines, the death routine among them.
    deathRoutine = 0;
    const bool guildWar = BattleSystem::Instance && BattleSystem::Instance->state().Is(BattleMode::GuildWar);
    if (guildWar && CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->LoadStatus();
}

void Player::OnDestroy() {
    Character::OnDestroy();
    weaponAssetRef.Release();
    backItemAssetRef.Release();
    hairAssetRef.Release();
    skillAssetHandle.Release();
    if (IsHumanPlayer() && BattleSystem::Instance && screens.removeAllCooldowns) screens.removeAllCooldowns();
    RemoveAllEffects();
    if (ATBSystem* atb = Scheduler()) atb->ResetMeter(this);
    // OnPlayerDeath is shared by the class, so only the registered instance clears it; another
    // fighter being destroyed leaves it alone. This has to come before UnregisterInstance below,
    // as the test reads Instance.
    if (Instance == this) OnPlayerDeath = nullptr;
    isSpecialClassJutsuUsed = false;
    playerTurnCount = 0;
    if (BattleSystem::Instance) {
        // Taken by reference so that the assignment clears the battle's own record, and only when
        // the last cast jutsu is this fighter's current one.
        engine::Ref<Jutsu>& last = BattleSystem::Instance->state().lastCastJutsu;
        if (last && currentJutsu.get() == last.get()) last = {};
    }
    engine::UnregisterInstance(Instance, this);
}

// ---- Turns ------------------------------------------------------------------------------------

void Player::TurnChange() {
    if (isDead) return;
    castedJutsu.reset();
    castedTalent.reset();
    currentJutsu = {};
    ++playerTurnCount;
    // A dodged blow never reaches GainWeaponBlowCp and leaves the flag set. Clearing it here stops
    // CP for an old blow from being paid in a later turn.
    weaponBlowPending_ = false;
    if (HasEffect(EffectKind::TitanMode)) spawnSusanoo = true;
    // In a live match the turn begins on both devices when the effect check's apply request
    // comes back from the room, so the start is stored before the check queues it.
    if (LivePvpSystem* live = Live()) {
        engine::Ref<Player> self = RefAs(this);
        live->postApplyEffects = [self] {
            if (self) self->BeginTurn();
        };
        CheckEffects();
        return live->SendTurnClearSignal(this);
    }
    CheckEffects();
    BeginTurn();
}

void Player::BeginTurn() {
    // HP is tested after the effect check, so a fighter with none left falls instead of acting.
    if (Hp() < 1) return StartDeathRoutine();
    // Cooldowns tick before the stun test, so a turn lost to stun or freeze still counts them
    // down.
    if (!isPlayerNpc && screens.decreaseCooldown) screens.decreaseCooldown(1, true);
    const CharacterStats& stats = statsMod->Effective();
    if (stats.isStunned || stats.isFrozen) return ResumeScheduler();
    const bool dismantle = HasEffect(EffectKind::Dismantle);
    const bool chargeDisable = HasEffect(EffectKind::ChargeDisable);
    // Without chaos the method returns and leaves the scheduler alone: the action chosen later
    // resumes it, for example through SpawnChargeEffect or Hurt.
    if (!stats.isChaotic) {
        if (IsHumanPlayer()) {
            if (screens.playTurnSound) screens.playTurnSound();
            if (screens.toggleMenu) screens.toggleMenu(true);
            if (TargetSystem* targets = Targets()) targets->ShowAllBtnEffectsPreview(true);
        }
        return;
    }
    // The forced action is the owner's to draw and send.
    if (RollsElsewhere()) return;
    // A chaotic fighter acts on a random enemy. The choice is stored with the target system and,
    // for an AI fighter, on the fighter itself, because AttackTarget reads one or the other. The
    // enemy may be null; InflictWeaponDamage then ends the turn.
    Character* enemy = SpawnSystem::Instance ? SpawnSystem::Instance->GetRandomAvailableEnemy() : nullptr;
    if (TargetSystem* targets = Targets()) targets->SetCustomTarget(enemy);
    if (auto* ai = dynamic_cast<PlayerAi*>(this)) ai->target = enemy;
    LivePvpSystem* live = Live();
    bool charge = false;
    // Dismantle rules out the weapon and ChargeDisable rules out the charge. With both, the turn
    // is skipped; with Dismantle alone the fighter charges; with ChargeDisable alone it attacks;
    // with neither, a draw of 1 charges and 0 attacks.
    if (dismantle && chargeDisable) {
        if (live) return live->SendTurnChangeSignal(this, true);
        SkipTurn();
        return ResumeScheduler();
    }
    if (dismantle) {
        charge = true;
    } else if (!chargeDisable) {
        charge = random().Range(0, 1) == 1;
    }
    if (charge) {
        if (live) return live->SendChargeSignal(this);
        return Charge();
    }
    if (live) return live->SendWeaponAttackSignal(this);
    WeaponAttack();
}

void Player::ResumeScheduler() {
    if (ATBSystem* atb = Scheduler()) atb->Resume();
}

// ---- Weapon attack and charge -----------------------------------------------------------------

void Player::WeaponAttack() {
    // Marks a blow whose CP has not been given yet. This method deals no damage itself; that is
    // the work of InflictWeaponDamage.
    weaponBlowPending_ = true;
    ShowWeapon(true);
    PlayAnim("WeaponAttack");
}

Character* Player::AttackTarget() {
    if (IsHumanPlayer()) {
        TargetSystem* targets = Targets();
        Character* target = targets ? targets->Target() : nullptr;
        // With no target chosen, the human player's blow falls to an available enemy, which may
        // still be null.
        if (!target && SpawnSystem::Instance) target = SpawnSystem::Instance->GetAvailableEnemy();
        return target;
    }
    // The live opponent's blows land on the local player.
    if (tag == GameUtility::TagPlayerEnemyLive) return Instance;
    // The fighter whose turn it is supplies the target, not necessarily this one; this fighter is
    // asked only when nobody holds the turn. If the one asked is not an AI fighter, currentTarget
    // is used.
    Character* turn = BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr;
    if (auto* ai = dynamic_cast<PlayerAi*>(turn ? turn : this)) return ai->target;
    return currentTarget;
}

std::pair<float, bool> Player::CalculateWeaponDamage() {
    const CharacterStats& stats = statsMod->Effective();
    int roll = 0;
    // Without weapon data the roll stays 0. Bounds given in reverse are swapped before the draw.
    if (weaponInfo) {
        int low = weaponInfo->GetMinDamage();
        int high = weaponInfo->GetMaxDamage();
        if (high < low) std::swap(low, high);
        roll = random().Range(low, high);
    }
    const float damage = static_cast<float>(roll) * stats.damageMultiplier;
    // The chance is a fraction: 0.25 becomes 25, so draws from 0 to 24 are critical. A chance of 0
    // is never critical, since 0 does not exceed a draw of 0.
    const bool critical = static_cast<double>(stats.critChance) * 100.0 > random().Range(0, 100);
    return {damage, critical};
}

void Player::InflictWeaponDamage() {
    // The owner's device decides the blow and sends it; this copy waits for it.
    if (RollsElsewhere()) return;
    Character* target = AttackTarget();
    currentTarget = target;
    // Nobody left to hit (the last enemy fell to a rebound or an effect): the turn ends
    // rather than leaving every meter standing.
    if (!target || target->isDead) return ResumeScheduler();
    const CharacterStats& stats = statsMod->Effective();
    // A dodge leaves before damage, gear effects, talents and CP, so a missed blow triggers none
    // of them.
    if (target->IsDodge(stats.accuracy)) {
        if (LivePvpSystem* live = Live()) return live->SendDodgeSignal();
        return target->Dodge();
    }
    const auto [damage, critical] = CalculateWeaponDamage();
    ApplyGearEffects(ApplicationCondition::WeaponAttack, nullptr);
    ApplyPassiveTalentEffects(ApplicationCondition::WeaponAttack, nullptr);
    // The clamp comes before the cast because converting a float beyond the range of int is
    // undefined.
    const int dealt = static_cast<int>(std::clamp(damage, 0.0f, static_cast<float>(kHitCap)));
    // Both devices give the blow's CP when it lands (see Hurt), so both copies hold the same CP.
    if (LivePvpSystem* live = Live()) return live->SendInflictWeaponAttackDamageSignal(dealt, critical, this);
    GainWeaponBlowCp();
    if (TargetSystem* targets = Targets()) return targets->InflictDamage(dealt, critical, DamageEffectivity::None, target);
    target->Hurt(dealt, critical, DamageEffectivity::None, Element::None);
}

void Player::GainWeaponBlowCp() {
    weaponBlowPending_ = false;
    // A tenth of the maximum, rounded up: a maximum of 95 gives 10.
    AddCp(static_cast<int>(std::ceil(maxCp * 0.1)));
}

// Only starts the charge: the CP is given and the scheduler resumed in SpawnChargeEffect, so the
// turn stays open until that runs.
void Player::Charge() {
    PlayAnim("Charge");
    HideWeapon();
    ApplyGearEffects(ApplicationCondition::Charge, nullptr);
    ApplyPassiveTalentEffects(ApplicationCondition::Charge, nullptr);
    if (!isPlayerNpc && screens.toggleMenu) screens.toggleMenu(false);
}

void Player::SpawnChargeEffect() {
    // The visual is optional. A missing template skips only the effect; the CP and the resume
    // below still happen.
    if (!chargeEffect.empty() && content::Templates::Find(chargeEffect)) {
        engine::GameObject* parent = hip ? hip->gameObject() : gameObject();
        content::Instantiate(chargeEffect, parent);
    }
    // Three tenths of the maximum, rounded down: a maximum of 95 gives 28.
    AddCp(static_cast<int>(maxCp * 0.3));
    ResumeScheduler();
}

// ---- Damage taken -----------------------------------------------------------------------------

float Player::ApplyElementalResistance(float damage, Element hitElement) const {
    if (!statsMod) return damage;
    const CharacterStats& s = *statsMod;
    float resistance = 0;
    switch (hitElement) {
        case Element::Fire: resistance = s.fireResistance; break;
        case Element::Water: resistance = s.waterResistance; break;
        case Element::Earth: resistance = s.earthResistance; break;
        case Element::Lightning: resistance = s.lightningResistance; break;
        case Element::Wind: resistance = s.windResistance; break;
        default: return damage;
    }
    // Resistance is a fraction: 0.25 against 80 leaves 60. Above 1 the result turns negative, and
    // the caller's floor of 1 catches it.
    return damage - resistance * damage;
}

// The order is general reduction, elemental resistance, critical doubling, the cap, then
// absorption, reactive effects and the CP shield. For example, 100 with a reduction of 0.25 gives
// 75, a resistance of 0.5 gives 37.5, cut to 37, and a critical makes it 74. dryRun is handed on
// to the last three steps.
int Player::CalculateInflictedDamage(CharacterStats& stats, int damage, bool isCrit, Element hitElement, bool dryRun) {
    const float reduction = stats.Effective().damageReduction;
    const float d1 = static_cast<float>(damage - static_cast<std::int64_t>(reduction * static_cast<float>(damage)));
    const float d2 = ApplyElementalResistance(d1, hitElement);
    // Bounded before the cast, and held in 64 bits so that doubling cannot overflow.
    std::int64_t d3 = static_cast<std::int64_t>(std::clamp(d2, -1e12f, 1e12f));
    if (isCrit) d3 *= 2;
    // The floor of 1 applies before the last three steps, so a hit reaches them with at least 1
    // damage, and their result is returned without another clamp.
    int hit = static_cast<int>(std::clamp<std::int64_t>(d3, 1, kHitCap));
    hit = AbsorbDamage(hit, dryRun);
    hit = ApplyReactiveEffects(hit, dryRun);
    return ShieldDamageWithCp(hit, dryRun);
}

void Player::Hurt(int damage, bool isCrit, DamageEffectivity effectivity, Element hitElement) {
    if (isDead) return;
    const int taken = CalculateInflictedDamage(*statsMod, damage, isCrit, hitElement, false);
    Character* attacker = BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr;
    // In a live match the attacker's CP is given as the blow lands. The pending flag limits this
    // to weapon blows and to one payment each, since GainWeaponBlowCp clears it.
    if (auto* striker = dynamic_cast<Player*>(attacker); striker && striker != this && striker->weaponBlowPending_ && Live())
        striker->GainWeaponBlowCp();
    // These run after the damage has been worked out, so what they change does not alter this hit.
    ApplyGearEffects(ApplicationCondition::ReceiveDamage, attacker);
    ApplyPassiveTalentEffects(ApplicationCondition::ReceiveDamage, attacker);
    Character::Hurt(taken, isCrit, effectivity, Element::None);
    // The intake's own HP change: the meter's answer, held within 0..max HP.
    Character::AddHp(-taken);
    UpdateStatusPanel();
    ResumeScheduler();
    if (tag == GameUtility::TagPlayerEnemyLive && LivePvpSystem::Instance) {
        // The opponent's copy taking damage is the local player dealing it, so the amount after
        // reductions is added to the local total.
        LivePvpSystem::Instance->SetMyTotalDamageDealt(LivePvpSystem::Instance->MyTotalDamageDealt() + taken);
    }
    // The HP change above went straight to the base class, past this class's AddHp, so the choice
    // between flinching and falling is made here, after the panel and scheduler are updated.
    if (Hp() != 0) {
        PlayAnim("Hurt");
    } else {
        StartDeathRoutine();
    }
}

void Player::UpdateStatusPanel() {
    if (!IsHumanPlayer() || !CanvasPlayerStatus::Instance) return;
    CanvasPlayerStatus::Instance->SetHp(Hp());
    CanvasPlayerStatus::Instance->SetCp(cp);
}

int Player::AddCp(int delta) {
    const int result = Character::AddCp(delta);
    if (IsHumanPlayer() && CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->SetCp(result);
    return result;
}

void Player::AddHp(int delta) {
    Character::AddHp(delta);
    if (IsHumanPlayer() && CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->SetHp(Hp());
    // Being at 0 HP after the change starts the fall even when the delta was 0 or positive;
    // StartDeathRoutine ignores repeated calls.
    if (Hp() == 0) StartDeathRoutine();
}

void Player::CutHp(int amount) {
    // Zero and negative amounts are ignored, so a cut can never heal.
    if (amount <= 0) return;
    Character::AddHp(-amount);
    if (IsHumanPlayer() && CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->SetHp(Hp());
    if (Hp() < 1) StartDeathRoutine();
}

// ---- Death and revival --------------------------------------------------------------------------

void Player::StartDeathRoutine() {
    // Settled once: a fall that is already running, or a fighter lying dead (a revive clears
    // isDead), starts nothing, however many paths reach the fall in one frame.
    if (deathRoutine != 0 || isDead) return;
    isDead = true;
    deathRoutine = StartRoutine(DeathRoutine());
}

engine::Routine Player::DeathRoutine() {
    isDead = true;
    // Waiting for the end of the frame lets the rest of the hit that caused the fall finish before
    // revival is decided.
    co_await engine::EndOfFrame{};
    if (CanRevive()) {
        if (BattleSystem::Instance) BattleSystem::Instance->RevivePlayer(this);
        PlayAnim("DieNoEvent");
        // Counting the revive makes CanRevive refuse the next one, so this branch runs once per
        // fighter unless the count is reset.
        ++reviveUsed;
    } else {
        ResumeScheduler();
        if (IsHumanPlayer()) {
            if (BattleSystem::Instance) BattleSystem::Instance->state().playerFighterDown = true;
            AudioManager::Cue(Sfx::Defeat);
        }
        SetBodyPartsHidden(false);
        // Loops over a copy of the list, so a listener may add or remove entries in OnDeath
        // without breaking the iteration.
        for (auto listeners = OnDeath; auto& listener : listeners) {
            if (listener) listener(this);
        }
        // Without the fall animation its closing event would never come.
        if (animator && animator->HasState("Die")) {
            animator->Play("Die");
        } else {
            PostDeath();
        }
        if (!isPlayerNpc && screens.toggleMenu) screens.toggleMenu(false);
    }
    co_await engine::EndOfFrame{};
    // Until this point the handle blocks a second fall; afterwards isDead alone does.
    deathRoutine = 0;
}

// Needs an unused revive, an active extreme talent, and at least one level in the skill that
// belongs to that talent. Other talents never revive.
bool Player::CanRevive() const {
    if (reviveUsed != 0 || !playerTalent || !playerTalent->HasActiveExtremeTalent()) return false;
    const auto talent = playerTalent->GetExtremeTalentName();
    if (!talent) return false;
    if (*talent == "Eye of Mirror") return playerTalent->GetExtremeTalentSkillLevel("Mirror of Freedom") > 0;
    if (*talent == "Saint Power") return playerTalent->GetExtremeTalentSkillLevel("Unyielding Saint") > 0;
    return false;
}

void Player::PostDeath() {
    if (SpawnSystem::Instance) {
        // Only pets whose master is this fighter are removed; null entries in the list are
        // skipped.
        for (Character* pet : SpawnSystem::Instance->pets) {
            if (pet && pet->master == this && pet->gameObject()) engine::Destroy(pet->gameObject());
        }
    }
    activePet = nullptr;
    // In a live match the death is only reported to the room, and the local endings below are left
    // out.
    if (LivePvpSystem* live = Live()) return live->SendDeathSignal(this);
    if (isPlayerNpc) {
        if (atbMeter) {
            // The fallen fighter's own meter is cancelled before the others resume, so it does not
            // come round for another turn.
            if (auto* meter = atbMeter->GetComponent<CanvasATBMeter>()) meter->Cancel();
        }
        if (OnPlayerDeath) OnPlayerDeath(nullptr);
        if (ATBSystem* atb = Scheduler()) atb->ResumeAllATBMeters();
        return;
    }
    if (!OnPlayerDeath) return ShowDefeatTransition();
    engine::Ref<Player> self = RefAs(this);
    // The handler receives the defeat transition as a continuation and decides when to call it.
    // The Ref is tested because the fighter may be gone by then.
    OnPlayerDeath([self] {
        if (self) self->ShowDefeatTransition();
    });
}

void Player::ShowDefeatTransition() {
    if (BattleSystem::Instance && BattleSystem::Instance->canvasBattleSpeed) BattleSystem::Instance->canvasBattleSpeed->Show(false);
    CanvasTransition* transition = GameManager::Instance ? GameManager::Instance->canvasTransition : nullptr;
    // The curtain outlives the battle screen, so the way back must not hold this fighter.
    auto back = [] {
        if (BattleSystem::Instance) BattleSystem::Instance->BackToVillage();
        OnPlayerDeath = nullptr;
    };
    if (transition) return transition->Show(back, {}, {}, 0.75, 2);
    // Without a transition screen the return happens at once.
    back();
}

void Player::ReturnToVillageAfterDefeat() {
    if (BattleSystem::Instance) BattleSystem::Instance->BackToVillage();
    OnPlayerDeath = nullptr;
}

// ---- Overdrive ----------------------------------------------------------------------------------

void Player::SetUpOverdrive() {
    if (!IsHumanPlayer()) return;
    GameManager* manager = GameManager::Instance;
    // Overdrive is offered when it is enabled or the account is VIP. Without the screen's hook
    // there is no meter to drive it, so nothing is set up.
    if (!manager || !(manager->isOverdriveEnabled || manager->IsVip())) return;
    if (!screens.setUpOverdriveMeter) return;
    engine::Ref<Player> self = RefAs(this);
    screens.setUpOverdriveMeter(
        [self] {
            if (self) self->EnterOverdrive();
        },
        [self] {
            if (self) self->ExitOverdrive();
        });
}

void Player::EnterOverdrive() {
    isOverdrive = true;
    SpawnEffectText("Overdrive", DamageTextKind::Damage);
    if (overdriveEffect) overdriveEffect->SetActive(true);
}

void Player::ExitOverdrive() {
    isOverdrive = false;
    SpawnEffectText("Overdrive Fades", DamageTextKind::Damage);
    if (overdriveEffect) overdriveEffect->SetActive(false);
}

// ---- Small operations ---------------------------------------------------------------------------

void Player::ShowWeapon(bool show) {
    if (weaponObject) weaponObject->SetActive(show);
}

void Player::HideWeapon() { ShowWeapon(false); }

void Player::ShowWeaponAnimEvent() { ShowWeapon(true); }

void Player::HideBody(int mode) {
    // Mode 1 hides body and weapon, mode 0 shows both, and another value such as 2 shows the body
    // with the weapon hidden.
    SetBodyPartsHidden(mode == 1);
    ShowWeapon(mode == 0);
}

void Player::PlayAnim(const std::string& state) {
    // A missing state is skipped silently, so none of its animation events arrive either. A caller
    // that relies on such an event to end the turn needs its own way out, as DeathRoutine has.
    if (animator && animator->HasState(state)) animator->Play(state);
}

void Player::UseItem() {
    WatchCast("the use of an item");
    PlayAnim("UseItem");
}

void Player::SpawnItem() {
    const std::string item = screens.selectedItem ? screens.selectedItem() : std::string{};
    engine::GameObject* placed = nullptr;
    if (!item.empty() && content::Templates::Find(item)) {
        placed = content::Instantiate(item, rightHand ? rightHand->gameObject() : gameObject());
    }
    // The selection is cleared whether or not the item was placed, so it cannot be used again by a
    // later action.
    if (screens.clearSelectedItem) screens.clearSelectedItem();
    // The placed item ends the action when its effect applies; with none placed (the picker
    // went before the animation's event) nothing would.
    if (!placed) {
        engine::DebugLog::Warning("no item to place for " + name + "'s item use (" + (item.empty() ? "none selected" : item) +
                                  "); the battle goes on");
        ResumeScheduler();
    }
}

void Player::TakeStatsOf(const PlayerData& data) {
    const PlayerStatus status(data, tag);
    // Replaces the stats built in Awake with those of the given player data, then refills HP and
    // CP to the new maximum.
    statsMod = status.stats;
    name = status.name.empty() ? data.name : status.name;
    level = data.level;
    // The maximum is at least 1 and is set before HP is filled from it, so a record with 0 HP
    // still enters alive.
    SetMaxHp(std::max(1, status.maxHp));
    SetHp(MaxHp());
    maxCp = std::max(0, status.maxCp);
    cp = maxCp;
    agi = status.agility;
    exp = status.xp;
    element = ParseElement(data.element);
}
