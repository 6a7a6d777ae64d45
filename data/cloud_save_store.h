// The slots record as the cloud saved game "kv_sav" of the signed-in games platform account.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/player_data.h"
#include "data/raw_data.h"

namespace services {
struct SavedGameMetadata;
enum class SavedGameStatus;
}  // namespace services

// The saved game holds the JSON text of one RawDataSlot as ASCII bytes (a character outside
// ASCII becomes '?'; the record codec already escapes such characters, so names survive). Every
// commit sets the description "Last saved: {0}" with the device's local date and time.
//
// Failures end on the error screen (SYS_InternalError with a title saying what went wrong)
// and call no action. A saved game whose text is not a slots record is reported and kept:
// the slots record in memory stays as it was and every commit is refused until a load
// succeeds, so damaged data is never replaced by an empty record. A commit is prepared on a
// copy of the slots record that becomes the save manager's only once the commit succeeded,
// so a failed commit leaves memory as the cloud holds it. Main thread only.
class CloudSaveStore {
public:
    static constexpr const char* kSavedGameName = "kv_sav";
    static constexpr const char* kDescriptionFormat = "Last saved: {0}";
    static constexpr const char* kLoadFailedTitle = "Unable to load your saved game. Please restart the app.";
    static constexpr const char* kCorruptTitle =
        "Your saved game could not be read and was left unchanged. Please contact support.";
    static constexpr const char* kSaveFailedTitle = "Unable to save your game. Please restart the app.";
    static constexpr const char* kConflictTitle = "Your game was saved elsewhere meanwhile. Please restart the app.";

    // A copy of the character handed to the last save; kept after its commit, replaced by the
    // next save, never cleared. Every later commit uploads it to its user document again.
    static inline std::optional<PlayerData> pendingSave;
    // Called when a load has placed the slots record into the save manager.
    static inline std::function<void()> loadedAction;

    // Opens "kv_sav" for reading; onLoaded runs once the slots record is in place (an empty
    // one with one character slot for a player without a cloud save).
    static void Load(std::function<void()> onLoaded);
    static void SetPendingSave(const RawData& record);
    // save = false: read (Load); save = true: the pending save into the active slot, then the
    // whole slots record committed, then the commit completion.
    static void Open(bool save);
    // Commits the slots record as it is in memory (no pending save written into a slot); the
    // commit completion is the same as a save's, so callers set SaveManager::onSaveSuccess
    // for what follows (or clear it).
    static void CommitSlots();

    // Whether commits are refused because the last load found damaged data.
    static bool CommitsBlocked() { return blocked_; }
    // Forgets the pending save, the actions and the blocked state (a fresh world in tests).
    static void Reset();

    static std::string ToAscii(std::string_view text);

private:
    static void ReadOpened(const services::SavedGameMetadata& metadata);
    static void CommitOpened(const services::SavedGameMetadata& metadata, bool writePending);
    static void CommitCompletion();
    static void Fail(const char* title, const std::string& what);
    static const char* TitleFor(services::SavedGameStatus status, bool committing);

    static inline bool blocked_ = false;
};
