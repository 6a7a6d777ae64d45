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

// Writes to a temporary file beside the target, flushes it to disk and renames it over the
// target, so a crash leaves either the old or the new file, never a torn one.
FileResult WriteFileAtomic(const std::filesystem::path& path, const std::string& bytes);
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace engine
