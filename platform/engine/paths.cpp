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

#include "engine/debug_log.h"

namespace engine {
namespace {
// Picks and caches the data folder, and reads, writes and copies files. WriteFileAtomic and
// CopyFileAtomic differ in the fill step and the flush they hand to ReplaceAtomically, which makes
// the parent folders, fills a temporary opened by OpenPrivateFile and renames it over the target.
// A replacement that fails before the rename leaves the old target untouched. gMutex guards only
// the folder choice and its narrowing mark.
std::mutex gMutex;
std::filesystem::path gDataDir;
bool gNarrowed = false;
}  // namespace

std::filesystem::path Paths::DataDir() {
    std::lock_guard lock(gMutex);
    if (gDataDir.empty()) {
        // An empty variable counts as unset, here and in the branches below.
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
    // The folder holds the account and the saved games: a new one is the owner's alone, and
    // what an older build left readable by others is narrowed once per process.
    CreatePrivateDirectories(gDataDir);
    if (!gNarrowed) {
        // Set before the attempt, so a failed narrowing is logged once and not tried again until
        // SetDataDir.
        gNarrowed = true;
        if (FileResult r = NarrowToOwner(gDataDir); !r) DebugLog::Error("data folder: " + r.message);
    }
    return gDataDir;
}

void Paths::SetDataDir(const std::filesystem::path& dir) {
    std::lock_guard lock(gMutex);
    // An empty dir makes the next DataDir read the environment again.
    gDataDir = dir;
    gNarrowed = false;
}

FileResult CreatePrivateDirectories(const std::filesystem::path& dir) {
    std::error_code ec;
    if (dir.empty() || std::filesystem::is_directory(dir, ec)) return {};
    // The root is its own parent, so the comparison stops the recursion there. With only /a
    // present, /a/b/c makes /a/b first, then /a/b/c.
    if (dir.has_parent_path() && dir.parent_path() != dir) {
        if (FileResult parent = CreatePrivateDirectories(dir.parent_path()); !parent) return parent;
    }
    // EEXIST passes because another thread or process may have made the folder since the test
    // above.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return {FileStatus::IoError, "cannot create " + dir.string() + ": " + std::strerror(errno)};
    }
    return {};
}

int OpenPrivateFile(const std::filesystem::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // The mode given to open applies only to a file it creates; one that was there (a
    // leftover of an older build, or of a dead process with the same pid) keeps its own.
    struct stat st {};
    // 077 covers the group and other bits: a 0644 file has 044 of them and is cut to 0600, while a
    // 0600 file needs no fchmod.
    if (::fstat(fd, &st) != 0 || ((st.st_mode & 077) && ::fchmod(fd, st.st_mode & 0700) != 0)) {
        // close may change errno, which the caller reads.
        int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

namespace {

// Fills a private temporary beside `path` through `fill` (which returns what went wrong,
// or nothing), optionally flushes it, and renames it over `path`.
template <class Fill>
FileResult ReplaceAtomically(const std::filesystem::path& path, bool flush, Fill&& fill) {
    static std::atomic<unsigned> writes{0};
    if (path.has_parent_path())
        if (FileResult made = CreatePrivateDirectories(path.parent_path()); !made) return made;
    // The temporary stays in the target's folder because rename cannot cross filesystems.
    auto tmp = path;
    tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(writes++);
    int fd = OpenPrivateFile(tmp, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return {FileStatus::IoError, "cannot create " + tmp.string() + ": " + std::strerror(errno)};
    if (std::string problem = fill(fd); !problem.empty()) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return {FileStatus::IoError, problem + " " + tmp.string()};
    }
    if ((flush && ::fsync(fd) != 0) || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return {FileStatus::IoError, "cannot flush " + tmp.string()};
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        // Copied before unlink can change errno.
        std::string err = std::strerror(errno);
        ::unlink(tmp.c_str());
        return {FileStatus::IoError, "cannot rename onto " + path.string() + ": " + err};
    }
    return {};
}

// The empty text, or what went wrong.
std::string WriteAll(int fd, const char* data, std::size_t left) {
    while (left > 0) {
        // write may take fewer bytes than asked: if 4 of 10 go through, data moves on by 4 and 6
        // are left for the next turn.
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::string("cannot write (") + std::strerror(errno) + ")";
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

FileResult WriteFileAtomic(const std::filesystem::path& path, const std::string& bytes) {
    return ReplaceAtomically(path, true, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

FileResult CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Opening the source first means a missing one leaves no temporary or new folder at the
    // target.
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {FileStatus::IoError, "cannot read " + from.string() + ": " + std::strerror(errno)};
    FileResult result = ReplaceAtomically(to, false, [&](int fd) -> std::string {
        char buffer[1 << 16];
        while (true) {
            ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n == 0) return {};
            if (n < 0) {
                if (errno == EINTR) continue;
                // ReplaceAtomically appends the temporary's path, which completes this sentence.
                return "cannot read " + from.string() + " into";
            }
            if (std::string problem = WriteAll(fd, buffer, static_cast<std::size_t>(n)); !problem.empty())
                return problem;
        }
    });
    ::close(in);
    return result;
}

FileResult NarrowToOwner(const std::filesystem::path& dir) {
    auto narrow = [](const std::filesystem::path& p) -> FileResult {
        struct stat st {};
        // lstat looks at a link itself, so links are skipped here; chmod below would follow them
        // to their target.
        if (::lstat(p.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) || !(st.st_mode & 077))
            return {};
        if (::chmod(p.c_str(), st.st_mode & 0700) != 0)
            return {FileStatus::IoError, "cannot restrict " + p.string() + ": " + std::strerror(errno)};
        return {};
    };
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(dir, ec))) return {};
    if (FileResult r = narrow(dir); !r) return r;
    FileResult first;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        FileResult r = narrow(it->path());
        // first stays Ok until something fails, so the earliest error is kept while the walk goes
        // on to the other entries.
        if (!r && first) first = r;
    }
    return first;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file gives an empty string, not nullopt: inserting no characters only sets the
    // failbit of ss.
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
