// The live PvP controller as the battle reaches it: the room's signals and the opponent's fighter.
#pragma once

#include <functional>
#include <string>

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
    // Where signals go: the room document writer once a room is joined.
    std::function<void(const std::string& signal, docdb::Map fields)> writeSignal;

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
    void OnDestroy() override { engine::UnregisterInstance(Instance, this); }

private:
    void Send(const std::string& signal, docdb::Map fields);
    int myTotalDamageDealt_ = 0;
};
