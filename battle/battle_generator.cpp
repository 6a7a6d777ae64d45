// The generator of random multi-stage battles.
#include "battle/battle_generator.h"

#include "data/resource_manager.h"
#include "engine/debug_log.h"
#include "shell/game_utility.h"

// Assembles a battle by settling the pool of enemies first, then filling one stage after another
// from it. Background, enemy count and enemies are drawn in a fixed order, so moving a draw
// changes what a given seed produces.
BattleData BattleGenerator::GenerateBattleData(NinjaRank rank, int stages, bool isExpedition,
                                               const std::vector<AssetRef>* enemies) {
    const ResourceManager* resources = ResourceManager::Instance;
    std::vector<AssetRef> pool;
    if (enemies) {
        // A list passed in replaces the rank's enemies even when it is empty; there is no fallback
        // to the rank.
        pool = *enemies;
    } else if (resources) {
        pool = resources->GetEnemyList(rank).value_or(std::vector<AssetRef>{});
    }
    if (pool.empty())
        engine::DebugLog::Error("Random battle of rank " + std::string(ToString(rank)) + " without enemies");

    BattleData battle;
    battle.battleBackId = resources ? resources->GetRandomBattleBackId() : 0;
    battle.expeditionRank = rank;
    if (isExpedition) battle.mode = BattleMode::Expedition;
    int sinceBackground = 0;
    for (int j = 0; j < stages; ++j) {
        BattleStage stage;
        // Drawn even when the pool is empty and the count goes unused.
        const int enemyCount = GameUtility::Random().Range(kLeastEnemiesPerStage, kMostEnemiesPerStage);
        if (j == 0) stage.characters.push_back({resources ? resources->mainPlayer : AssetRef{}, 0});
        if (!pool.empty()) {
            for (int e = 0; e < enemyCount; ++e)
                stage.characters.push_back({pool[GameUtility::Random().Index(pool.size())], 3 + e});
        }
        // Stages 0 and 1 raise the counter to 2, so stage 2 draws anew and restarts it; stage 4 is
        // next.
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
