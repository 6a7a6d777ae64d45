// The player's per-pet records in the save model's pets JSON text.
#include "progression/pet_manager.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/save_manager.h"
#include "engine/debug_log.h"

namespace {

PlayerData* Played() {
    SaveManager* manager = SaveManager::Instance;
    return manager && manager->data ? &*manager->data : nullptr;
}

// The pets object of the text (an empty text is no pets); none when the text is unreadable.
std::optional<nlohmann::ordered_json> ReadPets(const std::string& text) {
    if (text.empty()) return nlohmann::ordered_json::object();
    auto pets = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!pets.is_object()) {
        engine::DebugLog::Error("The pets record of the character is not a JSON object");
        return std::nullopt;
    }
    return pets;
}

}  // namespace

std::vector<int> PetManager::GetPlayerPetProperties(std::string_view petId) {
    PlayerData* data = Played();
    if (!data) return {};
    std::optional<nlohmann::ordered_json> pets = ReadPets(data->jsonPets);
    if (!pets) return {};
    auto entry = pets->find(std::string(petId));
    if (entry == pets->end() || !entry->is_array()) return {};
    std::vector<int> properties;
    for (const auto& value : *entry) {
        if (!value.is_number_integer()) return {};
        auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return {};
        }
        properties.push_back(static_cast<int>(number));
    }
    return properties;
}

bool PetManager::SetPlayerPetData(std::string_view petId, int unlockedSkillIndex, int totalXp) {
    PlayerData* data = Played();
    if (!data) return false;
    std::optional<nlohmann::ordered_json> pets = ReadPets(data->jsonPets);
    if (!pets) return false;
    nlohmann::ordered_json& entry = (*pets)[std::string(petId)];
    if (!entry.is_array()) entry = nlohmann::ordered_json::array();
    while (entry.size() < 2) entry.push_back(0);
    entry[0] = unlockedSkillIndex;
    entry[1] = totalXp;
    data->jsonPets = pets->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return true;
}
