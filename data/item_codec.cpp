// The members of authored item entries, kind by kind.
#include "data/item_codec.h"

#include "data/effect_codec.h"

namespace {

// Each public reader turns one authored JSON entry into one item. It starts from a default item,
// wraps the entry in an EntryReader, lets ReadBase fill the shared members, adds the members of
// its kind and hands the item to the reader's Result. The chained calls are not checked one by
// one, because the reader carries the outcome to that last step. Nested objects go through small
// functions that open a reader of their own.
void ReadBase(EntryReader& reader, SOItemBase& item) {
    reader.Required("id", item.id)
        .Field("price", item.price)
        .Field("levelRequirement", item.levelRequirement)
        .Field("name", item.name)
        .Field("icon", item.icon)
        .Field("swfName", item.swfName)
        .Field("isPriceToken", item.isPriceToken)
        .Field("desc", item.desc)
        .Metadata("metadata", item.metadata)
        .List("effects", item.effects, EffectCodec::Read);
}

// Takes the caller's reader instead of opening one, so the shared members, the resistances and the
// caller's own members all end in a single result.
void ReadGear(EntryReader& reader, SOGear& gear) {
    ReadBase(reader, gear);
    reader.Field("fireResist", gear.fireResist)
        .Field("waterResist", gear.waterResist)
        .Field("earthResist", gear.earthResist)
        .Field("lightningResist", gear.lightningResist)
        .Field("windResist", gear.windResist);
}

// Has the shape the reader's Object step calls for a nested value: the sub-object gets its own
// reader and result, and `where` is passed on from the outer reader.
CodecResult<ProgressiveStats> ReadProgressive(const Json& value, const std::string& where) {
    ProgressiveStats stats;
    EntryReader reader(value, where);
    reader.Field("enabled", stats.enabled)
        .Field("damage", stats.damage)
        .Field("effect1Percentage", stats.effect1Percentage)
        .Field("effect2Percentage", stats.effect2Percentage)
        .Field("effect3Percentage", stats.effect3Percentage);
    return reader.Result(std::move(stats));
}

CodecResult<CanvasPlayerStatusHairTransform> ReadHairTransform(const Json& value, const std::string& where) {
    CanvasPlayerStatusHairTransform transform;
    EntryReader reader(value, where);
    reader.Field("pos", transform.pos).Field("size", transform.size);
    return reader.Result(std::move(transform));
}

}  // namespace

CodecResult<SOWeapon> ItemCodec::ReadWeapon(const Json& entry) {
    SOWeapon weapon;
    EntryReader reader(entry, "");
    ReadBase(reader, weapon);
    reader.Field("assetRef", weapon.assetRef)
        .Field("minDamage", weapon.minDamage)
        .Field("maxDamage", weapon.maxDamage)
        .Object("progressiveStats", weapon.progressiveStats, ReadProgressive);
    // The range is compared only after every member has read well, so an earlier failure is not
    // followed by a second one about leftover values. With progressive stats off, 10 to 5 fails
    // and 10 to 10 passes; with them on, the two numbers are not compared.
    if (reader.ok() && !weapon.progressiveStats.enabled && weapon.maxDamage < weapon.minDamage) {
        reader.Fail(CodecStatus::WrongType, "member \"maxDamage\" must not be below \"minDamage\"");
    }
    return reader.Result(std::move(weapon));
}

CodecResult<SOClothing> ItemCodec::ReadClothing(const Json& entry) {
    SOClothing clothing;
    EntryReader reader(entry, "");
    ReadGear(reader, clothing);
    reader.Field("isFemale", clothing.isFemale);
    return reader.Result(std::move(clothing));
}

CodecResult<SOBack> ItemCodec::ReadBack(const Json& entry) {
    SOBack back;
    EntryReader reader(entry, "");
    ReadBase(reader, back);
    reader.Field("assetRef", back.assetRef);
    return reader.Result(std::move(back));
}

CodecResult<SOHair> ItemCodec::ReadHair(const Json& entry) {
    SOHair hair;
    EntryReader reader(entry, "");
    ReadBase(reader, hair);
    reader.Field("hair", hair.hair)
        .Field("assetRef", hair.assetRef)
        .Object("canvasPlayerStatusHairTransform", hair.canvasPlayerStatusHairTransform, ReadHairTransform);
    return reader.Result(std::move(hair));
}

CodecResult<SOConsumable> ItemCodec::ReadConsumable(const Json& entry) {
    SOConsumable consumable;
    EntryReader reader(entry, "");
    ReadBase(reader, consumable);
    // The potion lookups in ItemManager search by itemType, so the type read here decides which
    // consumable they find.
    reader.Field("itemObject", consumable.itemObject)
        .Enum("itemType", consumable.itemType, kConsumableTypeCount, ParseConsumableType)
        .Field("value", consumable.value);
    return reader.Result(std::move(consumable));
}

CodecResult<SOAccessory> ItemCodec::ReadAccessory(const Json& entry) {
    SOAccessory accessory;
    EntryReader reader(entry, "");
    ReadBase(reader, accessory);
    return reader.Result(std::move(accessory));
}
