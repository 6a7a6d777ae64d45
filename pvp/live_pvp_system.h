// The live PvP controller as the battle reaches it: the room's signals and the opponent's fighter.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/effect.h"
#include "docdb/value.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "pvp/live_pvp_signal.h"

class Character;
class CanvasPvpComplete;
class CanvasPvpTimer;
class CanvasPvpWaiting;
class LivePvpTurnOrder;
class ToBattle;

// One instance while a live battle is set up. Every step that must happen on both devices is
// written as one named signal into the room document; the room itself (matchmaking, replay
// on receipt) grows in this folder. Only the device that owns a fighter writes about it, so
// each writer first decides by the fighter or the turn whether this device speaks at all.
// Until a room is joined the signals go to `writeSignal`, which logs them. Main thread only.
class LivePvpSystem : public engine::Behaviour {
public:
    static inline LivePvpSystem* Instance = nullptr;
    // Background of the live battle.
    static inline int battleBackId = 0;

    bool useLobby = false;
    engine::GameObject* canvasTurnOrder = nullptr;
    // The opponent's user id.
    std::string enemyId;
    // The opponent's fighter, set by the battle set-up.
    Character* opponent = nullptr;
    // The battle screen's, unless set.
    CanvasPvpTimer* canvasTimer = nullptr;
    CanvasPvpWaiting* canvasWaiting = nullptr;
    LivePvpTurnOrder* turnOrder = nullptr;
    // Starts the live battle from its record, flagged online PvP.
    ToBattle* toBattle = nullptr;
    // Told of every end shown, with its title and reason (the harness's and the lobby's ear).
    std::function<void(const std::string& title, const std::string& reason)> onMatchEnd;
    // Run when "join_room" starts the battle.
    std::function<void()> onBattleStart;
    // Game time of the last room version seen, and whether the silence watch is on.
    double lastSnapshotTime = 0;
    bool watchOpponent = false;
    static constexpr double kSilenceSeconds = 30;
    std::function<void()> postApplyEffects;
    // Where signals go: the room document writer once a room is joined. `fields` are the
    // update's fields beside "signal": the payload under its key and the writer's own flags.
    std::function<void(const std::string& signal, docdb::Map fields)> writeSignal;
    std::string roomId;
    // The local player's user id.
    std::string myUserId;
    // This device created the room; its own flags end in "_host".
    bool isHost = false;
    // The continuation of a cast once both devices have loaded the jutsu.
    std::function<void()> jutsuLoadFinishCallback;

    // Effects and apply requests queued this frame, sent as one batch each at its end.
    std::vector<Effect> pendingEffects;
    std::vector<std::pair<std::string, std::string>> pendingApplyEffects;
    // The routines that will send each queue; 0 when none is pending.
    engine::RoutineId effectsSender = 0;
    engine::RoutineId applyEffectsSender = 0;

    // ---- The room (live_pvp_room.cpp) ------------------------------------------------
    bool isBattleFinish = false;
    // Every version of the room the listener delivers, in commit order, each once; a
    // document that is not a room (no "host" or "signal" text) is dropped before it.
    std::function<void(const docdb::Document& room, std::int64_t version)> roomObserver;
    // The room was deleted under the listener.
    std::function<void()> onRoomGone;
    // This side could not create, join or write to the room (after one retry): the match ends
    // as its disconnect. Said once; `why` is for the log.
    std::function<void(const std::string& why)> onDisconnect;
    bool IsDisconnected() const { return disconnected_; }

    // Joins the room, or creates it and becomes its host when it is missing; then listens.
    void SendJoinRoomSignal(const std::string& room, const std::string& ownId);
    // A lobby's room waits this long (real seconds) for the server time it is dated by; then
    // the creation fails on the error screen instead of leaving the player waiting forever.
    static constexpr double kServerTimeWait = 15;
    void CreateRoom();
    void ListenToRoom();
    // Stops the listener and deletes the room; later signals are only logged.
    void DeleteRoom();

    // ---- The match (live_pvp_flow.cpp) ----------------------------------------------
    // The room listener's handler: every version of the room, the own writes included.
    void OnRoomSnapshot(const docdb::Document& room);
    void YouDisconnected();
    void OpponentDisconnected();
    void ShowSomethingWentWrong();
    // Shows the result (a second end of one match shows nothing more), then closes the match.
    void EndMatch(const std::string& title, const std::string& reason);
    // Stops listening, deletes the room and resets the match.
    void CloseMatch();
    CanvasPvpTimer* Timer() const;
    CanvasPvpWaiting* Waiting() const;
    CanvasPvpComplete* Complete() const;

    int MyTotalDamageDealt() const { return myTotalDamageDealt_; }
    void SetMyTotalDamageDealt(int value) { myTotalDamageDealt_ = value; }

    // The user id a signal names for a fighter: the local player's for the local player
    // ("Player"), the opponent's for every other fighter.
    std::string IdOf(const Character* fighter) const;
    static bool IsLocalPlayer(const Character* fighter);
    static bool IsLiveOpponent(const Character* fighter);
    // What a received room is checked against: the two players and the catalogues.
    LivePvpSignalContext ReceiverContext() const;

    void SendCanvasVsFinishSignal(Character* fighter);
    // Written at once on the host and 1 s later on the guest.
    void SendAddFirstTurnDebuffImmunitySignal(Character* fighter);
    void SendTurnChangeSignal(Character* fighter, bool isSkip);
    void SendTurnClearSignal(Character* fighter);
    // Written by both devices 1 s after the call; the callback replaces any earlier one.
    void SendJutsuLoadFinishSignal(std::function<void()> callback);
    // Followed by "remove_other_susanoos" when the jutsu is a susanoo jutsu.
    void SendCastJutsuSignal(Character* caster, const std::string& jutsuId);
    void SendCastTalentSignal(Character* caster, const std::string& talentSkillName);
    void SendActivateSusanooSignal(Character* caster, int susanooId);
    void SendRemoveOtherSusanoosSignal(Character* caster);
    void SendChargeSignal(Character* charger);
    void SendWeaponAttackSignal(Character* attacker);
    void SendInflictWeaponAttackDamageSignal(int damage, bool isCrit, Character* attacker);
    // Note the order: the crit flag third, the damage info fourth.
    void SendJutsuInflictDamageSignal(Character* caster, int damage, bool isCrit, int damageInfo);
    void SendDodgeSignal();
    void SendIsEffectResistedSignal(Character* receiver, const std::string& effectName);
    void SendPurifySignal(Character* receiver);
    void SendDebuffClearSignal();
    void SendDisperseSignal();
    void SendGenjutsuReboundTextPopUpSignal();
    void SendDeathSignal(Character* fallen);
    void SendRunSignal(Character* runner);
    void SendTotalDamageDoneSignal(Character* fighter);
    // Queued for this frame's "add_effects"; the first call of a frame decides the batch's
    // reduce-turn flag and whether this device writes it.
    void EnqueueEffect(Effect effect, bool reduceTurn, Character* fighter, bool receiverByTurn);
    // The same for an effect that `writer`'s owner decided for another fighter.
    void EnqueueEffectTo(Effect effect, bool reduceTurn, Character* writer, const Character* receiver);
    // Queued for this frame's "apply_effects", governed like EnqueueEffect.
    void EnqueueApplyEffects(bool reduceTurn, Character* fighter);

protected:
    void Awake() override { engine::RegisterInstance(Instance, this); }
    // The silence watch.
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override {
        StopListening();
        engine::UnregisterInstance(Instance, this);
    }

private:
    // A user id of a payload as this device's fighter: the local player's own, the opponent
    // for any other; and the fighter a damage signal's attacker hurts.
    Character* FighterOf(const std::string& userId) const;
    Character* OtherThan(const std::string& userId) const;
    void ProcessJoinRoomSignal(const docdb::Document& room, const LivePvpSignal& signal);
    void ProcessCanvasVsFinishSignal(const docdb::Document& room);
    void ProcessAddFirstTurnImmunitySignal(const docdb::Document& room, const LivePvpSignal& signal);
    void ProcessTurnChangeSignal(const docdb::Document& room, const LivePvpSignal& signal);
    void ProcessJutsuLoadFinishSignal(const docdb::Document& room);
    void ProcessTotalDamageDoneSignal(const LivePvpSignal& signal);
    // The battle's own signals: each runs the step it names on the fighter it names.
    void ApplyBattleSignal(const LivePvpSignal& signal);
    void InvokePostApplyEffects();
    engine::Routine StartFirstTurnAfterDelay();
    engine::Routine ContinueAfterSkip();
    // Each barrier fires once a match, whatever later versions still carry both flags.
    bool battleStarted_ = false;
    bool firstTurnPrepared_ = false;
    bool firstTurnStarted_ = false;
    // Open from a "turn_clear" to the turn start that uses the pair.
    bool turnPairOpen_ = true;
    bool ended_ = false;

    LivePvpSignal Signal(LivePvpSignalKind kind, std::string who = {}) const;
    void Write(const LivePvpSignal& signal);
    // The fighter rule: the identity of the fighter, and whether this device writes.
    void SendByFighter(LivePvpSignal signal, const Character* fighter);
    // The turn rule: the identity of the side not acting, written by the acting side.
    void SendByTurn(LivePvpSignalKind kind);
    engine::Routine WriteAfter(double seconds, LivePvpSignal signal);
    engine::Routine SendEffectsAtEndOfFrame(bool reduceTurn, bool write);
    engine::Routine SendApplyEffectsAtEndOfFrame(bool reduceTurn, bool write);
    int myTotalDamageDealt_ = 0;

    void JoinOrCreate(bool mayCreate, int attempt);
    engine::Routine CreateAtServerTime();
    void Create(std::optional<docdb::Timestamp> created, bool mayJoin, int attempt);
    // Signals go out one at a time, in the order written, so the room sees them in that order.
    void WriteRoomSignal(const std::string& signal, docdb::Map fields);
    void PostNextSignal(int attempt);
    void Disconnect(const std::string& why);
    void StopListening();
    std::deque<std::pair<std::string, docdb::Map>> outgoing_;
    bool posting_ = false;
    bool disconnected_ = false;
    std::int64_t lastVersion_ = 0;
};
