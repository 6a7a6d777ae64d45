// The battle questions.
#include "battle/battle_questions.h"

#include <cmath>

#include "data/battle_data.h"
#include "shell/game_utility.h"

bool BattleQuestions::IsAiTeammate(const BattleFighter* fighter) { return fighter && fighter->hasPlayerAi; }

bool BattleQuestions::IsPlayer(const BattleFighter* fighter) { return fighter && fighter->tag == TagPlayer; }

bool BattleQuestions::IsLiveEnemy(const BattleFighter* fighter) { return fighter && fighter->tag == GameUtility::TagPlayerEnemyLive; }

bool BattleQuestions::IsPlayerLike(const BattleFighter* fighter) {
    return IsAiTeammate(fighter) || IsPlayer(fighter) || IsLiveEnemy(fighter);
}

bool BattleQuestions::IsOnlinePvp() { return RunningBattle && RunningBattle->Is(BattleMode::OnlinePvp); }

int BattleQuestions::GetFreezeHp(const BattleFighter& fighter) {
    for (const Effect& effect : fighter.effects) {
        if (effect.name == EffectKind::Freeze)
            return static_cast<int>(std::floor(static_cast<double>(effect.percentage) * fighter.maxHp));
    }
    return -1;
}

int BattleQuestions::ApplyCpCostEffects(int cpCost, const BattleFighter& fighter) {
    int total = cpCost;
    for (const Effect& effect : fighter.effects) {
        if (effect.name == EffectKind::CpCost)
            total += static_cast<int>(std::ceil(static_cast<double>(effect.percentage) * cpCost));
    }
    return total;
}
