// The members of an authored effect.
#include "data/effect_codec.h"

CodecResult<Effect> EffectCodec::Read(const Json& value, const std::string& where) {
    Effect effect;
    EntryReader reader(value, where);
    reader.Enum("name", effect.name, kEffectKindCount, ParseEffectKind, true)
        .Enum("applicationCondition", effect.applicationCondition, kApplicationConditionCount,
              ParseApplicationCondition)
        .Field("constantValue", effect.constantValue)
        .Field("percentage", effect.percentage)
        .Field("chance", effect.chance)
        .Field("turns", effect.turns);
    return reader.Result(std::move(effect));
}
