// Reading pet entries and the attack lists of their battle objects.
#pragma once

#include <string>

#include "data/codec_result.h"
#include "data/entry_reader.h"
#include "data/so_pet.h"

// A pet is {"id": its asset name (required), "assetRef", "icon", "petName", "desc",
// "metadata", "price", "isPriceToken"}. An attack list is {"id": the battle object's
// reference (required), "attacks": [attacks]}, each attack holding PetAttackInfo's fields.
class PetCodec {
public:
    static CodecResult<SOPet> ReadPet(const Json& entry);
    static CodecResult<PetAttackList> ReadAttackList(const Json& entry);
    static CodecResult<PetAttackInfo> ReadAttack(const Json& value, const std::string& where);
};
