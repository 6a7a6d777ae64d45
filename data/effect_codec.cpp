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
        .Field("turns", effect.turns)
        .Enum("target", effect.target, kEffectTargetCount, ParseEffectTarget)
        .Field("isBuff", effect.isBuff)
        .Field("isAilment", effect.isAilment)
        .Field("applyImmediately", effect.applyImmediately)
        .Field("unresistable", effect.unresistable)
        .Field("undispersable", effect.undispersable)
        .Field("isInnateAbility", effect.isInnateAbility);
    return reader.Result(std::move(effect));
}
