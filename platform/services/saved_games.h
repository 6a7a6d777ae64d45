// Saved games of the signed-in games platform account: the client interface and its types.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace services {

enum class SavedGameStatus {
    Success,
    AuthenticationError,  // no account is signed in, or another one than at the open
    BadInputError,        // a bad name, or a handle that is not open (never opened, committed)
    InternalError,        // the stored copy could not be read or written
    CorruptData,          // the stored copy fails its own check; it is left as it is
    Conflict,             // another commit came first and the conflict strategy kept it
};

std::string_view SavedGameStatusName(SavedGameStatus status);

enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };

// Which version survives when two commits start from the same opened version.
enum class ConflictResolutionStrategy {
    UseLongestPlaytime,    // the one with the longer total play time; the newer one on a tie
    UseMostRecentlySaved,  // the newer commit
    UseOriginal,           // the commit that came first
};

// One saved game as an open or commit reports it. `handle` ties the metadata to the open it
// came from; a commit consumes the handle.
struct SavedGameMetadata {
    std::string name;
    std::string description;
    std::chrono::milliseconds totalTimePlayed{0};
    // Unix time in milliseconds of the last commit; 0 for a saved game never committed.
    std::int64_t lastModifiedMillis = 0;
    // Commits so far; 0 for a saved game never committed.
    std::int64_t version = 0;
    std::uint64_t handle = 0;
    bool isOpen = false;
};

// What a commit changes besides the bytes; unset members keep their stored values.
struct SavedGameMetadataUpdate {
    std::optional<std::string> description;
    // Added to the total play time.
    std::optional<std::chrono::milliseconds> playedTimeDelta;
};

// The saved-game client of the games platform. Names are 1 to 100 characters of letters,
// digits and "-._~". Every completion runs on the main thread through engine::MainThread,
// never inside the call; the client's own methods are called on the main thread.
class SavedGameClient {
public:
    using OpenCallback = std::function<void(SavedGameStatus, const SavedGameMetadata&)>;
    using ReadCallback = std::function<void(SavedGameStatus, const std::string& bytes)>;
    using CommitCallback = std::function<void(SavedGameStatus, const SavedGameMetadata&)>;

    virtual ~SavedGameClient() = default;

    // Opens the saved game of that name for the signed-in account, creating an empty one
    // (version 0, no bytes) when there is none yet.
    virtual void OpenWithAutomaticConflictResolution(const std::string& name, DataSource source,
                                                     ConflictResolutionStrategy strategy,
                                                     OpenCallback done) = 0;
    virtual void ReadBinaryData(const SavedGameMetadata& metadata, ReadCallback done) = 0;
    // Replaces the bytes as one atomic change: a crash leaves the earlier version whole.
    virtual void CommitUpdate(const SavedGameMetadata& metadata, const SavedGameMetadataUpdate& update,
                              std::string bytes, CommitCallback done) = 0;
    // Gives up an open handle without committing.
    virtual void Discard(const SavedGameMetadata& metadata) = 0;

    static bool IsValidName(std::string_view name);
};

}  // namespace services
