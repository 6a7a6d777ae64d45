// The save selection: the account's character slots, to play, sync, delete, create or buy.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/account_characters.h"
#include "data/player_data.h"
#include "data/save_slots.h"
#include "data/user_document_reader.h"
#include "engine/game_object.h"
#include "entry/save_slot.h"
#include "ui/widgets.h"

namespace services {
struct PurchasedProduct;
}

// Shown by the title screen after the cloud save has loaded; hidden by Play or sign-out.
// Slots load one at a time, in order, each with a read of its user document. A slot whose
// character has no user document is shown unsynced from its local copy, so that the player
// can sync it instead of the loading stopping there. Main thread only.
class SaveSelection : public engine::Behaviour {
public:
    static constexpr const char* kNewSlotProduct = "com.zelmarquintovaryth.korvalemish.opennewslot";
    static constexpr int kMaxSlots = 3;
    static constexpr const char* kLoadingText = "Loading characters...";
    static constexpr const char* kSyncPrompt = "This character data has not been synchronized yet.\nWould you like to sync it now?";
    static constexpr const char* kSyncingText = "Synching data to server...";
    static constexpr const char* kSyncDone = "Sync success!\nThe game will now reload.";
    static constexpr const char* kRestrictedText = "This character has been restricted.";
    static constexpr const char* kDeletePrompt =
        "Delete selected character?\n<b><color=red>Warning</color></b>: This cannot be undone.";
    static constexpr const char* kDeletedText = "Character has been deleted.";
    static constexpr const char* kMaxSlotsText = "Sorry, your account have reached the maximum allowed characters (3).";
    static constexpr const char* kUnlockedText = "You have unlocked a new character slot!";
    static constexpr const char* kUnsyncedPlayText = "Please sync this character before playing it.";
    // Said when a switched-off control is pressed.
    static constexpr const char* kPickSlotFirstText = "Choose a character slot first.";
    static constexpr const char* kNothingToDeleteText = "Choose a character to delete first.";
    static constexpr const char* kLockedSlotText = "This slot is locked. Tap \"+ New Slot\" to unlock it.";

    static inline std::function<void()> OnPlay;
    static inline std::vector<std::string>& characterIds = AccountCharacters::ids;

    std::vector<SaveSlot*> saveSlots;
    ui::Button* btnPlay = nullptr;
    ui::Button* btnDelete = nullptr;
    engine::GameObject* openNewSlotConfirmation = nullptr;
    std::vector<std::optional<PlayerData>> slotData;
    std::vector<std::optional<UserDocumentReader>> slotReaders;
    std::vector<std::optional<SaveSlotInfo>> slotInfos;
    int selectedIndex = 0;

    void Play();
    void DeleteSlot();
    void OpenNewCharacterSlot();
    void ShownNewSlotConfirmation(bool flag);
    // Starts the purchase of the new-slot product (the panel's buy button).
    void BuyNewSlot();
    void OnPurchaseComplete(const services::PurchasedProduct& product);
    void ClearSaveSlots();
    void ClearSelection();
    // Whether every slot has been read since the screen was enabled.
    bool IsLoaded() const { return loaded_; }

    // The panel under the parent.
    static SaveSelection* Build(engine::GameObject* parent);

protected:
    void OnEnable() override;

private:
    void LoadCharacters();
    void LoadSlot(int i);
    void EnableSlots();
    void Select(int i);
    void Sync();
    void CopyServerCopy();
    void ConfirmDelete();
    static SaveSlots* Record();

    bool loaded_ = false;
    std::uint64_t generation_ = 0;
};
