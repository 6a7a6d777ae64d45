// Registration of every feature's battle hooks.
#include "hub/game_features.h"

#include "backend/account_commands.h"
#include "backend/backend_command_wire.h"
#include "backend/balance_commands.h"
#include "data/catalogue_loader.h"
#include "engine/debug_log.h"
#include "guild/guild_battle_modes.h"
#include "guild/guild_record_commands.h"
#include "pvp/canvas_pvp.h"
#include "pvp/pvp_battle_modes.h"
#include "pvp/pvp_command_wire.h"
#include "world/mission_catalogue.h"
#include "world/world_battle_modes.h"
#include "world/world_commands.h"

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
    RegisterAccountCommands();
    RegisterBackendCommandWire();
    RegisterPvpCommandWire();
    // The commands a shared world's server makes again from their parameters.
    RegisterBalanceCommands();
    GuildOwnRecord::RegisterCommands();
    RegisterWorldCommands();
}

bool GameFeatures::InstallServerTables() {
    WorldCommandTables tables;
    const MissionCatalogue::Data* missions = MissionCatalogue::Get();
    if (missions) {
        for (const MissionGrade& grade : missions->grades) {
            WorldCommandTables::Grade& entry = tables.grades[grade.grade];
            entry.starRewards = grade.starRewards;
            for (const MissionData& mission : grade.missions) entry.missions.push_back(mission.name);
        }
    }
    const CatalogueData catalogues = CatalogueLoader::LoadSync();
    for (const SOChallenge& challenge : catalogues.content.challenges) tables.challengeIds.insert(challenge.id);
    const bool complete = missions && !tables.challengeIds.empty();
    if (tables.challengeIds.empty()) engine::DebugLog::Error("the server found no daily challenges in the content");
    InstallWorldCommandTables(std::move(tables));
    return complete;
}
