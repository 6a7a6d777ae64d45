// The live PvP controller as the battle reaches it: the room's signals and the opponent's fighter.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "docdb/value.h"
#include "engine/game_object.h"

class Character;
class CanvasPvpTimer;

// One instance while a live battle is set up. Every step that must happen on both devices is
// written as one named signal with a 12-character "random_key" into the room document; the
// room itself (matchmaking, replay on receipt) grows in this folder. Until a room is joined
// the signals go to `writeSignal`, which logs them. Main thread only.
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
    CanvasPvpTimer* canvasTimer = nullptr;
    std::function<void()> postApplyEffects;
    // Where signals go: the room document writer once a room is joined. `fields` are the
    // update's fields beside "signal": the payload under its key and the writer's own flags.
    std::function<void(const std::string& signal, docdb::Map fields)> writeSignal;

    // ---- The room (live_pvp_room.cpp) ------------------------------------------------
    std::string roomId;
    std::string myUserId;
    bool isHost = false;
    bool isBattleFinish = false;
    // Every version of the room the listener delivers, in commit order, each once; a
    // document that is not a room (no "host" or "signal" text) is dropped before it.
    std::function<void(const docdb::Document& room, std::int64_t version)> onRoomSnapshot;
    // The room was deleted under the listener.
    std::function<void()> onRoomGone;
    // This side could not create, join or write to the room (after one retry): the match ends
    // as its disconnect. Said once; `why` is for the log.
    std::function<void(const std::string& why)> onDisconnect;
    bool IsDisconnected() const { return disconnected_; }

    // Joins the room, or creates it and becomes its host when it is missing; then listens.
    void SendJoinRoomSignal(const std::string& room, const std::string& ownId);
    void CreateRoom();
    void ListenToRoom();
    // Stops the listener and deletes the room; later signals are only logged.
    void DeleteRoom();

    int MyTotalDamageDealt() const { return myTotalDamageDealt_; }
    void SetMyTotalDamageDealt(int value) { myTotalDamageDealt_ = value; }

    // The user id a signal names for a fighter: the opponent's id for the opponent, the
    // local player's for every other fighter.
    std::string IdOf(const Character* fighter) const;

    void SendTurnChangeSignal(Character* fighter, bool isSkip, int hostTurns, int guestTurns);
    void SendWeaponAttackSignal(Character* attacker);
    void SendChargeSignal(Character* charger);
    void SendCastJutsuSignal(Character* caster, const std::string& jutsuId);
    void SendDodgeSignal(Character* dodger);
    void SendRunSignal(Character* runner);
    void SendDeathSignal(Character* fallen);

protected:
    void Awake() override { engine::RegisterInstance(Instance, this); }
    void OnDestroy() override {
        StopListening();
        engine::UnregisterInstance(Instance, this);
    }

private:
    void Send(const std::string& signal, docdb::Map fields);
    int myTotalDamageDealt_ = 0;

    void JoinOrCreate(bool mayCreate, int attempt);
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
