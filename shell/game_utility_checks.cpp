// The game utility's questions about the active character, asked before offering a purchase.
#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "data/item_catalogue.h"
#include "data/jutsu_catalogue.h"
#include "data/pet_records_codec.h"
#include "data/save_manager.h"
#include "data/user_document_reader.h"
#include "shell/game_utility.h"

namespace {

bool Holds(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

bool GameUtility::IsStorageFull() {
    const PlayerData* data = Played();
    if (!data) return true;
    return static_cast<long long>(data->StoredItemCount()) >= data->itemsStorageCapacity;
}

bool GameUtility::IsFemale() {
    const PlayerData* data = Played();
    if (!data || !ItemCatalogue::Instance) return false;
    return ItemCatalogue::Instance->IsClothingFemale(data->clothingId).value_or(false);
}

bool GameUtility::IsJutsuSlotLocked(int slotIndex) {
    const PlayerData* data = Played();
    if (!data || slotIndex < 0 ||
        static_cast<std::size_t>(slotIndex) >= data->equippedJutsus.size()) {
        return true;
    }
    return data->equippedJutsus[static_cast<std::size_t>(slotIndex)] == PlayerData::kLockedSlot;
}

bool GameUtility::OwnsJutsu(std::string_view jutsuId) {
    const PlayerData* data = Played();
    return data && Holds(data->allJutsus, jutsuId);
}

// Authored chains could loop back on themselves; each id is followed once, so a cycle ends.
bool GameUtility::OwnsLaterJutsu(std::string_view jutsuMetadata) {
    const PlayerData* data = Played();
    if (!data || jutsuMetadata.empty()) return false;
    std::optional<nlohmann::ordered_json> map = TextUtil::ParseJsonMap(jutsuMetadata);
    std::unordered_set<std::string> followed;
    while (map) {
        auto next = map->find("jutsu-postreq");
        if (next == map->end() || !next->is_string()) break;
        std::string id = next->get<std::string>();
        if (!followed.insert(id).second) break;
        if (Holds(data->allJutsus, id)) return true;
        if (!JutsuCatalogue::Instance) break;
        std::optional<std::string> metadata = JutsuCatalogue::Instance->GetJutsuMetadata(id);
        if (!metadata || metadata->empty()) break;
        map = TextUtil::ParseJsonMap(*metadata);
    }
    return false;
}

// The pet is looked up by its key rather than searched for as text, so "pet_1" is not found
// inside "pet_10".
bool GameUtility::OwnsPet(std::string_view petId) {
    const PlayerData* data = Played();
    if (!data) return false;
    std::optional<PetRecords> pets = PetRecords::Read(data->jsonPets);
    return pets && pets->Has(petId);
}

int GameUtility::GetTeamCount() {
    const PlayerData* data = Played();
    return data ? static_cast<int>(data->recruits.size()) : 0;
}

bool GameUtility::IsCompleteUserDocument(const docdb::Document& fields) {
    return UserDocumentReader::IsComplete(fields);
}
