// What one battle knows of itself: its record, its mission, its stage, the last jutsu cast and
// whether the player's fighter is down.
#pragma once

#include <optional>

#include "data/battle_data.h"
#include "engine/game_object.h"
#include "world/mission_data.h"

class Jutsu;

// Owned by the battle's controller (BattleSystem) and made anew for every battle it shows, so
// nothing of one battle is still there when the next one is set up. Main thread only.
struct BattleState {
    BattleState() = default;
    // The state of a battle about to be set up from `record`, at its first stage. The mission is
    // handed in by the feature that starts the battle, which may do so before the set-up.
    explicit BattleState(BattleData record, std::optional<MissionData> mission = std::nullopt);

    // The battle's own copy of its record, which the set-up may extend; kept after the battle
    // closes, since its fighters still read it while they are taken down.
    std::optional<BattleData> record;
    // The mission the battle belongs to (a copy), which its result reads; none for a battle that
    // is no mission, and none once the battle closes.
    std::optional<MissionData> mission;
    // The stage being fought, from 0.
    int stage = 0;
    // The skill object cast last; a weak reference, so a jutsu destroyed mid-battle leaves none.
    engine::Ref<Jutsu> lastCastJutsu;
    // Set when the player's own fighter falls; while set the scheduler advances no meter.
    bool playerFighterDown = false;
    // From the end of the first stage's set-up until the field is cleared: the span in which
    // the rest of the game sees a battle running.
    bool running = false;

    bool Is(BattleMode mode) const { return record && record->Is(mode); }
    // The expedition's stage counted from 1 while one runs; 0 otherwise.
    int ExpeditionStage() const;
};
