// Reading the battle records that challenges, offline bosses and battle content carry.
#pragma once

#include <string>

#include "data/battle_data.h"
#include "data/codec_result.h"
#include "data/entry_reader.h"

// A battle is an object: "battleBackId", "restorePlayerStatsEveryStage", "effect" ("None",
// "Rain"), "bgm", "stages", the kind flags, at most one of them set ("isOfflinePvp",
// "isOnlinePvp", "isOnlineRaid", "isGuildWar", "isGuildBandits", "isGuildDungeon",
// "isVillageInvasion", "isExpedition", "isVillageRaid", "isNinjaTower") and "expeditionRank"
// (rank name). Each stage holds
// "overrideBattleBackId" and "characters" ({"assetRef", "position", "statsOverrideRef" (a
// key of the stats overrides), "statsOverride" ({"hpMultiplier", "cpMultiplier",
// "agiMultiplier", "damageMultiplier"})}).
class BattleDataCodec {
public:
    static CodecResult<BattleData> Read(const Json& value, const std::string& where);
    static CodecResult<BattleStage> ReadStage(const Json& value, const std::string& where);
    static CodecResult<Characters> ReadCharacters(const Json& value, const std::string& where);
    // Multipliers must be finite and not negative; a missing one stays 1.
    static CodecResult<SOStatsOverride> ReadStatsOverride(const Json& value, const std::string& where);
};
