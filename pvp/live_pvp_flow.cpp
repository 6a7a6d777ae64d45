// The live match on this device: the room's versions turned into the battle's steps, the
// barriers that hold both devices in step, and every way a match ends.
#include "pvp/live_pvp_system.h"

#include "battle/battle_screen.h"
#include "battle/canvas_battle_player_menu.h"
#include "battle/battle_system.h"
#include "hub/hub_navigation.h"
#include "pvp/canvas_pvp_complete.h"
#include "pvp/canvas_pvp_timer.h"
#include "pvp/canvas_pvp_waiting.h"
#include "pvp/live_pvp_turn_order.h"
#include "battle/atb_system.h"
#include "battle/jutsu.h"
#include "battle/player.h"
#include "battle/to_battle.h"
#include "data/jutsu_manager.h"
#include "data/resource_manager.h"
#include "data/talent_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "engine/time.h"

namespace {
// Turns each version of the room document into battle steps on this device and ends the match.
// OnRoomSnapshot stamps the time, takes the two sides until the battle has started, then decodes
// one signal and sends it to a barrier handler, an ending or ApplyBattleSignal. The barriers run
// from the intro's end through the first-turn effects to the turn changes, and each goes on only
// when the host's and the guest's flags are both set. The endings meet in EndMatch, which shows
// the result before CloseMatch clears the state; from then on snapshots are ignored.
BattleScreen* Screen() { return HubNavigation::Instance ? HubNavigation::Instance->battleScreen : nullptr; }

// Pauses of the match, on the game clock.
constexpr double kFirstTurnDelay = 2;
constexpr double kAfterSkipDelay = 1.5;

// A barrier flag of the room: set only when the stored value is exactly 1.
bool FlagSet(const docdb::Document& room, std::string_view prefix, std::string_view side) {
    // The prefix "turn_change" and the side "host" read the field "turn_change_host". A missing
    // field or a value that is not an integer counts as not set.
    const docdb::Value* value = docdb::FindField(room, std::string(prefix) + "_" + std::string(side));
    const std::int64_t* n = value ? value->if_int() : nullptr;
    return n && *n == 1;
}

bool BothFlags(const docdb::Document& room, std::string_view prefix) {
    return FlagSet(room, prefix, "host") && FlagSet(room, prefix, "guest");
}

Player* AsPlayer(Character* fighter) { return dynamic_cast<Player*>(fighter); }

void Label(Character* fighter, const std::string& text, DamageEffectivity effectivity = DamageEffectivity::Effective) {
    if (!fighter) return;
    DamagePopupInfo info;
    info.text = text;
    info.isWord = true;
    info.effectivity = effectivity;
    fighter->SpawnCustomDamageValue(info);
}
}  // namespace

// Any id but this player's own stands for the opponent. The result is null while that fighter is
// missing, and after CloseMatch, so callers test it.
Character* LivePvpSystem::FighterOf(const std::string& userId) const {
    if (userId == myUserId) return Player::Instance;
    return opponent;
}

// Damage signals name the attacker, so this gives the one who is hit.
Character* LivePvpSystem::OtherThan(const std::string& userId) const {
    if (userId == myUserId) return opponent;
    return Player::Instance;
}

void LivePvpSystem::Update() {
    // Runs only once watchOpponent is set at the intro barrier, so time spent loading before that
    // does not count as silence.
    if (watchOpponent && engine::Time::time() - lastSnapshotTime > kSilenceSeconds) OpponentDisconnected();
}

void LivePvpSystem::OnRoomSnapshot(const docdb::Document& room) {
    // Stamped before anything is decoded: a version without a usable signal still shows that the
    // room is alive.
    lastSnapshotTime = engine::Time::time();
    if (isBattleFinish) return;
    // The sides are taken before the signal: a later signal names the opponent, and the join
    // itself may never be seen when the other side wrote again before the first snapshot.
    if (!battleStarted_)
        if (const std::optional<LivePvpSignal> sides = DecodeLivePvpSides(room)) ProcessJoinRoomSignal(room, *sides);
    const std::optional<LivePvpSignal> signal = DecodeLivePvpSignal(room, ReceiverContext());
    if (!signal) return;
    using Kind = LivePvpSignalKind;
    switch (signal->kind) {
        // Nothing left to do: the sides were taken from the document above.
        case Kind::JoinRoom: return;
        case Kind::CanvasVsFinish: return ProcessCanvasVsFinishSignal(room);
        case Kind::AddFirstTurnImmunity: return ProcessAddFirstTurnImmunitySignal(room, *signal);
        case Kind::TurnChange: return ProcessTurnChangeSignal(room, *signal);
        case Kind::TurnClear:
            // Both turn flags are back at 0: the next pair that completes starts a turn.
            turnPairOpen_ = true;
            return;
        case Kind::JutsuLoadFinish: return ProcessJutsuLoadFinishSignal(room);
        case Kind::Death:
            // `who` is the side that died. The word "Better" in this reason is what
            // CanvasPvpComplete::OutcomeOf looks for when it pays a loser, so it must stay in the
            // text.
            if (signal->who == myUserId) return EndMatch("You Lose", "Better luck next time!");
            return EndMatch("You Win", "You have proven your strength against your opponent!");
        case Kind::Run:
            if (signal->who == myUserId) return YouDisconnected();
            return OpponentDisconnected();
        case Kind::TotalDamageDone: return ProcessTotalDamageDoneSignal(*signal);
        default: break;
    }
    ApplyBattleSignal(*signal);
}

// Does nothing until a guest is in the room, then runs once. It works out the enemy's id and the
// background, and starts the battle only when the lobby is in use.
void LivePvpSystem::ProcessJoinRoomSignal(const docdb::Document& room, const LivePvpSignal& signal) {
    if (signal.guest.empty() || battleStarted_) return;
    if (myUserId != signal.host && myUserId != signal.guest) {
        engine::DebugLog::Warning("live pvp room " + roomId + " is not this player's; ignored");
        return;
    }
    battleStarted_ = true;
    const docdb::Value* back = docdb::FindField(room, "battleback_id");
    const std::int64_t* index = back ? back->if_int() : nullptr;
    const ResourceManager* resources = ResourceManager::Instance;
    const std::int64_t backs = resources ? static_cast<std::int64_t>(resources->battleBacks.size()) : 0;
    // A missing, non-integer or out-of-range index falls back to background 0. With 8 backgrounds,
    // 7 is kept and 8 becomes 0.
    battleBackId = index && *index >= 0 && *index < backs ? static_cast<int>(*index) : 0;
    enemyId = myUserId == signal.host ? signal.guest : signal.host;
    if (!useLobby) return;
    if (toBattle) toBattle->StartInstantBattle();
    if (onBattleStart) onBattleStart();
}

void LivePvpSystem::ProcessCanvasVsFinishSignal(const docdb::Document& room) {
    lastSnapshotTime = engine::Time::time();
    // From here on, a room that stays silent longer than kSilenceSeconds counts as the opponent's
    // disconnection.
    watchOpponent = true;
    if (CanvasPvpWaiting* waiting = Waiting()) waiting->Show(CanvasPvpWaiting::kSynching);
    // Later versions may still carry both flags, so firstTurnPrepared_ lets this device send its
    // own signal only once.
    if (BothFlags(room, "canvas_vs_finish") && !firstTurnPrepared_) {
        firstTurnPrepared_ = true;
        SendAddFirstTurnDebuffImmunitySignal(Player::Instance);
    }
}

void LivePvpSystem::ProcessAddFirstTurnImmunitySignal(const docdb::Document& room, const LivePvpSignal& signal) {
    // Done for every such signal, before the barrier is tested, so each side's fighter is checked
    // when its own signal arrives.
    if (Player* receiver = AsPlayer(FighterOf(signal.who))) receiver->CheckEffects();
    if (!BothFlags(room, "add_first_turn_immunity") || firstTurnStarted_) return;
    firstTurnStarted_ = true;
    StartRoutine(StartFirstTurnAfterDelay());
}

// The meters start two seconds after both sides are ready, and the synching overlay is taken down
// after that.
engine::Routine LivePvpSystem::StartFirstTurnAfterDelay() {
    co_await engine::Seconds{kFirstTurnDelay};
    if (BattleSystem* battle = BattleSystem::Instance; battle && battle->atbSystem) battle->atbSystem->StartAllAtbMeters();
    if (CanvasPvpWaiting* waiting = Waiting()) waiting->Hide();
}

// Both flags must be 1 for a turn to start. The first side's write only hides the overlay and the
// timer; the second side's write completes the pair and takes the next fighter from the strip.
// turnPairOpen_ then stays false until a TurnClear, so another version with both flags still at 1
// cannot start a second turn.
void LivePvpSystem::ProcessTurnChangeSignal(const docdb::Document& room, const LivePvpSignal& signal) {
    if (CanvasPvpWaiting* waiting = Waiting()) waiting->Hide();
    if (CanvasPvpTimer* timer = Timer()) timer->Hide();
    BattleSystem* battle = BattleSystem::Instance;
    if (battle && battle->atbSystem) battle->atbSystem->ShowAllPlayerWeapons();
    // If the host skips, its flag is already 1 and the host only shows the label. The guest finds
    // its own flag unset, waits 1.5 seconds and writes it, which completes the pair.
    if (signal.isSkip) {
        Label(battle ? battle->WhosTurn() : nullptr, "Skip");
        // The skip wrote the skipping side's flag already; only the other side completes the
        // pair, so no late second write can complete the next turn's pair too.
        if (!FlagSet(room, "turn_change", isHost ? "host" : "guest")) StartRoutine(ContinueAfterSkip());
        return;
    }
    if (!BothFlags(room, "turn_change") || !turnPairOpen_) return;
    turnPairOpen_ = false;
    // An empty strip means that the turns are used up, so each device reports its total damage and
    // the match is decided by comparing the two.
    if (!turnOrder || turnOrder->turnOrder.empty()) {
        SendTotalDamageDoneSignal(Player::Instance);
    } else {
        // Each device takes from its own strip, so both strips must hold the same order or the
        // devices would disagree on whose turn it is.
        Character* next = turnOrder->turnOrder.front();
        turnOrder->turnOrder.pop_front();
        if (battle) battle->SetWhosTurn(next);
        const bool mine = IsLocalPlayer(next);
        if (CanvasPvpTimer* timer = Timer()) timer->Show(mine);
        if (Player* player = AsPlayer(next)) player->TurnChange();
        if (next && next == opponent)
            if (CanvasPvpWaiting* waiting = Waiting()) waiting->Show(CanvasPvpWaiting::kOpponentsTurn);
    }
    if (turnOrder) turnOrder->IncrementTurnCount();
}

engine::Routine LivePvpSystem::ContinueAfterSkip() {
    co_await engine::Seconds{kAfterSkipDelay};
    SendTurnChangeSignal(Player::Instance, false);
}

// Holds a cast until both devices have loaded it. The side that is ready first sees the synching
// overlay; when both flags are set, the stored continuation runs and the overlay goes.
void LivePvpSystem::ProcessJutsuLoadFinishSignal(const docdb::Document& room) {
    CanvasPvpWaiting* waiting = Waiting();
    if (waiting) waiting->Show(CanvasPvpWaiting::kSynching);
    if (!BothFlags(room, "jutsu_load_finish")) return;
    // Taken before the call: the cast it continues may set the next one.
    std::function<void()> callback = std::move(jutsuLoadFinishCallback);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; another
    // version with both flags set then finds nothing to run.
    jutsuLoadFinishCallback = nullptr;
    if (callback) callback();
    if (waiting) waiting->Hide();
}

void LivePvpSystem::ProcessTotalDamageDoneSignal(const LivePvpSignal& signal) {
    // The first side's total arrives alone; the comparison waits for a version that holds both.
    if (!signal.hostTotalDamageDone || !signal.guestTotalDamageDone) return;
    // Totals are stored by host and guest and turned here into own and other. With 500 for the
    // host and 420 for the guest, the host reads 500 against 420 and wins, while the guest reads
    // 420 against 500 and loses.
    const int own = isHost ? *signal.hostTotalDamageDone : *signal.guestTotalDamageDone;
    const int other = isHost ? *signal.guestTotalDamageDone : *signal.hostTotalDamageDone;
    const std::string reason = TextFormat::Format("Your damage dealt: {0}\nOpponent damage dealt: {1}", own, other);
    if (own > other) return EndMatch("You Win", reason);
    // Both devices get this title on equal totals, and the "Win" in it makes OutcomeOf book a win
    // on each.
    if (own == other) return EndMatch("TIE! (Counted as Win)", reason);
    EndMatch("You Lose", reason);
}

// Empties the field before running the action, so the action can store a new one without losing
// it.
void LivePvpSystem::InvokePostApplyEffects() {
    std::function<void()> action = std::move(postApplyEffects);
    postApplyEffects = nullptr;
    if (action) action();
}

// Replays one action on this device's copy of the fight. Missing fighters, and ids or names that
// the managers do not know, are skipped without an error.
void LivePvpSystem::ApplyBattleSignal(const LivePvpSignal& signal) {
    using Kind = LivePvpSignalKind;
    Character* fighter = FighterOf(signal.who);
    Player* player = AsPlayer(fighter);
    switch (signal.kind) {
        case Kind::CastJutsu:
            if (JutsuManager::Instance && player)
                if (auto jutsu = JutsuManager::Instance->GetJutsuById(signal.jutsuId)) player->CastJutsu(*jutsu);
            break;
        case Kind::CastTalent:
            if (TalentManager::Instance && player)
                if (auto skill = TalentManager::Instance->GetTalentSkillInfo(signal.talentSkillName))
                    player->CastTalent(*skill);
            break;
        case Kind::SusanooActivate:
            if (JutsuManager::Instance && player)
                if (const SOJutsu* form = JutsuManager::Instance->GetSusanooData(signal.susanooId)) {
                    player->CastJutsu(*form);
                    Label(player, "Titan Mode", DamageEffectivity::None);
                }
            break;
        case Kind::RemoveOtherSusanoos:
            if (fighter) {
                // Collected into a separate list first, because removing effects while looping
                // over them would invalidate the loop.
                std::vector<Effect> titans;
                for (const Effect& e : fighter->effects)
                    if (e.name == EffectKind::TitanMode) titans.push_back(e);
                fighter->RemoveEffects(titans, false);
            }
            break;
        case Kind::Charge:
            if (player) player->Charge();
            break;
        case Kind::WeaponAttackAnim:
            // Only the movement; the hit comes as a WeaponAttackInflictDamage signal of its own.
            if (player) player->WeaponAttack();
            break;
        case Kind::WeaponAttackInflictDamage:
            // The damage and the critical flag are passed on as the signal carries them, not
            // rolled again here, so the two devices do not draw different numbers.
            if (Character* victim = OtherThan(signal.who))
                victim->Hurt(signal.damage, signal.isCrit, DamageEffectivity::None, Element::None);
            break;
        case Kind::JutsuInflictDamage:
            // damageInfo is a plain number cast to the enum, so both devices must number
            // DamageEffectivity alike.
            if (Character* victim = OtherThan(signal.who))
                victim->Hurt(signal.damage, signal.isCrit, static_cast<DamageEffectivity>(signal.damageInfo), Element::None);
            break;
        case Kind::Dodge:
            if (fighter) fighter->Dodge();
            break;
        case Kind::EffectResist:
            if (fighter)
                if (auto kind = ParseEffectKind(signal.effectName)) fighter->ShowEffectResisted(*kind);
            break;
        case Kind::Purify:
            if (fighter) fighter->ProcessPurify();
            break;
        case Kind::DebuffClear:
            if (fighter) {
                fighter->RemoveEffects(Jutsu::GetBuffs(fighter, false), false);
                Label(fighter, "Debuff Clear");
            }
            break;
        case Kind::Disperse:
            if (fighter) {
                fighter->RemoveEffects(Jutsu::GetBuffs(fighter, true), false);
                Label(fighter, "Disperse");
            }
            break;
        case Kind::GenjutsuReboundTextPopUp:
            Label(fighter, "Genjutsu Rebound");
            break;
        case Kind::AddEffects:
            // Each entry names its own receiver, so one signal can put effects on both fighters.
            for (const LivePvpEffectEntry& entry : signal.effects)
                if (Character* receiver = FighterOf(entry.effect.receiver)) receiver->ReceiveEffects(entry.effect, entry.reduceTurn);
            break;
        case Kind::ApplyEffects:
            for (const LivePvpApplyEntry& entry : signal.applies) {
                if (Character* receiver = FighterOf(entry.receiver)) receiver->ProcessAppliedEffects(entry.reduceTurn);
                InvokePostApplyEffects();
            }
            break;
        default:
            break;
    }
    // These four actions use up the turn's choice, so the count stops on the device that gets the
    // signal; otherwise it could time out or abort the match while the action plays.
    switch (signal.kind) {
        case Kind::CastJutsu:
        case Kind::CastTalent:
        case Kind::Charge:
        case Kind::WeaponAttackAnim:
            if (CanvasPvpTimer* timer = Timer()) timer->Hide();
            break;
        default:
            break;
    }
}

// A timer set on the system itself takes precedence over the battle screen's. Null when there is
// neither, so callers test it.
CanvasPvpTimer* LivePvpSystem::Timer() const {
    if (canvasTimer) return canvasTimer;
    BattleScreen* screen = Screen();
    return screen ? screen->canvasPvpTimer : nullptr;
}

CanvasPvpWaiting* LivePvpSystem::Waiting() const {
    if (canvasWaiting) return canvasWaiting;
    BattleScreen* screen = Screen();
    return screen ? screen->canvasPvpWaiting : nullptr;
}

CanvasPvpComplete* LivePvpSystem::Complete() const {
    BattleScreen* screen = Screen();
    return screen ? screen->canvasPvpComplete : nullptr;
}

void LivePvpSystem::YouDisconnected() { EndMatch("You Lose", "You got disconnected"); }

void LivePvpSystem::OpponentDisconnected() { EndMatch("You Win", "Your opponent disconnected"); }

// This title holds neither "win" nor "lose", so an aborted match pays no coins.
void LivePvpSystem::ShowSomethingWentWrong() { EndMatch("Match aborted", "Something went wrong"); }

void LivePvpSystem::EndMatch(const std::string& title, const std::string& reason) {
    // Two ends close together (a death and a time-out) show the first.
    if (ended_) return;
    // Set before the listeners and the panel are called, so an ending raised from inside them is
    // dropped.
    ended_ = true;
    if (onMatchEnd) onMatchEnd(title, reason);
    if (CanvasPvpComplete* complete = Complete()) {
        // Set before Show, which books the result under this id, and before CloseMatch deletes the
        // room.
        complete->roomId = roomId;
        complete->Show(title, reason);
    }
    CloseMatch();
}

// Takes down the room and the match's overlays, then resets the fields. It must follow the result
// texts, since the damage comparison needs isHost, which is cleared here.
void LivePvpSystem::CloseMatch() {
    DeleteRoom();
    if (CanvasPvpWaiting* waiting = Waiting()) waiting->Hide();
    if (CanvasPvpTimer* timer = Timer()) timer->Hide();
    if (CanvasBattlePlayerMenu* menu = CanvasBattlePlayerMenu::Instance) menu->Toggle(false);
    opponent = nullptr;
    if (turnOrder) {
        turnOrder->turnOrder.clear();
        turnOrder->curTurnCount = 0;
    }
    isHost = false;
    // Makes OnRoomSnapshot drop versions that still arrive after the end.
    isBattleFinish = true;
    enemyId.clear();
    watchOpponent = false;
}
