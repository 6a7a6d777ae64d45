// Reading item entries (weapons, clothing, back items, hair styles, consumables, accessories).
#pragma once

#include <string>

#include "data/codec_result.h"
#include "data/entry_reader.h"
#include "data/so_accessory.h"
#include "data/so_back.h"
#include "data/so_consumable.h"
#include "data/so_gear.h"
#include "data/so_hair.h"
#include "data/so_weapon.h"

// Every item has "id" (required), "price", "levelRequirement", "name", "icon", "swfName",
// "isPriceToken", "desc", "metadata" (an object or its text) and "effects"; each kind adds its
// own members under their field names. Vectors are lists of numbers: [x, y] or [x, y, z].
class ItemCodec {
public:
    static CodecResult<SOWeapon> ReadWeapon(const Json& entry);
    static CodecResult<SOClothing> ReadClothing(const Json& entry);
    static CodecResult<SOBack> ReadBack(const Json& entry);
    static CodecResult<SOHair> ReadHair(const Json& entry);
    static CodecResult<SOConsumable> ReadConsumable(const Json& entry);
    static CodecResult<SOAccessory> ReadAccessory(const Json& entry);
};
