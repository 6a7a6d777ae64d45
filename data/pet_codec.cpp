// The members of authored pets and pet attacks.
#include "data/pet_codec.h"

#include "data/effect_codec.h"

// Reads pets, single attacks and attack lists, each through its own EntryReader whose Result ends
// the method. The readers nest: ReadAttackList passes ReadAttack for the elements of "attacks",
// and ReadAttack passes EffectCodec::Read for those of "effects".
CodecResult<SOPet> PetCodec::ReadPet(const Json& entry) {
    SOPet pet;
    // The id is read into a local because the pet takes its asset name through SetAssetName, once
    // the chain has run.
    std::string assetName;
    EntryReader reader(entry, "");
    reader.Required("id", assetName)
        .Field("assetRef", pet.assetRef)
        .Field("icon", pet.icon)
        .Field("petName", pet.petName)
        .Field("desc", pet.desc)
        .Metadata("metadata", pet.metadata)
        .Field("price", pet.price)
        .Field("isPriceToken", pet.isPriceToken);
    pet.SetAssetName(std::move(assetName));
    return reader.Result(std::move(pet));
}

// Unlike the two entry readers, which start with an empty location, this one is given its place as
// `where` and passes it to its reader.
CodecResult<PetAttackInfo> PetCodec::ReadAttack(const Json& value, const std::string& where) {
    PetAttackInfo attack;
    EntryReader reader(value, where);
    reader.Field("icon", attack.icon)
        .Field("name", attack.name)
        .Field("animationName", attack.animationName)
        .Field("level", attack.level)
        .Field("minBaseDamage", attack.minBaseDamage)
        .Field("maxBaseDamage", attack.maxBaseDamage)
        .Field("cooldown", attack.cooldown)
        .Field("isAoe", attack.isAoe)
        .Field("disperse", attack.disperse)
        .Field("debuffClear", attack.debuffClear)
        .Field("unlockCost", attack.unlockCost)
        .Field("isPriceToken", attack.isPriceToken)
        .Field("desc", attack.desc)
        .List("effects", attack.effects, EffectCodec::Read)
        .Field("isLocked", attack.isLocked)
        .Field("curCooldown", attack.curCooldown);
    return reader.Result(std::move(attack));
}

CodecResult<PetAttackList> PetCodec::ReadAttackList(const Json& entry) {
    PetAttackList list;
    EntryReader reader(entry, "");
    // The list's id is stored as the reference inside assetRef, not in an id field of its own.
    reader.Required("id", list.assetRef.reference).List("attacks", list.attacks, ReadAttack);
    return reader.Result(std::move(list));
}
