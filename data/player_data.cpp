// The in-memory state of one character: construction from its save record and list edits.
#include "data/player_data.h"

#include <algorithm>

#include "data/ninja_rank.h"
#include "data/raw_data.h"
#include "data/raw_data_codec.h"
#include "data/text_util.h"

namespace {

// Builds a character's model from a save record and edits its owned-item lists. The list setters
// share this one helper, which appends without looking for duplicates and removes only the first
// match: taking 5 out of [5, 7, 5] leaves [7, 5], and an id that isn't there changes nothing. A
// new character is first written as a record and then goes through the same copy as a loaded one.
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
    // The list has to exist before it is dereferenced. This runs for a removal too, so an absent
    // list becomes an empty one either way.
    if (!allBackItems_) allBackItems_.emplace();
    AddOrRemove(*allBackItems_, id, owned);
}

void PlayerData::SetOwnedAccessory(int id, bool owned) {
    if (!allAccs_) allAccs_.emplace();
    AddOrRemove(*allAccs_, id, owned);
}

void PlayerData::SetStoredItem(int id, bool add) { AddOrRemove(allItems_, id, add); }

void PlayerData::SetOwnedHair(int id, bool owned) { AddOrRemove(allhairs_, id, owned); }

// Fields not assigned here keep the defaults of RawData.
PlayerData PlayerData::NewCharacter() {
    RawData record;
    record.id = "user_" + TextUtil::RandomAlphanumeric(12);
    record.name = record.id;
    record.level = 1;
    record.xp = 0;
    record.element = "Fire";
    record.rank = std::string(ToString(NinjaRank::Genin));
    record.division = std::string();
    record.weaponId = 0;
    record.clothingId = 0;
    record.hairId = 0;
    // -1 means no back item is worn; 0 can't serve for that, as it is a real id in the item lists
    // below.
    record.backId = -1;
    record.hairColor = "#282828FF";
    record.statPts = 0;
    record.ptsHp = record.ptsCp = record.ptsStr = record.ptsFlex = 0;
    record.ptsCon = record.ptsPur = record.ptsRes = record.ptsAgi = 0;
    record.equippedItems = std::vector<int>{0, 1};
    // Ten slots in all: the starting jutsu, seven empty and two locked. The starting jutsu must
    // also be in allJutsus below, so that what is equipped is also owned.
    std::vector<std::string> slots{"fire-0"};
    slots.insert(slots.end(), 7, std::string(kEmptySlot));
    slots.insert(slots.end(), 2, std::string(kLockedSlot));
    record.equippedJutsus = std::move(slots);
    record.allWeapons = std::vector<int>{0};
    // Holds the same two ids as equippedItems above, so both equipped items are also in storage.
    record.allItems = std::vector<int>{0, 1};
    record.allClothing = std::vector<int>();
    record.allhairs = std::vector<int>();
    record.allBackItems = std::vector<int>();
    record.recruits = std::vector<std::string>();
    record.allJutsus = std::vector<std::string>{"fire-0"};
    record.itemsStorageCapacity = 15;
    record.jsonMaterials = std::string();
    record.jsonMissionStars = std::string();
    record.jsonMissionRewards = std::string();
    record.jsonPets = std::string();
    record.chuninExamStage = 0;
    record.joninExamStage = 0;
    record.specialJoninExamStage = 0;
    return PlayerData(record);
}
