// The battle questions.
#include "battle/battle_questions.h"

#include <cmath>

#include "battle/battle_system.h"
#include "data/battle_data.h"
#include "shell/game_utility.h"

bool BattleQuestions::IsAiTeammate(const BattleFighter* fighter) { return fighter && fighter->hasPlayerAi; }

bool BattleQuestions::IsPlayer(const BattleFighter* fighter) { return fighter && fighter->tag == TagPlayer; }

bool BattleQuestions::IsLiveEnemy(const BattleFighter* fighter) { return fighter && fighter->tag == GameUtility::TagPlayerEnemyLive; }

bool BattleQuestions::IsPlayerLike(const BattleFighter* fighter) {
    return IsAiTeammate(fighter) || IsPlayer(fighter) || IsLiveEnemy(fighter);
}

const BattleState* BattleQuestions::Running() {
    const BattleSystem* battle = BattleSystem::Instance;
    return battle && battle->state().running && battle->state().record ? &battle->state() : nullptr;
}

bool BattleQuestions::IsOnlinePvp() {
    const BattleSystem* battle = BattleSystem::Instance;
    if (!battle || !battle->state().Is(BattleMode::OnlinePvp)) return false;
    // From the set-up on, not only once the field runs: a fighter's own set-up must already
    // leave its draws to the room, or one device's copy gains what the other never hears of.
    return battle->state().running || battle->gameObject()->activeInHierarchy();
}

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
