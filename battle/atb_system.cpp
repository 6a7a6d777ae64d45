// The action-time scheduler: building the entries, the per-frame fill walk, resume and Titan Mode.
#include "battle/atb_system.h"

#include <algorithm>

#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/canvas_atb_meter.h"
#include "battle/character.h"
#include "battle/player.h"
#include "battle/player_ai.h"
#include "battle/spawn_system.h"
#include "battle/target_system.h"
#include "engine/time.h"
#include "pvp/live_pvp_system.h"
#include "shell/game_utility.h"

// Hands out turns by filling a meter for each fighter until one reaches 100. StartAllAtbMeters
// builds the entries, Update fills them while isPausedx is false, and the first full one pauses
// the scheduler and starts that fighter's turn. Resume then waits out `duration` and either casts
// the same fighter's Titan form or lets the meters run on. In online PvP, starting and resuming
// send a turn change signal instead of running the meters here.
void ATBSystem::Awake() {
    if (BattleSystem::Instance && !BattleSystem::Instance->atbSystem) BattleSystem::Instance->atbSystem = this;
}

void ATBSystem::OnDisable() {
    isPausedx = true;
    agilityBoostsApplied = false;
    // Resume starts no routine while this is set, so a flag left over from before the disable
    // would block every later resume.
    resumeWaiting_ = false;
    resumeRoutine_ = 0;
}

// Clears the link only if it still points here, so another scheduler that has registered since
// keeps its place.
void ATBSystem::OnDestroy() {
    if (BattleSystem::Instance && BattleSystem::Instance->atbSystem == this) BattleSystem::Instance->atbSystem = nullptr;
}

// The rate rises in a straight line from 20 at agility 0 to 150 at maxAgility. Agility 50 against
// 100 gives 20 + 130 * 0.5 = 85 units a second, a full meter in about 1.2 seconds.
float ATBSystem::FillRate(float agility, float maxAgility) {
    if (maxAgility <= 0) return agility < 0 ? kSlowestRate : kFastestRate;
    const float t = agility / maxAgility;
    if (t < 0) return kSlowestRate;
    return kSlowestRate + (kFastestRate - kSlowestRate) * std::min(t, 1.0f);
}

void ATBSystem::StartAllAtbMeters() {
    if (BattleQuestions::IsOnlinePvp()) {
        if (LivePvpSystem::Instance) LivePvpSystem::Instance->SendTurnChangeSignal(Player::Instance, false);
        return;
    }
    // The entries are built anew, so each fighter starts from a fill of 0.
    atbCharacters.clear();
    maxAgility = 0;
    const std::vector<Character*> none;
    const std::vector<Character*>& roster = SpawnSystem::Instance ? SpawnSystem::Instance->characters : none;
    // Two passes are needed: the rates depend on the highest agility after boosts, which is known
    // only once the whole roster has been seen.
    for (Character* c : roster) {
        if (!c) continue;
        if (!agilityBoostsApplied && c->IsPlayerLike()) {
            for (const Effect& e : c->effects) {
                // Boosts compound, and they change the fighter's own agility: 100 with two boosts
                // of 0.5 becomes 150, then 225. Without the agilityBoostsApplied guard, the next
                // stage would multiply it again.
                if (e.name == EffectKind::AgiUp) c->agi += c->agi * e.percentage;
            }
        }
        maxAgility = std::max(maxAgility, c->agi);
    }
    for (Character* c : roster) {
        if (!c) continue;
        CanvasATBMeter* meter = c->atbMeter ? c->atbMeter->GetComponent<CanvasATBMeter>() : nullptr;
        atbCharacters.push_back({c, meter, FillRate(c->agi, maxAgility), 0});
    }
    agilityBoostsApplied = true;
    isPausedx = false;
}

void ATBSystem::Update() {
    if (isPausedx || (BattleSystem::Instance && BattleSystem::Instance->state().playerFighterDown)) return;
    if (!SpawnSystem::Instance || SpawnSystem::Instance->GetEnemyCount() == 0) return;
    FillMeters(engine::Time::deltaTime());
}

// Entries behind the full one gain nothing in that frame. With two entries at 99, a rate of 100
// and a dt of 0.02, the first reaches 101 and acts while the second stays at 99 until the meters
// run again.
Character* ATBSystem::FillMeters(double dt) {
    for (AtbEntry& entry : atbCharacters) {
        entry.fill += static_cast<float>(dt) * entry.fillRate;
        if (entry.meter) entry.meter->SetFillAmount(entry.fill * 0.01f);
        if (entry.fill < kFullMeter) continue;
        isPausedx = true;
        // Copied out because the entry may be gone once the handler has run, and the return value
        // still needs the fighter.
        Character* fighter = entry.character;
        if (BattleSystem::Instance) BattleSystem::Instance->SetWhosTurn(fighter);
        // What went over 100 is dropped, not carried into the next round.
        entry.fill = 0;
        // The handler may change the entries (a fighter that falls at its turn start), so
        // the walk ends before it runs.
        if (entry.meter && entry.meter->OnMeterFull) {
            // A copy, so the running function survives a change to the meter's OnMeterFull.
            auto handler = entry.meter->OnMeterFull;
            handler();
        } else {
            // A fighter whose kind installed no turn handler passes its turn rather than
            // leaving every meter standing for ever.
            if (fighter) fighter->SkipTurn();
            Resume();
        }
        return fighter;
    }
    return nullptr;
}

void ATBSystem::Resume() {
    ++resumeRequests_;
    if (resumeWaiting_) return;
    resumeWaiting_ = true;
    resumeRoutine_ = StartRoutine(ResumeAfterDuration());
}

// A successful Titan cast takes the place of the resume: isPausedx is left alone, and the meters
// stand until a later resume.
engine::Routine ATBSystem::ResumeAfterDuration() {
    co_await engine::Seconds{duration};
    if (!TryCastTitanMode()) {
        if (BattleQuestions::IsOnlinePvp()) {
            if (LivePvpSystem::Instance) LivePvpSystem::Instance->SendTurnChangeSignal(Player::Instance, false);
        } else {
            ResumeMeters();
        }
    }
    resumeWaiting_ = false;
    resumeRoutine_ = 0;
}

void ATBSystem::Cancel() {
    if (resumeWaiting_) StopRoutine(resumeRoutine_);
    // A stopped routine never reaches its own closing lines, so the waiting state is cleared here;
    // otherwise the next Resume would return early.
    resumeWaiting_ = false;
    resumeRoutine_ = 0;
    isPausedx = true;
}

void ATBSystem::ResumeMeters() {
    isPausedx = false;
    ShowAllPlayerWeapons();
}

void ATBSystem::ResetMeterFills() {
    if (!SpawnSystem::Instance) return;
    for (Character* c : SpawnSystem::Instance->characters) {
        if (!c || !c->atbMeter) continue;
        if (auto* meter = c->atbMeter->GetComponent<CanvasATBMeter>()) meter->Reset();
    }
}

void ATBSystem::ResetMeter(Character* fighter) {
    for (AtbEntry& entry : atbCharacters) {
        if (entry.character != fighter) continue;
        entry.fill = 0;
        if (entry.meter) entry.meter->Reset();
    }
}

void ATBSystem::RemoveCharacter(Character* fighter) {
    if (!fighter) return;
    auto it = std::find_if(atbCharacters.begin(), atbCharacters.end(), [fighter](const AtbEntry& e) {
        if (fighter->isPet) return e.character && e.character->isPet && e.character->petInstanceId == fighter->petInstanceId;
        return e.character == fighter;
    });
    // Erasing shifts the entries behind it and invalidates references to them, which is why
    // FillMeters must not continue its walk after a turn handler.
    if (it != atbCharacters.end()) atbCharacters.erase(it);
}

void ATBSystem::ShowAllPlayerWeapons() {
    if (!SpawnSystem::Instance) return;
    for (Character* c : SpawnSystem::Instance->characters) {
        if (c && !c->isPet && c->IsPlayerLike()) c->ShowWeapon(true);
    }
}

// Targets are filled in before the Titan conditions are checked, so a call that returns false may
// still have given the fighter a target.
bool ATBSystem::TryCastTitanMode() {
    Character* fighter = BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr;
    SpawnSystem* spawn = SpawnSystem::Instance;
    if (!fighter || fighter->Hp() <= 0 || fighter->isPet || fighter->tag == GameUtility::TagPlayerEnemyLive) return false;
    Character* enemy = spawn ? spawn->GetAvailableEnemy() : nullptr;
    // Past this point both singletons are known to exist: the fighter came from BattleSystem and
    // the enemy from SpawnSystem, so the code below uses them without a check.
    if (!enemy) return false;
    if (fighter->tag == BattleQuestions::TagPlayer) {
        TargetSystem* targets = BattleSystem::Instance->targetSystem;
        if (targets && !targets->Target()) targets->SetCustomTarget(enemy);
    } else if (auto* ai = dynamic_cast<PlayerAi*>(fighter)) {
        // An AI fighter's skills strike its own target; one without a target takes the first
        // fighter of the other side (for an enemy AI fighter that is the player's side, never
        // its own).
        Character* opponent = SpawnSystem::IsWest(ai->position) ? enemy : spawn->GetAvailablePlayer();
        if (!ai->target) ai->target = opponent;
        if (!ai->currentTarget) ai->currentTarget = opponent;
    } else if (fighter->IsPlayerLike() && !fighter->currentTarget) {
        fighter->currentTarget = enemy;
    }
    const Effect* titan = fighter->FirstEffect(EffectKind::TitanMode);
    if (!fighter->IsPlayerLike() || !titan || !fighter->spawnSusanoo) return false;
    // Spent before the cast is tried, so an attempt that fails uses it up as well.
    fighter->spawnSusanoo = false;
    const int form = titan->constantValue;
    // Both devices cast the form when the activation comes back from the room.
    if (BattleQuestions::IsOnlinePvp()) {
        if (!LivePvpSystem::Instance) return false;
        LivePvpSystem::Instance->SendActivateSusanooSignal(fighter, form);
        return true;
    }
    if (!fighter->CastSusanoo(form)) return false;
    DamagePopupInfo info;
    info.text = "Titan Mode";
    info.isWord = true;
    info.effectivity = DamageEffectivity::None;
    fighter->SpawnCustomDamageValue(info);
    return true;
}
