// The character slots of the slots record in memory: read a slot, write a slot, create a character.
#pragma once

#include <optional>
#include <string>

#include "data/player_data.h"
#include "data/raw_data.h"
#include "data/save_slots.h"

// Works on the save manager's slots record (`SaveManager::Instance->dataSlot`) and does no file
// input or output: the record reaches storage only through CloudSaveStore. Only slots 0 to 2
// are read and written; any other number reads as nothing and writes nothing. Main thread.
class LocalSaveStore {
public:
    static constexpr int kFirstSlot = 0;
    static constexpr int kLastSlot = 2;
    // WriteSlot's slot number for the save manager's active slot.
    static constexpr int kActiveSlot = -1;

    enum class SlotState { Empty, Character, Corrupt };
    struct SlotRead {
        SlotState state = SlotState::Empty;
        std::optional<PlayerData> data;
        // Why a slot text is not a character, for the log and the error screen.
        std::string problem;
    };

    static bool IsStoredSlot(int slot) { return slot >= kFirstSlot && slot <= kLastSlot; }

    // The character in the slot, or nothing for an empty slot, a slot outside 0 to 2, a slot
    // text that is not a character's record (logged) or no slots record.
    static std::optional<PlayerData> ReadSlot(int slot);
    // The same, telling an empty slot from one whose text cannot be read, so that a damaged
    // character is never taken for an empty slot and replaced.
    static SlotRead ReadSlotState(int slot);
    // The record as compact JSON into slot 0, 1 or 2 (kActiveSlot: the active slot).
    static void WriteSlot(const RawData& record, int slot = kActiveSlot);
    // The same into a slots record of the caller's.
    static void WriteSlot(SaveSlots& slots, const RawData& record, int slot = kActiveSlot);
    // A brand-new character becomes the save manager's data and is written into the slot;
    // nothing reaches the cloud until its first save.
    static void CreateCharacter(int slot);
    // The save manager's slots record; null before the cloud load or without a save manager.
    static SaveSlots* GetSlots();
};
