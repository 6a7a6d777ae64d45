// Questions about the fighters and the battle that is running, asked across the battle code.
#pragma once

#include <string_view>

#include "battle/battle_fighter.h"

struct BattleState;

// Main thread only.
class BattleQuestions {
public:
    // Tag of the player's own fighter.
    static constexpr std::string_view TagPlayer = "Player";
    // The state of the battle on the battle screen while it runs (see BattleState::running);
    // none when no battle runs. Everything outside the battle asks here.
    static const BattleState* Running();

    // Each is false for no fighter.
    static bool IsAiTeammate(const BattleFighter* fighter);
    static bool IsPlayer(const BattleFighter* fighter);
    static bool IsLiveEnemy(const BattleFighter* fighter);
    static bool IsPlayerLike(const BattleFighter* fighter);
    // Whether the battle being set up or run is a live match; false while none is.
    static bool IsOnlinePvp();
    // floor(percentage x maximum HP) of the first Freeze effect; -1 without one.
    static int GetFreezeHp(const BattleFighter& fighter);
    // The cost plus ceil(percentage x cost) for every CpCost effect, each from the cost given.
    static int ApplyCpCostEffects(int cpCost, const BattleFighter& fighter);
};
