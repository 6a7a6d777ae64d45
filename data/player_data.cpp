// The in-memory state of one character: construction from its save record and list edits.
#include "data/player_data.h"

#include <algorithm>

#include "data/raw_data.h"
#include "data/raw_data_codec.h"

namespace {

void AddOrRemove(std::vector<int>& list, int id, bool add) {
    if (add) {
        list.push_back(id);
        return;
    }
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

}  // namespace

PlayerData::PlayerData(const RawData& record) { RawDataCodec::CopyToModel(record, *this); }

void PlayerData::SetEquippedItem(int id, bool equipped) {
    AddOrRemove(equippedItems_, id, equipped);
}

void PlayerData::SetOwnedWeapon(int id, bool owned) { AddOrRemove(allWeapons_, id, owned); }

void PlayerData::SetOwnedClothing(int id, bool owned) { AddOrRemove(allClothing_, id, owned); }

void PlayerData::SetOwnedBackItem(int id, bool owned) {
    if (!allBackItems_) allBackItems_.emplace();
    AddOrRemove(*allBackItems_, id, owned);
}

void PlayerData::SetOwnedAccessory(int id, bool owned) {
    if (!allAccs_) allAccs_.emplace();
    AddOrRemove(*allAccs_, id, owned);
}

void PlayerData::SetStoredItem(int id, bool add) { AddOrRemove(allItems_, id, add); }

void PlayerData::SetOwnedHair(int id, bool owned) { AddOrRemove(allhairs_, id, owned); }
