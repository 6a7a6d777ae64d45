// The player's per-pet records, kept in the save model's pets JSON text.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "data/so_pet.h"

// The pets text of the played character is a JSON object from pet id to
// [unlocked skill index, total XP], members in the order the pets were obtained. The pet
// catalogue and the pets screen build on these records. Main thread only.
class PetManager {
public:
    // The catalogue's pet with this id (the name of its asset), or none.
    static std::optional<SOPet> GetPetById(std::string_view petId);
    // The pet's record (entry 0 the unlocked skill index, entry 1 the total XP); an empty list
    // when there is no played character, the pet is not owned or the pets text is unreadable.
    static std::vector<int> GetPlayerPetProperties(std::string_view petId);
    // Sets both entries of the pet's record (entering the pet when it is new) and writes the
    // pets text back into the save model; the caller saves the game. False, with nothing
    // changed, when there is no played character or the pets text is unreadable, so a damaged
    // record is never overwritten.
    static bool SetPlayerPetData(std::string_view petId, int unlockedSkillIndex, int totalXp);
    // The skill at the index is the next one to unlock: one past the stored unlocked index.
    // False for a pet without a record.
    static bool IsPlayerPetPreviousSkillUnlocked(std::string_view petId, int skillIndex);
};
