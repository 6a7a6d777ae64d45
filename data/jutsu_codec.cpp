// The members of authored jutsu entries.
#include "data/jutsu_codec.h"

#include "data/effect_codec.h"

namespace {

// Authored JSON becomes jutsus and numbered susanoo forms. ReadJutsu serves both: it can be called
// directly on an entry, and ReadSusanoo hands it to the reader as the parser of the nested object,
// so a form's jutsu follows the same member rules as any other. ParseSusanooType and ReadQte are
// callbacks for single members of that chain. Type names must match exactly, including case, and
// other text gives none.
std::optional<SusanooType> ParseSusanooType(std::string_view name) {
    if (name == "None") return SusanooType::None;
    if (name == "Trigger") return SusanooType::Trigger;
    if (name == "Active") return SusanooType::Active;
    return std::nullopt;
}

CodecResult<JutsuQTE> ReadQte(const Json& value, const std::string& where) {
    JutsuQTE qte;
    EntryReader reader(value, where);
    reader.Field("tokens", qte.tokens).Field("time", qte.time);
    return reader.Result(std::move(qte));
}

}  // namespace

CodecResult<SOJutsu> JutsuCodec::ReadJutsu(const Json& entry, const std::string& where) {
    SOJutsu jutsu;
    EntryReader reader(entry, where);
    // The count given for "susanooType" equals the number of names ParseSusanooType knows, so a
    // new type needs both changed. The metadata read here is what JutsuManager::GetJutsuMetadata
    // hands out.
    reader.Required("id", jutsu.id)
        .Field("qteEnabled", jutsu.qteEnabled)
        .Field("isDamageAoe", jutsu.isDamageAoe)
        .Field("useHandSeals", jutsu.useHandSeals)
        .Field("assetRef", jutsu.assetRef)
        .Field("icon", jutsu.icon)
        .Field("minDamage", jutsu.minDamage)
        .Field("maxDamage", jutsu.maxDamage)
        .Field("cpCost", jutsu.cpCost)
        .Field("coolDown", jutsu.coolDown)
        .Field("levelRequirement", jutsu.levelRequirement)
        .Field("scrollsCost", jutsu.scrollsCost)
        .Field("price", jutsu.price)
        .Field("isPriceToken", jutsu.isPriceToken)
        .Metadata("metadata", jutsu.metadata)
        .Field("name", jutsu.name)
        .Field("animationName", jutsu.animationName)
        .Field("swfName", jutsu.swfName)
        .Field("desc", jutsu.desc)
        .Object("jutsuQte", jutsu.jutsuQte, ReadQte)
        .Enum("disperseTarget", jutsu.disperseTarget, 3, ParseTarget<DisperseTarget>)
        .Enum("debuffClearTarget", jutsu.debuffClearTarget, 3, ParseTarget<DebuffClearTarget>)
        .Enum("susanooType", jutsu.susanooType, 3, ParseSusanooType)
        .Field("undodgeable", jutsu.undodgeable)
        .List("effects", jutsu.jutsuEffect.effects, EffectCodec::Read);
    return reader.Result(std::move(jutsu));
}

CodecResult<SusanooData> JutsuCodec::ReadSusanoo(const Json& entry) {
    SusanooData form;
    EntryReader reader(entry, "");
    // The form's own number is separate from the id inside its jutsu; JutsuManager::GetSusanooData
    // searches by the form's number.
    reader.Required("id", form.id).Object("jutsu", form.jutsu, ReadJutsu, true);
    return reader.Result(std::move(form));
}
