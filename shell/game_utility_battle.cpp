// The game utility's battle questions and the generator of random multi-stage battles.
#include <cmath>

#include "data/battle_data.h"
#include "data/resource_manager.h"
#include "engine/debug_log.h"
#include "shell/battle_fighter.h"
#include "shell/game_utility.h"

bool GameUtility::IsAiTeammate(const BattleFighter* fighter) { return fighter && fighter->hasPlayerAi; }

bool GameUtility::IsPlayer(const BattleFighter* fighter) { return fighter && fighter->tag == TagPlayer; }

bool GameUtility::IsLiveEnemy(const BattleFighter* fighter) { return fighter && fighter->tag == TagPlayerEnemyLive; }

bool GameUtility::IsPlayerLike(const BattleFighter* fighter) {
    return IsAiTeammate(fighter) || IsPlayer(fighter) || IsLiveEnemy(fighter);
}

bool GameUtility::IsOnlinePvp() { return RunningBattle && RunningBattle->isOnlinePvp; }

int GameUtility::GetFreezeHp(const BattleFighter& fighter) {
    for (const Effect& effect : fighter.effects) {
        if (effect.name == EffectKind::Freeze)
            return static_cast<int>(std::floor(static_cast<double>(effect.percentage) * fighter.maxHp));
    }
    return -1;
}

int GameUtility::ApplyCpCostEffects(int cpCost, const BattleFighter& fighter) {
    int total = cpCost;
    for (const Effect& effect : fighter.effects) {
        if (effect.name == EffectKind::CpCost)
            total += static_cast<int>(std::ceil(static_cast<double>(effect.percentage) * cpCost));
    }
    return total;
}

BattleData GameUtility::GenerateBattleData(NinjaRank rank, int stages, bool isExpedition,
                                           const std::vector<AssetRef>* enemies) {
    const ResourceManager* resources = ResourceManager::Instance;
    std::vector<AssetRef> pool;
    if (enemies) {
        pool = *enemies;
    } else if (resources) {
        pool = resources->GetEnemyList(rank).value_or(std::vector<AssetRef>{});
    }
    if (pool.empty())
        engine::DebugLog::Error("Random battle of rank " + std::string(ToString(rank)) + " without enemies");

    BattleData battle;
    battle.battleBackId = resources ? resources->GetRandomBattleBackId() : 0;
    battle.expeditionRank = rank;
    battle.isExpedition = isExpedition;
    int sinceBackground = 0;
    for (int j = 0; j < stages; ++j) {
        BattleStage stage;
        const int enemyCount = Random().Range(2, 3);
        if (j == 0) stage.characters.push_back({resources ? resources->mainPlayer : AssetRef{}, 0});
        if (!pool.empty()) {
            for (int e = 0; e < enemyCount; ++e) stage.characters.push_back({pool[Random().Index(pool.size())], 3 + e});
        }
        if (sinceBackground == 2) {
            battle.battleBackId = resources ? resources->GetRandomBattleBackId() : 0;
            sinceBackground = 0;
        }
        stage.overrideBattleBackId = battle.battleBackId;
        battle.stages.push_back(std::move(stage));
        ++sinceBackground;
    }
    return battle;
}
