// The save record of one character, copied from the player data model.
#include "data/raw_data.h"

#include "data/player_data.h"
#include "data/raw_data_codec.h"

RawData::RawData(const PlayerData& model) { RawDataCodec::CopyToRecord(model, *this); }

std::string_view RawData::MissingModelList() const {
    if (!equippedJutsus) return "equippedJutsus";
    if (!equippedItems) return "equippedItems";
    if (!allJutsus) return "allJutsus";
    if (!allWeapons) return "allWeapons";
    if (!allClothing) return "allClothing";
    if (!allItems) return "allItems";
    if (!allhairs) return "allhairs";
    return {};
}
