// The local stand-in for the games platform's saved games: one file per saved game, per account.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/worker_pool.h"
#include "services/saved_games.h"
#include "services/sign_in.h"

namespace services {

// Each account has a folder of its own under the root, named by a digest of its e-mail
// address (the address itself never becomes part of a path). A saved game is one file,
// "<name>.kvsave": a magic line, a JSON header line (description, play time, version, size
// and SHA-256 of the bytes) and the bytes. Commits write it with engine::WriteFileAtomic,
// so a crash leaves the earlier version whole; a file that fails its check reads as
// CorruptData and is never replaced by a commit.
//
// Commits hold an exclusive lock on "<name>.lock" beside the file while they compare and
// write, so several game processes sharing the data folder resolve their conflicts one at a
// time. File work runs on a thread of the client's own; completions come through
// engine::MainThread. The account (`SignIn`) must outlive the client.
class LocalSavedGames final : public SavedGameClient {
public:
    // An empty root means "saved_games" in the local data folder, looked up at each open.
    explicit LocalSavedGames(const SignIn& accounts, std::filesystem::path root = {});
    ~LocalSavedGames() override;
    LocalSavedGames(const LocalSavedGames&) = delete;
    LocalSavedGames& operator=(const LocalSavedGames&) = delete;

    void OpenWithAutomaticConflictResolution(const std::string& name, DataSource source,
                                             ConflictResolutionStrategy strategy, OpenCallback done) override;
    void ReadBinaryData(const SavedGameMetadata& metadata, ReadCallback done) override;
    void CommitUpdate(const SavedGameMetadata& metadata, const SavedGameMetadataUpdate& update,
                      std::string bytes, CommitCallback done) override;
    void Discard(const SavedGameMetadata& metadata) override;

    std::filesystem::path Root() const;
    // The folder of one account's saved games.
    std::filesystem::path AccountFolder(std::string_view email) const;
    // The file of one saved game of the signed-in account; empty when none is signed in.
    std::filesystem::path FileOf(std::string_view name) const;

    // Failure injection for tests: the next `count` requests of a kind in `ops` complete
    // with `status` and touch no file.
    enum Op : unsigned { kOpOpen = 1u << 0, kOpRead = 1u << 1, kOpCommit = 1u << 2, kOpAny = 7u };
    void InjectFailure(unsigned ops, SavedGameStatus status, int count = 1);

    struct Shared;

private:
    const SignIn& accounts_;
    std::filesystem::path root_;
    std::shared_ptr<Shared> shared_;
    // Last member: destroyed first, so queued file work finishes while the rest exists.
    std::unique_ptr<engine::WorkerPool::Queue> jobs_;
};

}  // namespace services
