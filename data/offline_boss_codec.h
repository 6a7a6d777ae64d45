// Reading the bosses of the offline hunting house.
#pragma once

#include "data/codec_result.h"
#include "data/entry_reader.h"
#include "data/so_hunting_house_offline_boss.h"

// A boss is {"id" (required, a text)} and its other fields under their names; "xpLow",
// "goldLow", "xpHigh" and "goldHigh" may be left out (or null), which leaves them unset.
class OfflineBossCodec {
public:
    static CodecResult<SOHuntingHouseOfflineBoss> Read(const Json& entry);
};
