// The local saved games: the file format, the commit with its lock and conflict rule, the handles.
#include "services/local_saved_games.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "engine/paths.h"

namespace services {

std::string_view SavedGameStatusName(SavedGameStatus status) {
    switch (status) {
        case SavedGameStatus::Success: return "Success";
        case SavedGameStatus::AuthenticationError: return "AuthenticationError";
        case SavedGameStatus::BadInputError: return "BadInputError";
        case SavedGameStatus::InternalError: return "InternalError";
        case SavedGameStatus::CorruptData: return "CorruptData";
        case SavedGameStatus::Conflict: return "Conflict";
    }
    return "Unknown";
}

bool SavedGameClient::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

namespace {

constexpr std::string_view kMagic = "KVSAVE1";
constexpr std::string_view kExtension = ".kvsave";

std::string Sha256Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0xf]);
    }
    return text;
}

std::int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One saved game as read from its file.
struct Stored {
    SavedGameStatus status = SavedGameStatus::Success;
    std::string problem;
    SavedGameMetadata metadata;
    std::string bytes;
};

Stored Corrupt(std::string problem) {
    Stored s;
    s.status = SavedGameStatus::CorruptData;
    s.problem = std::move(problem);
    return s;
}

// A missing file is a saved game never committed.
Stored LoadFile(const std::filesystem::path& file, const std::string& name) {
    Stored result;
    result.metadata.name = name;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (!ec) return result;
        result.status = SavedGameStatus::InternalError;
        result.problem = ec.message();
        return result;
    }
    std::optional<std::string> text = engine::ReadFile(file);
    if (!text) {
        result.status = SavedGameStatus::InternalError;
        result.problem = "cannot read the file";
        return result;
    }
    std::size_t magicEnd = text->find('\n');
    if (magicEnd == std::string::npos || std::string_view(*text).substr(0, magicEnd) != kMagic)
        return Corrupt("no saved-game header");
    std::size_t headerEnd = text->find('\n', magicEnd + 1);
    if (headerEnd == std::string::npos) return Corrupt("truncated header");
    nlohmann::json header =
        nlohmann::json::parse(text->begin() + static_cast<std::ptrdiff_t>(magicEnd) + 1,
                              text->begin() + static_cast<std::ptrdiff_t>(headerEnd), nullptr, false);
    if (!header.is_object()) return Corrupt("header is not a JSON object");
    auto integer = [&](const char* key) -> std::optional<std::int64_t> {
        auto it = header.find(key);
        if (it == header.end() || !it->is_number_integer()) return std::nullopt;
        return it->get<std::int64_t>();
    };
    auto textField = [&](const char* key) -> std::optional<std::string> {
        auto it = header.find(key);
        if (it == header.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto description = textField("description");
    auto digest = textField("sha256");
    auto played = integer("played_ms");
    auto modified = integer("modified_ms");
    auto version = integer("version");
    auto size = integer("size");
    if (!description || !digest || !played || !modified || !version || !size || *size < 0 || *version < 1)
        return Corrupt("header lacks a field or holds a wrong one");
    std::string_view bytes = std::string_view(*text).substr(headerEnd + 1);
    if (static_cast<std::int64_t>(bytes.size()) != *size)
        return Corrupt("holds " + std::to_string(bytes.size()) + " bytes, the header says " + std::to_string(*size));
    if (Sha256Hex(bytes) != *digest) return Corrupt("the bytes do not match their digest");
    result.metadata.description = *description;
    result.metadata.totalTimePlayed = std::chrono::milliseconds(*played);
    result.metadata.lastModifiedMillis = *modified;
    result.metadata.version = *version;
    result.bytes = std::string(bytes);
    return result;
}

std::string Encode(const SavedGameMetadata& metadata, std::string_view bytes) {
    nlohmann::json header = {
        {"name", metadata.name},
        {"description", metadata.description},
        {"played_ms", metadata.totalTimePlayed.count()},
        {"modified_ms", metadata.lastModifiedMillis},
        {"version", metadata.version},
        {"size", bytes.size()},
        {"sha256", Sha256Hex(bytes)},
    };
    std::string text(kMagic);
    text += '\n';
    text += header.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    text += '\n';
    text.append(bytes);
    return text;
}

// Held for the commit's compare-and-write; other processes' commits of the same saved game
// wait on it. The lock goes with the descriptor.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& path) {
        fd_ = engine::OpenPrivateFile(path, O_RDWR | O_CREAT);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A commit killed between writing its temporary file and renaming it leaves that file behind.
// Commits write only under the lock, so with the lock held every temporary file is a leftover.
void RemoveLeftovers(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    const std::string prefix = name + std::string(kExtension) + ".tmp";
    std::vector<std::filesystem::path> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) leftovers.push_back(entry.path());
    }
    if (leftovers.empty()) return;
    FileLock lock(folder / (name + ".lock"));
    if (!lock.held()) return;
    for (const auto& leftover : leftovers) {
        if (std::filesystem::remove(leftover, ec)) {
            engine::DebugLog::Warning("Saved game " + name + ": removed the temporary file of an unfinished commit");
        }
    }
}

}  // namespace

// Main thread only: the open handles and the injected failures.
struct LocalSavedGames::Shared {
    struct Open {
        std::string name;
        std::string email;
        std::filesystem::path folder;
        ConflictResolutionStrategy strategy = ConflictResolutionStrategy::UseLongestPlaytime;
        SavedGameMetadata opened;
    };
    struct Failure {
        unsigned ops = 0;
        SavedGameStatus status = SavedGameStatus::InternalError;
        int count = 0;
    };

    std::map<std::uint64_t, Open> open;
    std::uint64_t nextHandle = 1;
    std::vector<Failure> failures;

    std::optional<SavedGameStatus> TakeFailure(unsigned op) {
        for (auto it = failures.begin(); it != failures.end(); ++it) {
            if ((it->ops & op) == 0) continue;
            SavedGameStatus status = it->status;
            if (--it->count <= 0) failures.erase(it);
            return status;
        }
        return std::nullopt;
    }
};

LocalSavedGames::LocalSavedGames(const SignIn& accounts, std::filesystem::path root)
    : accounts_(accounts),
      root_(std::move(root)),
      shared_(std::make_shared<Shared>()),
      jobs_(std::make_unique<engine::WorkerPool::Queue>()) {}

LocalSavedGames::~LocalSavedGames() = default;

std::filesystem::path LocalSavedGames::Root() const {
    return root_.empty() ? engine::Paths::DataDir() / "saved_games" : root_;
}

std::filesystem::path LocalSavedGames::AccountFolder(std::string_view email) const {
    std::string normal(email);
    std::transform(normal.begin(), normal.end(), normal.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Root() / Sha256Hex(normal).substr(0, 32);
}

std::filesystem::path LocalSavedGames::FileOf(std::string_view name) const {
    std::optional<std::string> email = accounts_.SignedInEmail();
    if (!email || !IsValidName(name)) return {};
    return AccountFolder(*email) / (std::string(name) + std::string(kExtension));
}

void LocalSavedGames::InjectFailure(unsigned ops, SavedGameStatus status, int count) {
    shared_->failures.push_back({ops, status, count});
}

void LocalSavedGames::OpenWithAutomaticConflictResolution(const std::string& name, DataSource,
                                                          ConflictResolutionStrategy strategy, OpenCallback done) {
    auto fail = [&](SavedGameStatus status) {
        SavedGameMetadata metadata;
        metadata.name = name;
        engine::MainThread::Post([done, status, metadata] {
            if (done) done(status, metadata);
        });
    };
    std::optional<std::string> email = accounts_.SignedInEmail();
    if (!email) return fail(SavedGameStatus::AuthenticationError);
    if (!IsValidName(name)) return fail(SavedGameStatus::BadInputError);
    if (auto injected = shared_->TakeFailure(kOpOpen)) return fail(*injected);

    Shared::Open open{name, *email, AccountFolder(*email), strategy, {}};
    jobs_->Push([shared = shared_, open = std::move(open), done = std::move(done)]() mutable {
        RemoveLeftovers(open.folder, open.name);
        Stored stored = LoadFile(open.folder / (open.name + std::string(kExtension)), open.name);
        if (stored.status != SavedGameStatus::Success)
            engine::DebugLog::Error("Saved game " + open.name + " cannot be opened: " + stored.problem);
        engine::MainThread::Post([shared, open = std::move(open), stored = std::move(stored),
                                  done = std::move(done)]() mutable {
            SavedGameMetadata metadata = stored.metadata;
            if (stored.status == SavedGameStatus::Success) {
                metadata.handle = shared->nextHandle++;
                metadata.isOpen = true;
                open.opened = metadata;
                shared->open.emplace(metadata.handle, std::move(open));
            }
            if (done) done(stored.status, metadata);
        });
    });
}

void LocalSavedGames::ReadBinaryData(const SavedGameMetadata& metadata, ReadCallback done) {
    auto fail = [&](SavedGameStatus status) {
        engine::MainThread::Post([done, status] {
            if (done) done(status, std::string());
        });
    };
    auto it = shared_->open.find(metadata.handle);
    if (it == shared_->open.end()) return fail(SavedGameStatus::BadInputError);
    if (accounts_.SignedInEmail() != it->second.email) return fail(SavedGameStatus::AuthenticationError);
    if (auto injected = shared_->TakeFailure(kOpRead)) return fail(*injected);

    std::filesystem::path file = it->second.folder / (it->second.name + std::string(kExtension));
    std::string name = it->second.name;
    jobs_->Push([file = std::move(file), name = std::move(name), done = std::move(done)]() mutable {
        Stored stored = LoadFile(file, name);
        if (stored.status != SavedGameStatus::Success)
            engine::DebugLog::Error("Saved game " + name + " cannot be read: " + stored.problem);
        engine::MainThread::Post([stored = std::move(stored), done = std::move(done)] {
            if (done) done(stored.status, stored.bytes);
        });
    });
}

void LocalSavedGames::CommitUpdate(const SavedGameMetadata& metadata, const SavedGameMetadataUpdate& update,
                                   std::string bytes, CommitCallback done) {
    auto fail = [&](SavedGameStatus status) {
        engine::MainThread::Post([done, status, metadata] {
            if (done) done(status, metadata);
        });
    };
    auto it = shared_->open.find(metadata.handle);
    if (it == shared_->open.end()) return fail(SavedGameStatus::BadInputError);
    // A commit consumes its handle whatever the outcome, as the platform's does.
    Shared::Open open = std::move(it->second);
    shared_->open.erase(it);
    if (accounts_.SignedInEmail() != open.email) return fail(SavedGameStatus::AuthenticationError);
    if (auto injected = shared_->TakeFailure(kOpCommit)) return fail(*injected);

    jobs_->Push([open = std::move(open), update, bytes = std::move(bytes), done = std::move(done)]() mutable {
        const std::filesystem::path file = open.folder / (open.name + std::string(kExtension));
        auto finish = [&](SavedGameStatus status, SavedGameMetadata result, const std::string& problem) {
            if (status != SavedGameStatus::Success)
                engine::DebugLog::Error("Saved game " + open.name + " not committed: " + problem);
            result.isOpen = false;
            result.handle = 0;
            engine::MainThread::Post([done = std::move(done), status, result] {
                if (done) done(status, result);
            });
        };
        if (engine::FileResult made = engine::CreatePrivateDirectories(open.folder); !made)
            return finish(SavedGameStatus::InternalError, open.opened, made.message);
        FileLock lock(open.folder / (open.name + ".lock"));
        if (!lock.held()) return finish(SavedGameStatus::InternalError, open.opened, "cannot lock the saved game");

        Stored current = LoadFile(file, open.name);
        if (current.status != SavedGameStatus::Success)
            return finish(current.status, open.opened, current.problem + "; the stored copy is left as it is");

        SavedGameMetadata next = open.opened;
        next.totalTimePlayed += update.playedTimeDelta.value_or(std::chrono::milliseconds(0));
        if (current.metadata.version != open.opened.version) {
            bool incomingWins = false;
            switch (open.strategy) {
                case ConflictResolutionStrategy::UseMostRecentlySaved: incomingWins = true; break;
                case ConflictResolutionStrategy::UseOriginal: incomingWins = false; break;
                case ConflictResolutionStrategy::UseLongestPlaytime:
                    incomingWins = next.totalTimePlayed >= current.metadata.totalTimePlayed;
                    break;
            }
            if (!incomingWins)
                return finish(SavedGameStatus::Conflict, current.metadata,
                              "version " + std::to_string(current.metadata.version) +
                                  " was committed meanwhile and is kept");
            engine::DebugLog::Warning("Saved game " + open.name + ": replacing version " +
                                      std::to_string(current.metadata.version) + " committed meanwhile");
        }
        next.version = current.metadata.version + 1;
        next.lastModifiedMillis = NowMillis();
        next.description = update.description.value_or(current.metadata.description);
        if (engine::FileResult written = engine::WriteFileAtomic(file, Encode(next, bytes)); !written)
            return finish(SavedGameStatus::InternalError, open.opened, written.message);
        finish(SavedGameStatus::Success, next, {});
    });
}

void LocalSavedGames::Discard(const SavedGameMetadata& metadata) { shared_->open.erase(metadata.handle); }

}  // namespace services
