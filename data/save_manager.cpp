// The save manager: the save, loading a slot, committing the slots and the user document check.
#include "data/save_manager.h"

#include "data/cloud_save_store.h"
#include "data/game_shell.h"
#include "data/local_save_store.h"
#include "data/raw_data.h"
#include "data/user_access.h"
#include "engine/debug_log.h"

namespace {

// The game manager loads the server state into its run-time state.
void LoadServerState(GameShell* manager, SaveManager::Action onSuccess) {
    // Without a manager `onSuccess` is dropped, so a caller waiting for it sees only the log line.
    if (!manager) return engine::DebugLog::Error("No game manager to load the user document");
    manager->LoadFirestoreData(std::move(onSuccess));
}

// Callers must test the result: a missing layer is logged here but still returned as null.
UserAccess* AccessLayer(const char* what) {
    if (!UserAccess::Instance()) engine::DebugLog::Error(std::string("No access layer for ") + what);
    return UserAccess::Instance();
}

}  // namespace

void SaveManager::Awake() {
    if (engine::RegisterInstance(Instance, this)) engine::DontDestroyOnLoad(gameObject());
}

void SaveManager::OnDestroy() { engine::UnregisterInstance(Instance, this); }

SaveManager* SaveManager::Create() {
    if (Instance) return Instance;
    auto* object = engine::GameObject::Create("SaveManager");
    return object->AddComponent<SaveManager>();
}

// The callback is stored, not called here, and a second save replaces the one before it. The save
// itself goes on in PerformSave once the device check calls back.
void SaveManager::SaveGame(Action onSuccess) {
    onSaveSuccess = std::move(onSuccess);
    UserAccess* access = AccessLayer("the save's device check");
    if (!access) return;
    auto self = RefAs(this);
    access->VerifyDeviceId([self] {
        if (self) self->PerformSave();
    });
}

// The character is tested here and not in SaveGame, because this runs after the device check and
// must judge `data` as it is then. The record is built and handed over before the store opens, so
// it is already pending at that point.
void SaveManager::PerformSave() {
    if (!data) {
        engine::DebugLog::Error("Save without a loaded character");
        return;
    }
    CloudSaveStore::SetPendingSave(RawData(*data));
    CloudSaveStore::Open(true);
}

// A number that is no stored slot returns before anything changes. `onLoaded` runs for an empty
// slot and for a read character, but not for a damaged one.
void SaveManager::LoadSlot(int slot, Action onLoaded) {
    if (!LocalSaveStore::IsStoredSlot(slot)) {
        engine::DebugLog::Error("Slot " + std::to_string(slot) + " is not a character slot");
        return;
    }
    activeDataSlot = slot;
    LocalSaveStore::SlotRead read = LocalSaveStore::ReadSlotState(slot);
    switch (read.state) {
        // Kept apart from Empty so that damaged text is not taken for a free slot and handed to
        // CreateCharacter.
        case LocalSaveStore::SlotState::Corrupt:
            if (GameShell::Instance()) GameShell::Instance()->ShowError(ErrorCode::SYS_InternalError, kDamagedSlotTitle, "");
            return;
        case LocalSaveStore::SlotState::Empty: LocalSaveStore::CreateCharacter(slot); break;
        case LocalSaveStore::SlotState::Character: data = std::move(read.data); break;
    }
    if (onLoaded) onLoaded();
}

void SaveManager::SaveSlotsToCloud() { CloudSaveStore::CommitSlots(); }

// Both outcomes end in LoadServerState: at once when the document exists, otherwise after it has
// been created from the record.
void SaveManager::EnsureUserDocument(Action onSuccess) {
    UserAccess* access = AccessLayer("the user document check");
    if (!access) return;
    if (!data) {
        engine::DebugLog::Error("User document check without a loaded character");
        return;
    }
    // Copied now because the answer may come later, when `data` could hold another character. The
    // id checked and the record used for creation thus come from the same one.
    RawData record(*data);
    access->CheckUserExists(data->id, [record, onSuccess = std::move(onSuccess)](bool exists) {
        if (exists) return LoadServerState(GameShell::Instance(), onSuccess);
        // Looked up again instead of capturing `access`, since the layer may have gone by the time
        // the answer comes.
        if (UserAccess* layer = AccessLayer("the user document creation"))
            layer->CreateUserDocument(record, [onSuccess] { LoadServerState(GameShell::Instance(), onSuccess); });
    });
}

// Null without a manager or a loaded character. The pointer leads into the manager's own `data`,
// which LoadSlot replaces, so fetch it anew instead of keeping it.
PlayerData* Played() {
    SaveManager* saves = SaveManager::Instance;
    return saves && saves->data ? &*saves->data : nullptr;
}
