// Reading the battle records that challenges and offline bosses carry.
#pragma once

#include <string>

#include "data/battle_data.h"
#include "data/codec_result.h"
#include "data/entry_reader.h"

// A battle is an object: "battleBackId", "expeditionRank" (rank name), "isExpedition",
// "isOfflinePvp", "isOnlinePvp", "bgm" and "stages", each stage holding
// "overrideBattleBackId" and "characters" ({"assetRef", "position"}).
class BattleDataCodec {
public:
    static CodecResult<BattleData> Read(const Json& value, const std::string& where);
    static CodecResult<BattleStage> ReadStage(const Json& value, const std::string& where);
    static CodecResult<Characters> ReadCharacters(const Json& value, const std::string& where);
};
