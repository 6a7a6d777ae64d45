// Where the device's local data folder is, and atomic file writes into it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Paths {
public:
    // KV_DATA_DIR, else $XDG_DATA_HOME/korvalemish, else ~/.local/share/korvalemish. The
    // first look-up of a folder narrows what an older build left readable by others.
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

// The data folder holds the account, the saved games and the device's identifier, so every
// file the game writes there is its owner's alone (0600) and every folder it makes 0700;
// each writer goes through OpenPrivateFile, directly or through the writes below.

// Opens (creating it when `flags` hold O_CREAT) a file readable and writable by its owner
// only; a file that exists with a wider mode is narrowed first. The descriptor, or -1 with
// errno set.
int OpenPrivateFile(const std::filesystem::path& path, int flags);

// Writes to a temporary file beside the target, flushes it to disk and renames it over the
// target, so a crash leaves either the old or the new file, never a torn one. The temporary
// name ("<target>.tmp<pid>-<n>") is unique per process and per write, so two processes, or
// two threads, writing one target never share one; a killed write leaves it behind.
FileResult WriteFileAtomic(const std::filesystem::path& path, const std::string& bytes);
// Copies `from` under the same kind of temporary name and renames it over `to`: a reader
// of `to` meets the old file or the new one, whole. Not flushed: for copies that can be
// made again (the content cache).
FileResult CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to);
// Creates the folder and its missing parents, each readable by the owner alone (0700);
// folders that exist keep their mode.
FileResult CreatePrivateDirectories(const std::filesystem::path& dir);
// Narrows every file and folder under `dir` (and `dir` itself) that others may read to
// its owner alone, for folders an older build wrote wider; symbolic links are not followed.
FileResult NarrowToOwner(const std::filesystem::path& dir);
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace engine
