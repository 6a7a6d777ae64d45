// Reading status effects from authored catalogue entries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// A disperse or debuff-clear side by its member name: "None", "Enemy" or "Self".
template <class E>
std::optional<E> ParseTarget(std::string_view name) {
    if (name == "None") return E::None;
    if (name == "Enemy") return E::Enemy;
    if (name == "Self") return E::Self;
    return std::nullopt;
}
