// The battle set-up: takes the record of the battle to run from the battle screen.
#pragma once

#include <optional>

#include "data/battle_data.h"
#include "engine/game_object.h"

// Sits on the battle screen. The fighters, stages and the battle itself come with the battle
// engine; until then it keeps the record it was handed. Main thread only.
class BattleStarter : public engine::Behaviour {
public:
    // The record of the battle being set up, none before the first.
    std::optional<BattleData> battleData;

    void SetData(const BattleData& data);
};
