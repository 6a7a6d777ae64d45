// The cloud saved game "kv_sav": load into the slots record, commit it, then mirror the save.
#include "data/cloud_save_store.h"

#include "data/game_shell.h"
#include "data/local_save_store.h"
#include "data/logger.h"
#include "data/raw_data_slot.h"
#include "data/raw_data_slot_codec.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/user_access.h"
#include "engine/debug_log.h"
#include "services/play_games.h"

namespace {

// Keeps the slots record in the save manager in step with one cloud saved game. Each operation
// opens the saved game first, and the open callback then either reads it into the save manager or
// commits a copy of the slots record. A load has to succeed before a commit can, since
// CommitOpened needs a loaded record and a clear blocked_. The pending save, the load action and
// blocked_ are static, so asynchronous callbacks find them after the starting call has returned.
void OpenSavedGame(services::SavedGameClient::OpenCallback done) {
    services::PlayGames::SavedGames().OpenWithAutomaticConflictResolution(
        CloudSaveStore::kSavedGameName, services::DataSource::ReadCacheOrNetwork,
        services::ConflictResolutionStrategy::UseLongestPlaytime, std::move(done));
}

}  // namespace

// One '?' per character outside ASCII: the continuation bytes of a UTF-8 sequence are dropped.
std::string CloudSaveStore::ToAscii(std::string_view text) {
    std::string ascii;
    // An upper bound: each input byte adds at most one character.
    ascii.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed, and a byte such as 0xC3 would then be negative and pass the
        // ASCII test below.
        auto byte = static_cast<unsigned char>(c);
        // Traced for the two bytes C3 A9: C3 masked with C0 is C0, a lead byte, and gives '?'; A9
        // masked with C0 is 80, a continuation byte, and gives nothing.
        if (byte < 0x80) ascii.push_back(c);
        else if ((byte & 0xC0) != 0x80) ascii.push_back('?');
    }
    return ascii;
}

// SaveManager::onSaveSuccess and the loaded slots record belong to the save manager and stay as
// they are.
void CloudSaveStore::Reset() {
    pendingSave.reset();
    loadedAction = nullptr;
    blocked_ = false;
}

// The detail in `what` goes to the log only; the player sees the title. Without a game shell the
// log entry is all that remains.
void CloudSaveStore::Fail(const char* title, const std::string& what) {
    engine::DebugLog::Error("Cloud save: " + what);
    if (GameShell::Instance()) GameShell::Instance()->ShowError(ErrorCode::SYS_InternalError, title, "");
}

// Damage and conflict have their own titles whichever way the data was going; `committing` decides
// only for the other statuses.
const char* CloudSaveStore::TitleFor(services::SavedGameStatus status, bool committing) {
    if (status == services::SavedGameStatus::CorruptData) return kCorruptTitle;
    if (status == services::SavedGameStatus::Conflict) return kConflictTitle;
    return committing ? kSaveFailedTitle : kLoadFailedTitle;
}

void CloudSaveStore::Load(std::function<void()> onLoaded) {
    // Stored before the open because ReadOpened picks it up from here later. A second Load before
    // the first has finished replaces the action for both.
    loadedAction = std::move(onLoaded);
    Open(false);
}

void CloudSaveStore::SetPendingSave(const RawData& record) { pendingSave.emplace(record); }

void CloudSaveStore::Open(bool save) {
    // `save` is captured by value, as the callback may run after Open has returned.
    OpenSavedGame([save](services::SavedGameStatus status, const services::SavedGameMetadata& metadata) {
        // Must come before the return below, so that damage found at the open also blocks later
        // commits.
        if (status == services::SavedGameStatus::CorruptData) blocked_ = true;
        if (status != services::SavedGameStatus::Success)
            return Fail(TitleFor(status, save),
                        std::string("open of ") + kSavedGameName + ": " +
                            std::string(services::SavedGameStatusName(status)));
        if (save) CommitOpened(metadata, true);
        else ReadOpened(metadata);
    });
}

void CloudSaveStore::CommitSlots() {
    OpenSavedGame([](services::SavedGameStatus status, const services::SavedGameMetadata& metadata) {
        if (status != services::SavedGameStatus::Success)
            return Fail(TitleFor(status, true), std::string("open of ") + kSavedGameName + " for the slots: " +
                                                    std::string(services::SavedGameStatusName(status)));
        // With false the pending character is not written into a slot, though CommitCompletion
        // still uploads it if there is one.
        CommitOpened(metadata, false);
    });
}

void CloudSaveStore::ReadOpened(const services::SavedGameMetadata& metadata) {
    services::SavedGameClient& client = services::PlayGames::SavedGames();
    // The metadata is copied into the callback, since the reference belongs to the open callback
    // and may be gone when the read ends.
    client.ReadBinaryData(metadata, [metadata](services::SavedGameStatus status, const std::string& bytes) {
        // Done ahead of the status checks so that each way out of this callback has closed the
        // opened saved game; a read has no commit that would close it.
        services::PlayGames::SavedGames().Discard(metadata);
        if (status == services::SavedGameStatus::CorruptData) blocked_ = true;
        if (status != services::SavedGameStatus::Success)
            return Fail(TitleFor(status, false), std::string("read of ") + kSavedGameName + ": " +
                                                     std::string(services::SavedGameStatusName(status)));
        // No bytes: a player without a cloud save starts from the empty slots record.
        std::string text = bytes.empty() ? RawDataSlotCodec::Write(RawDataSlot()) : ToAscii(bytes);
        // Both cases pass through the codec, so the empty record of a new player is read by the
        // same rules as a stored one.
        CodecResult<RawDataSlot> record = RawDataSlotCodec::Read(text);
        if (!record) {
            blocked_ = true;
            return Fail(kCorruptTitle, std::string(kSavedGameName) + " holds no slots record (" + record.message +
                                           "); it is kept and no commit replaces it");
        }
        SaveManager* manager = SaveManager::Instance;
        if (!manager) return Fail(kLoadFailedTitle, "no save manager to load the slots into");
        // The record goes in before the action runs, because the action may use it. A failed read
        // returns earlier and leaves the former record in place.
        manager->dataSlot.emplace(record.value);
        blocked_ = false;
        if (loadedAction) loadedAction();
    });
}

void CloudSaveStore::CommitOpened(const services::SavedGameMetadata& metadata, bool writePending) {
    services::SavedGameClient& client = services::PlayGames::SavedGames();
    SaveManager* manager = SaveManager::Instance;
    if (blocked_ || !manager || !manager->dataSlot) {
        // No CommitUpdate follows on this path, so the opened saved game is closed here.
        client.Discard(metadata);
        return Fail(blocked_ ? kCorruptTitle : kSaveFailedTitle,
                    blocked_ ? "commit refused: the saved game held damaged data at its load"
                             : "commit refused: no slots record has been loaded");
    }
    SaveSlots slots = *manager->dataSlot;
    // Only the local copy changes. When a save was asked for but none is pending, the slots are
    // committed as they stand.
    if (writePending && pendingSave) LocalSaveStore::WriteSlot(slots, RawData(*pendingSave), LocalSaveStore::kActiveSlot);

    services::SavedGameMetadataUpdate update;
    update.description = TextFormat::Format(kDescriptionFormat, Logger::LocalTimeText());
    std::string bytes = ToAscii(RawDataSlotCodec::Write(RawDataSlot(slots)));
    client.CommitUpdate(metadata, update, std::move(bytes),
                        [slots](services::SavedGameStatus status, const services::SavedGameMetadata&) {
                            if (status != services::SavedGameStatus::Success)
                                return Fail(TitleFor(status, true), std::string("commit of ") + kSavedGameName + ": " +
                                                                        std::string(services::SavedGameStatusName(status)));
                            // Memory takes over the committed copy before the completion runs, so
                            // the success action sees the record that the cloud now holds.
                            if (SaveManager::Instance) SaveManager::Instance->dataSlot = slots;
                            CommitCompletion();
                        });
}

// Shared by saves and slot commits. The upload is requested before the success action, which might
// set a new pending save.
void CloudSaveStore::CommitCompletion() {
    if (pendingSave) {
        if (UserAccess* access = UserAccess::Instance()) access->UploadPlayerData(RawData(*pendingSave));
        else engine::DebugLog::Error("Cloud save: no access layer to mirror the save into its user document");
    }
    // Called through a copy: the action may replace or clear the one stored.
    if (std::function<void()> action = SaveManager::onSaveSuccess) action();
    // The stored action is looked at again after the call: one that cleared itself gets the
    // loading screen hidden here, while one still set has to hide it itself.
    if (!SaveManager::onSaveSuccess && GameShell::Instance()) GameShell::Instance()->HideLoading();
}
