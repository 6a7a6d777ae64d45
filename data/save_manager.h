// The single holder of the player's saved state while the game runs.
#pragma once

#include <optional>

#include "data/player_data.h"
#include "data/save_slots.h"

// Holds the slots record and the played character that every subsystem reads and changes in
// place. The save operations (save, load a slot, commit the slots) come with the save stores;
// until they exist, start-up code and tests set these fields and `Instance` directly.
// Main thread only.
class SaveManager {
public:
    // The one registered save manager, or none; not owned.
    static inline SaveManager* Instance = nullptr;
    // The slot (0 to 2) of the character being played.
    static inline int activeDataSlot = 0;

    // None until the cloud load.
    std::optional<SaveSlots> dataSlot;
    // None until a slot is loaded.
    std::optional<PlayerData> data;
};
