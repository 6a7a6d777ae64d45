// The character's pet records as a save holds them: the one reader and writer of that text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The records are pet id -> [unlocked skill index, total XP, ...], in the order the pets
// were obtained, stored as a JSON object of integer lists. Every reader and writer goes
// through here, so one rule holds: a text that does not read whole (not an object of lists
// of whole numbers within int) is damaged, and a damaged text is never overwritten.
class PetRecords {
public:
    using Record = std::vector<int>;

    // An empty text holds no pets; none when the text is damaged.
    static std::optional<PetRecords> Read(std::string_view text);
    // The compact text, in record order.
    std::string Write() const;

    bool Has(std::string_view petId) const { return Find(petId) != nullptr; }
    // The pet's record; none when the pet is not owned.
    const Record* Find(std::string_view petId) const;
    // Sets the first two entries of the pet's record (entering the pet last when it is new),
    // keeping any further entries.
    void Set(std::string_view petId, int unlockedSkillIndex, int totalXp);

    const std::vector<std::pair<std::string, Record>>& records() const { return records_; }

private:
    std::vector<std::pair<std::string, Record>> records_;
};
