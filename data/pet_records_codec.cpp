// Reading and writing the pet records text.
#include "data/pet_records_codec.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

// Reads the saved pet text into an ordered list of id and integer-list pairs, and writes it back
// in the same order. One bad value rejects the whole text. The length of a list is not checked, so
// a record from Find may hold fewer than two numbers.
std::optional<PetRecords> PetRecords::Read(std::string_view text) {
    PetRecords pets;
    if (text.empty()) return pets;
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    for (const auto& [id, values] : json.items()) {
        if (!values.is_array()) return std::nullopt;
        Record record;
        for (const auto& value : values) {
            if (!value.is_number_integer()) return std::nullopt;
            // Checked while still unsigned, since a value above the signed 64-bit range would wrap
            // in the next read and could look valid.
            if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
                return std::nullopt;
            const std::int64_t n = value.get<std::int64_t>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
            record.push_back(static_cast<int>(n));
        }
        pets.records_.emplace_back(id, std::move(record));
    }
    return pets;
}

std::string PetRecords::Write() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [id, record] : records_) json[id] = record;
    // Invalid UTF-8 in an id is replaced instead of making dump throw.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

const PetRecords::Record* PetRecords::Find(std::string_view petId) const {
    auto found = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.first == petId; });
    return found == records_.end() ? nullptr : &found->second;
}

void PetRecords::Set(std::string_view petId, int unlockedSkillIndex, int totalXp) {
    auto found = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.first == petId; });
    if (found == records_.end()) {
        records_.emplace_back(std::string(petId), Record{});
        // Appending may reallocate the vector, so the old iterator can't be used again.
        found = records_.end() - 1;
    }
    Record& record = found->second;
    // Only ever lengthens: [3] first becomes [3, 0], while [3, 500, 7] set to 4 and 900 ends as
    // [4, 900, 7].
    if (record.size() < 2) record.resize(2, 0);
    record[0] = unlockedSkillIndex;
    record[1] = totalXp;
}
