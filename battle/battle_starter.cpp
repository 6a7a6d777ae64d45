// Battle set-up.
#include "battle/battle_starter.h"

#include <string>

#include "engine/debug_log.h"

void BattleStarter::SetData(const BattleData& data) {
    battleData = data;
    engine::DebugLog::Info("battle set up with " + std::to_string(data.stages.size()) + " stage(s)");
}
