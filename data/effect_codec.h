// Reading status effects from authored catalogue entries.
#pragma once

#include <string>

#include "data/codec_result.h"
#include "data/effect.h"
#include "data/entry_reader.h"

// An effect is an object: "name" (the kind's member name, required), "applicationCondition"
// (name or number), "constantValue", "percentage", "chance" (1 when left out), "turns",
// "target" (name or number) and the flags "isBuff", "isAilment", "applyImmediately",
// "unresistable", "undispersable" and "isInnateAbility" (false when left out).
class EffectCodec {
public:
    static CodecResult<Effect> Read(const Json& value, const std::string& where);
};
