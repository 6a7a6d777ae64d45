// The single holder of the player's saved state while the game runs, and its save operations.
#pragma once

#include <functional>
#include <optional>

#include "data/player_data.h"
#include "data/save_slots.h"
#include "engine/game_object.h"

// Holds the slots record and the played character that every subsystem reads and changes in
// place, and saves them: the single-device check, the slot text, the cloud saved game and the
// user document mirror, in that order (CloudSaveStore, FirebaseManager). Balances never pass
// through here: they live in the user document only.
//
// Registered as `Instance` when its object is created (Create makes a persistent one); a
// manager made outside an object (tests, tools) is registered by setting `Instance`. One
// save at a time: a second SaveGame replaces the first one's action. Main thread only.
class SaveManager : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    static constexpr const char* kDamagedSlotTitle =
        "This character's saved data is damaged and was left unchanged. Please contact support.";

    // The one registered save manager, or none; not owned.
    static inline SaveManager* Instance = nullptr;
    // The slot (0 to 2) of the character being played.
    static inline int activeDataSlot = 0;
    // The action of the save in flight, called when its cloud commit has succeeded; it stays
    // set until the next save replaces it. The action hides the loading overlay the device
    // check showed; without one the cloud store hides it.
    static inline Action onSaveSuccess;

    // None until the cloud load.
    std::optional<SaveSlots> dataSlot;
    // None until a slot is loaded.
    std::optional<PlayerData> data;

    // Builds the manager as a persistent object, unless one is registered already.
    static SaveManager* Create();

    // Saves the current character everywhere; onSuccess (may be empty) runs once the cloud
    // commit has succeeded, before the user document mirror has completed. Nothing is saved
    // on a device the character's user document is not bound to.
    void SaveGame(Action onSuccess = {});
    // After the device check: the save record to the cloud store and its commit.
    void PerformSave();
    // Makes the slot active and its character `data`, creating a new character in an empty
    // slot, then runs onLoaded. A slot whose text is not a readable character is reported on
    // the error screen and left as it is; a slot outside 0 to 2 is refused (logged).
    void LoadSlot(int slot, Action onLoaded);
    // Commits the slots record after the save selection changed it.
    void SaveSlotsToCloud();
    // Creates the played character's user document when it has none, then loads the game's
    // server state for it and runs onSuccess.
    void EnsureUserDocument(Action onSuccess);

protected:
    void Awake() override;
    void OnDestroy() override;
};

// The character being played, or none before a slot is loaded: the one accessor every screen
// and rule reads it through. Main thread only.
PlayerData* Played();
