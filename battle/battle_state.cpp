// A battle's own state.
#include "battle/battle_state.h"

#include <utility>

// Takes over a battle's record and mission, and derives the expedition's stage number, so stage 2
// reads as 3.
BattleState::BattleState(BattleData record, std::optional<MissionData> mission)
    : record(std::move(record)), mission(std::move(mission)) {}

int BattleState::ExpeditionStage() const { return running && Is(BattleMode::Expedition) ? stage + 1 : 0; }
