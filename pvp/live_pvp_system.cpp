// Live PvP signals as records for the room document: who writes each, and when.
#include "pvp/live_pvp_system.h"

#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/character.h"
#include "data/jutsu_manager.h"
#include "data/talent_manager.h"
#include "data/text_util.h"
#include "engine/debug_log.h"
#include "shell/game_utility.h"

namespace {

// Used for a signal's own key and for the key of each entry in an effect or apply batch.
constexpr int kRandomKeyLength = 12;
// In seconds, as WriteAfter takes it.
constexpr double kJutsuLoadDelay = 1;
// The guest's first-turn write trails the host's, so the host's lands first.
constexpr double kGuestFirstTurnDelay = 1;

}  // namespace

// Null is not the local player, so IdOf(nullptr) gives the enemy's id.
bool LivePvpSystem::IsLocalPlayer(const Character* fighter) {
    return fighter && fighter->tag == BattleQuestions::TagPlayer;
}

// Not the opposite of IsLocalPlayer: null, or a fighter with some third tag, fails both tests. The
// senders hold back on this test alone, so for such a fighter this device still writes.
bool LivePvpSystem::IsLiveOpponent(const Character* fighter) {
    return fighter && fighter->tag == GameUtility::TagPlayerEnemyLive;
}

std::string LivePvpSystem::IdOf(const Character* fighter) const { return IsLocalPlayer(fighter) ? myUserId : enemyId; }

// The catalogue pointers are read at each call and are null while a manager has no instance.
LivePvpSignalContext LivePvpSystem::ReceiverContext() const {
    return {myUserId, enemyId, JutsuManager::Instance, TalentManager::Instance};
}

void LivePvpSystem::OnDisable() {
    // Disabling stops the senders; a stale handle would keep every later batch from going out.
    effectsSender = 0;
    applyEffectsSender = 0;
    // Entries still queued are dropped unsent; left here, they would go out with the first batch
    // after the component is enabled again.
    pendingEffects.clear();
    pendingApplyEffects.clear();
}

// Builds the part that signals share. The table decides whether a key is drawn, and each call
// draws a new one, so two hits with equal damage still differ in their payload.
LivePvpSignal LivePvpSystem::Signal(LivePvpSignalKind kind, std::string who) const {
    LivePvpSignal signal;
    signal.kind = kind;
    signal.who = std::move(who);
    if (LivePvpSignalInfoOf(kind).randomKey) signal.randomKey = TextUtil::RandomAlphanumeric(kRandomKeyLength);
    return signal;
}

// The one way out for all senders. Ownership is not checked here, so a caller must already have
// decided that this device is the writer.
void LivePvpSystem::Write(const LivePvpSignal& signal) {
    const std::string name(LivePvpSignalInfoOf(signal.kind).name);
    if (writeSignal) {
        docdb::Map update = EncodeLivePvpSignal(signal, isHost);
        // The room write sets "signal" itself, from the name.
        update.erase("signal");
        return writeSignal(name, std::move(update));
    }
    // With no room callback set, the signal is logged and dropped, not kept for later.
    engine::DebugLog::Info("live pvp signal " + name + " (no room joined)");
}

// The kind's table row decides whether the identity is filled in, replacing any value the caller
// set. A signal about the opponent's fighter stops here, because the device that owns that fighter
// writes it.
void LivePvpSystem::SendByFighter(LivePvpSignal signal, const Character* fighter) {
    if (!LivePvpSignalInfoOf(signal.kind).identityField.empty()) signal.who = IdOf(fighter);
    if (IsLiveOpponent(fighter)) return;
    Write(signal);
}

// The identity is the side that is not acting: on the local player's turn that is enemyId. With no
// battle system or nobody acting, the local player test fails and nothing is written.
void LivePvpSystem::SendByTurn(LivePvpSignalKind kind) {
    const Character* acting = BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr;
    LivePvpSignal signal = Signal(kind, acting && acting == opponent ? myUserId : enemyId);
    if (!IsLocalPlayer(acting)) return;
    Write(signal);
}

// The signal is taken by value so that the coroutine owns it across the wait; a reference could
// outlive the caller's local. The room callback is looked up after the wait, while the key was
// drawn before it.
engine::Routine LivePvpSystem::WriteAfter(double seconds, LivePvpSignal signal) {
    co_await engine::Seconds{seconds};
    Write(signal);
}

void LivePvpSystem::SendCanvasVsFinishSignal(Character* fighter) {
    SendByFighter(Signal(LivePvpSignalKind::CanvasVsFinish), fighter);
}

// Goes out through WriteAfter and not SendByFighter, so the identity and the ownership test are
// settled here, before the delay. The host passes 0 seconds, the guest 1.
void LivePvpSystem::SendAddFirstTurnDebuffImmunitySignal(Character* fighter) {
    LivePvpSignal signal = Signal(LivePvpSignalKind::AddFirstTurnImmunity, IdOf(fighter));
    if (IsLiveOpponent(fighter)) return;
    StartRoutine(WriteAfter(isHost ? 0 : kGuestFirstTurnDelay, std::move(signal)));
}

void LivePvpSystem::SendTurnChangeSignal(Character* fighter, bool isSkip) {
    LivePvpSignal signal = Signal(LivePvpSignalKind::TurnChange);
    signal.isSkip = isSkip;
    SendByFighter(std::move(signal), fighter);
}

void LivePvpSystem::SendTurnClearSignal(Character* fighter) {
    SendByFighter(Signal(LivePvpSignalKind::TurnClear), fighter);
}

// Takes no fighter and tests no ownership, since both devices report their own loading. The
// callback is just stored here; a second call replaces it, yet the first call's delayed write
// still goes out.
void LivePvpSystem::SendJutsuLoadFinishSignal(std::function<void()> callback) {
    jutsuLoadFinishCallback = std::move(callback);
    StartRoutine(WriteAfter(kJutsuLoadDelay, Signal(LivePvpSignalKind::JutsuLoadFinish)));
}

void LivePvpSystem::SendCastJutsuSignal(Character* caster, const std::string& jutsuId) {
    LivePvpSignal signal = Signal(LivePvpSignalKind::CastJutsu);
    signal.jutsuId = jutsuId;
    SendByFighter(std::move(signal), caster);
    // The cast is written first, then the removal for a jutsu with a Susanoo type. Without a
    // manager, or with an unknown id, the cast goes out alone. Both use the same caster, so an
    // opponent's cast writes neither.
    if (!JutsuManager::Instance) return;
    const auto jutsu = JutsuManager::Instance->GetJutsuById(jutsuId);
    if (jutsu && jutsu->susanooType != SusanooType::None) SendRemoveOtherSusanoosSignal(caster);
}

void LivePvpSystem::SendCastTalentSignal(Character* caster, const std::string& talentSkillName) {
    LivePvpSignal signal = Signal(LivePvpSignalKind::CastTalent);
    signal.talentSkillName = talentSkillName;
    SendByFighter(std::move(signal), caster);
}

void LivePvpSystem::SendActivateSusanooSignal(Character* caster, int susanooId) {
    LivePvpSignal signal = Signal(LivePvpSignalKind::SusanooActivate);
    signal.susanooId = susanooId;
    SendByFighter(std::move(signal), caster);
}

void LivePvpSystem::SendRemoveOtherSusanoosSignal(Character* caster) {
    SendByFighter(Signal(LivePvpSignalKind::RemoveOtherSusanoos), caster);
}

void LivePvpSystem::SendChargeSignal(Character* charger) { SendByFighter(Signal(LivePvpSignalKind::Charge), charger); }

void LivePvpSystem::SendWeaponAttackSignal(Character* attacker) {
    SendByFighter(Signal(LivePvpSignalKind::WeaponAttackAnim), attacker);
}

void LivePvpSystem::SendInflictWeaponAttackDamageSignal(int damage, bool isCrit, Character* attacker) {
    LivePvpSignal signal = Signal(LivePvpSignalKind::WeaponAttackInflictDamage);
    signal.damage = damage;
    signal.isCrit = isCrit;
    SendByFighter(std::move(signal), attacker);
}

void LivePvpSystem::SendJutsuInflictDamageSignal(Character* caster, int damage, bool isCrit, int damageInfo) {
    LivePvpSignal signal = Signal(LivePvpSignalKind::JutsuInflictDamage);
    signal.damage = damage;
    signal.isCrit = isCrit;
    signal.damageInfo = damageInfo;
    SendByFighter(std::move(signal), caster);
}

// On the local player's turn the identity is the enemy, the side being attacked; on the opponent's
// turn this device stays silent.
void LivePvpSystem::SendDodgeSignal() { SendByTurn(LivePvpSignalKind::Dodge); }

// Written by the device that owns the receiver, not the one that cast the effect.
void LivePvpSystem::SendIsEffectResistedSignal(Character* receiver, const std::string& effectName) {
    LivePvpSignal signal = Signal(LivePvpSignalKind::EffectResist);
    signal.effectName = effectName;
    SendByFighter(std::move(signal), receiver);
}

void LivePvpSystem::SendPurifySignal(Character* receiver) {
    SendByFighter(Signal(LivePvpSignalKind::Purify), receiver);
}

void LivePvpSystem::SendDebuffClearSignal() { SendByTurn(LivePvpSignalKind::DebuffClear); }

void LivePvpSystem::SendDisperseSignal() { SendByTurn(LivePvpSignalKind::Disperse); }

void LivePvpSystem::SendGenjutsuReboundTextPopUpSignal() { SendByTurn(LivePvpSignalKind::GenjutsuReboundTextPopUp); }

void LivePvpSystem::SendDeathSignal(Character* fallen) { SendByFighter(Signal(LivePvpSignalKind::Death), fallen); }

void LivePvpSystem::SendRunSignal(Character* runner) { SendByFighter(Signal(LivePvpSignalKind::Run), runner); }

// Sets this side's total alone and leaves the other optional empty: a host with 1200 sends
// hostTotalDamageDone = 1200 and no guest value.
void LivePvpSystem::SendTotalDamageDoneSignal(Character* fighter) {
    LivePvpSignal signal = Signal(LivePvpSignalKind::TotalDamageDone);
    (isHost ? signal.hostTotalDamageDone : signal.guestTotalDamageDone) = myTotalDamageDealt_;
    SendByFighter(std::move(signal), fighter);
}

// The fighter decides who writes, even when receiverByTurn redirects the effect to the side that
// is not acting. The call that starts the sender fixes reduceTurn and the write decision for the
// whole batch; later calls in that frame just add entries.
void LivePvpSystem::EnqueueEffect(Effect effect, bool reduceTurn, Character* fighter, bool receiverByTurn) {
    effect.receiver = IdOf(fighter);
    if (receiverByTurn) {
        const Character* acting = BattleSystem::Instance ? BattleSystem::Instance->WhosTurn() : nullptr;
        effect.receiver = acting && acting == opponent ? myUserId : enemyId;
    }
    pendingEffects.push_back(std::move(effect));
    // The batch is decided now: the fighter may be gone by the end of the frame.
    if (effectsSender == 0) effectsSender = StartRoutine(SendEffectsAtEndOfFrame(reduceTurn, !IsLiveOpponent(fighter)));
}

// Separates the writer from the receiver, so this device can send an effect that lands on the
// opponent. It shares the queue and sender with EnqueueEffect, so calls to either in one frame
// join one batch.
void LivePvpSystem::EnqueueEffectTo(Effect effect, bool reduceTurn, Character* writer, const Character* receiver) {
    effect.receiver = IdOf(receiver);
    pendingEffects.push_back(std::move(effect));
    if (effectsSender == 0) effectsSender = StartRoutine(SendEffectsAtEndOfFrame(reduceTurn, !IsLiveOpponent(writer)));
}

void LivePvpSystem::EnqueueApplyEffects(bool reduceTurn, Character* fighter) {
    // The key is drawn on queueing, whereas queued effects get theirs when the batch is built.
    pendingApplyEffects.emplace_back(IdOf(fighter), TextUtil::RandomAlphanumeric(kRandomKeyLength));
    if (applyEffectsSender == 0)
        applyEffectsSender = StartRoutine(SendApplyEffectsAtEndOfFrame(reduceTurn, !IsLiveOpponent(fighter)));
}

// Gathers what was queued during the frame into one signal, so several effects cost one room
// write.
engine::Routine LivePvpSystem::SendEffectsAtEndOfFrame(bool reduceTurn, bool write) {
    co_await engine::EndOfFrame{};
    LivePvpSignal signal = Signal(LivePvpSignalKind::AddEffects);
    for (Effect& effect : pendingEffects)
        signal.effects.push_back({std::move(effect), reduceTurn, TextUtil::RandomAlphanumeric(kRandomKeyLength)});
    // The effects were moved out above, so the emptied shells must go before the next batch.
    pendingEffects.clear();
    // Zero lets the next enqueue start a new sender; without it, later effects would queue and
    // never be sent.
    effectsSender = 0;
    // The queue is emptied even when the other device is the writer, so its entries cannot leak
    // into a later batch.
    if (write) Write(signal);
}

// Follows the same steps as the effects sender, with its own queue and handle, so the two batches
// go out as separate signals.
engine::Routine LivePvpSystem::SendApplyEffectsAtEndOfFrame(bool reduceTurn, bool write) {
    co_await engine::EndOfFrame{};
    LivePvpSignal signal = Signal(LivePvpSignalKind::ApplyEffects);
    for (auto& [receiver, key] : pendingApplyEffects) signal.applies.push_back({std::move(receiver), std::move(key), reduceTurn});
    pendingApplyEffects.clear();
    applyEffectsSender = 0;
    if (write) Write(signal);
}
