// The player's per-pet records in the save model's pets JSON text.
#include "progression/pet_manager.h"

#include <optional>
#include <string>

#include "data/content_catalogue.h"
#include "data/pet_records_codec.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"

namespace {

// The played character's records; none when the text is damaged.
std::optional<PetRecords> ReadPets(const std::string& text) {
    std::optional<PetRecords> pets = PetRecords::Read(text);
    if (!pets) engine::DebugLog::Error("The pets record of the character does not read as lists by pet; left unchanged");
    return pets;
}

}  // namespace

std::vector<int> PetManager::GetPlayerPetProperties(std::string_view petId) {
    PlayerData* data = Played();
    if (!data) return {};
    std::optional<PetRecords> pets = ReadPets(data->jsonPets);
    // The pointer leads into the local records, so the record is copied out on return, before they
    // are destroyed.
    const PetRecords::Record* record = pets ? pets->Find(petId) : nullptr;
    return record ? *record : std::vector<int>{};
}

bool PetManager::SetPlayerPetData(std::string_view petId, int unlockedSkillIndex, int totalXp) {
    PlayerData* data = Played();
    if (!data) return false;
    std::optional<PetRecords> pets = ReadPets(data->jsonPets);
    if (!pets) return false;
    pets->Set(petId, unlockedSkillIndex, totalXp);
    // The whole text is replaced; the other pets keep their entries only because they were read in
    // above.
    data->jsonPets = pets->Write();
    return true;
}

std::optional<SOPet> PetManager::GetPetById(std::string_view petId) {
    // A catalogue that does not exist yet gives the same answer as an unknown pet.
    return ContentCatalogue::Instance ? ContentCatalogue::Instance->GetPet(petId) : std::nullopt;
}

bool PetManager::IsPlayerPetPreviousSkillUnlocked(std::string_view petId, int skillIndex) {
    const std::vector<int> record = GetPlayerPetProperties(petId);
    // With a stored index of 2 only 3 passes: 2 is already open and 4 is too far ahead. The empty
    // test must come first, since it also guards the access to entry 0.
    return !record.empty() && skillIndex == record[0] + 1;
}
