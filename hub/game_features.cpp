// Registration of every feature's battle hooks.
#include "hub/game_features.h"

#include "backend/backend_command_wire.h"
#include "guild/guild_battle_modes.h"
#include "pvp/canvas_pvp.h"
#include "pvp/pvp_battle_modes.h"
#include "pvp/pvp_command_wire.h"
#include "world/world_battle_modes.h"

void GameFeatures::RegisterAll() {
    // The order fixes the order of the battle screen's panels: the versus panel first, then
    // the results as they stack.
    RegisterPvpBattleModes();
    RegisterGuildBattleModes();
    RegisterWorldBattleModes();
    // The village builds its interiors from the templates registered under their names.
    CanvasPvp::RegisterTemplate();
    RegisterCommandWire();
}

void GameFeatures::RegisterCommandWire() {
    RegisterBackendCommandWire();
    RegisterPvpCommandWire();
}
