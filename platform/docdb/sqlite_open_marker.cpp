// The store's open markers: placing this one, taking the ones left behind, removing them.
#include "docdb/sqlite_open_marker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/paths.h"

namespace docdb {
namespace {

// Whether the lock was taken; false when another descriptor holds it (or flock failed).
bool TryLock(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// A store that closes removes its marker before it lets go of the lock, so a lock taken on
// a file no longer under that name came from a clean close.
bool StillNamed(const std::filesystem::path& path, int fd) {
    struct stat named {}, held {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &held) == 0 && named.st_ino == held.st_ino &&
           named.st_dev == held.st_dev;
}

}  // namespace

std::filesystem::path OpenMarker::FolderOf(const std::filesystem::path& store_file) {
    return store_file.string() + "-open";
}

Result<std::unique_ptr<OpenMarker>> OpenMarker::Place(const std::filesystem::path& store_file, const std::string& id) {
    using R = Result<std::unique_ptr<OpenMarker>>;
    const std::filesystem::path folder = FolderOf(store_file);
    if (engine::FileResult made = engine::CreatePrivateDirectories(folder); !made)
        return R::Fail({Status::IoError, made.message});
    std::unique_ptr<OpenMarker> marker(new OpenMarker());

    const std::filesystem::path hidden = folder / ("." + id);
    int fd = engine::OpenPrivateFile(hidden, O_RDWR | O_CREAT | O_TRUNC);
    if (fd < 0 || !TryLock(fd)) {
        std::string err = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(hidden.c_str());
        return R::Fail({Status::IoError, "cannot place the open marker " + hidden.string() + ": " + err});
    }
    marker->own_ = {folder / id, fd};
    if (::rename(hidden.c_str(), marker->own_.path.c_str()) != 0) {
        std::string err = std::strerror(errno);
        ::close(fd);
        ::unlink(hidden.c_str());
        marker->own_ = {};
        return R::Fail({Status::IoError, "cannot place the open marker " + hidden.string() + ": " + err});
    }

    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        std::string name = path.filename().string();
        if (name.empty() || name[0] == '.' || path == marker->own_.path) continue;  // being placed, or ours
        int other = engine::OpenPrivateFile(path, O_RDWR);
        if (other < 0) continue;  // its store closed meanwhile
        if (TryLock(other) && StillNamed(path, other)) marker->left_.push_back({path, other});
        else ::close(other);  // a store still open, or one that closed as we looked
    }
    return {Status::Ok, {}, std::move(marker)};
}

OpenMarker::~OpenMarker() {
    if (own_.fd >= 0) {
        ::unlink(own_.path.c_str());
        ::close(own_.fd);
    }
    for (const Held& h : left_) ::close(h.fd);
}

void OpenMarker::Settle() {
    for (const Held& h : left_) {
        ::unlink(h.path.c_str());
        ::close(h.fd);
    }
    left_.clear();
}

}  // namespace docdb
