// Counts over a battle record's stages.
#include "data/battle_data.h"

// Both counts walk each stage's fighter list; places 3 to 5 count as enemies, so an entry outside
// 0 to 5 joins only the total.
int BattleData::CountEnemies() const {
    int count = 0;
    for (const BattleStage& stage : stages) {
        for (const Characters& c : stage.characters) count += IsEastPosition(c.position) ? 1 : 0;
    }
    return count;
}

int BattleData::CountCharacters() const {
    int count = 0;
    for (const BattleStage& stage : stages) count += static_cast<int>(stage.characters.size());
    return count;
}
