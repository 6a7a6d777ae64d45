// Reading gacha pools and their entries.
#pragma once

#include <string>

#include "data/catalogue_ref.h"
#include "data/codec_result.h"
#include "data/entry_reader.h"
#include "data/so_gacha_reward.h"

// A pool is {"id" (required), "entries": [entries]}; an entry holds SOGachaReward's fields,
// "type" by member name or number, and "permanent" as a reference {"kind": "Weapon", "id": 3}
// (an int id for items, a text id for jutsu, pets and materials).
class GachaCodec {
public:
    static CodecResult<GachaPool> ReadPool(const Json& entry);
    static CodecResult<SOGachaReward> ReadReward(const Json& value, const std::string& where);
    static CodecResult<CatalogueRef> ReadRef(const Json& value, const std::string& where);
};
