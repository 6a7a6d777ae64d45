// The local data folder and atomic file writes.
#include "engine/paths.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {
std::mutex gMutex;
std::filesystem::path gDataDir;
}  // namespace

std::filesystem::path Paths::DataDir() {
    std::lock_guard lock(gMutex);
    if (gDataDir.empty()) {
        if (const char* env = std::getenv("KV_DATA_DIR"); env && *env) {
            gDataDir = env;
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            gDataDir = std::filesystem::path(xdg) / "korvalemish";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            gDataDir = std::filesystem::path(home) / ".local" / "share" / "korvalemish";
        } else {
            gDataDir = std::filesystem::temp_directory_path() / "korvalemish";
        }
    }
    // The folder holds the account and the saved games: a new one is the owner's alone.
    CreatePrivateDirectories(gDataDir);
    return gDataDir;
}

void Paths::SetDataDir(const std::filesystem::path& dir) {
    std::lock_guard lock(gMutex);
    gDataDir = dir;
}

FileResult CreatePrivateDirectories(const std::filesystem::path& dir) {
    std::error_code ec;
    if (dir.empty() || std::filesystem::is_directory(dir, ec)) return {};
    if (dir.has_parent_path() && dir.parent_path() != dir) {
        if (FileResult parent = CreatePrivateDirectories(dir.parent_path()); !parent) return parent;
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return {FileStatus::IoError, "cannot create " + dir.string() + ": " + std::strerror(errno)};
    }
    return {};
}

FileResult WriteFileAtomic(const std::filesystem::path& path, const std::string& bytes, FileAccess access) {
    static std::atomic<unsigned> writes{0};
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    auto tmp = path;
    tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(writes++);
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return {FileStatus::IoError, "cannot create " + tmp.string() + ": " + std::strerror(errno)};
    // A leftover of a dead process that had the same pid keeps its own mode through O_TRUNC.
    if (access == FileAccess::OwnerOnly && ::fchmod(fd, mode) != 0) {
        std::string err = std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return {FileStatus::IoError, "cannot restrict " + tmp.string() + ": " + err};
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string err = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return {FileStatus::IoError, "cannot write " + tmp.string() + ": " + err};
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return {FileStatus::IoError, "cannot flush " + tmp.string()};
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string err = std::strerror(errno);
        ::unlink(tmp.c_str());
        return {FileStatus::IoError, "cannot rename onto " + path.string() + ": " + err};
    }
    return {};
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
