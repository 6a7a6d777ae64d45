// Where the device's local data folder is, and atomic file writes into it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Paths {
public:
    // KV_DATA_DIR, else $XDG_DATA_HOME/korvalemish, else ~/.local/share/korvalemish.
    static std::filesystem::path DataDir();
    // Tests point each world at a fresh folder.
    static void SetDataDir(const std::filesystem::path& dir);
};

enum class FileStatus { Ok, NotFound, IoError };

struct FileResult {
    FileStatus status = FileStatus::Ok;
    std::string message;
    explicit operator bool() const { return status == FileStatus::Ok; }
};

// Who may read a written file: everyone (0644), or its owner alone (0600) for what holds
// account data (the account, saved games).
enum class FileAccess { Shared, OwnerOnly };

// Writes to a temporary file beside the target, flushes it to disk and renames it over the
// target, so a crash leaves either the old or the new file, never a torn one. The temporary
// name ("<target>.tmp<pid>-<n>") is unique per process and per write, so two processes, or
// two threads, writing one target never share one; a killed write leaves it behind.
FileResult WriteFileAtomic(const std::filesystem::path& path, const std::string& bytes,
                           FileAccess access = FileAccess::Shared);
// Creates the folder and its missing parents, each readable by the owner alone (0700);
// folders that exist keep their mode.
FileResult CreatePrivateDirectories(const std::filesystem::path& dir);
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace engine
