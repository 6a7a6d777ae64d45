// Tells a store file's clean closes from the ones that never happened.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docdb/store.h"

namespace docdb {

// Each open store holds a marker file in "<store file>-open/", locked (flock) for as long
// as it is open and removed when it closes. The lock goes with the process, so a marker
// whose lock nobody holds was left by a store that never closed (a crash, a kill, a power
// loss), and the file is owed a full check of its pages. Markers are named by the store's
// unique id; one is written under a hidden name and renamed once locked, so another opener
// never takes a live store's marker for a left one.
class OpenMarker {
public:
    // Places this store's marker and takes the markers left behind, holding their locks so
    // that no other opener takes them too.
    static Result<std::unique_ptr<OpenMarker>> Place(const std::filesystem::path& store_file, const std::string& id);
    // The clean close: this store's marker goes; markers left behind stay unless settled.
    ~OpenMarker();
    OpenMarker(const OpenMarker&) = delete;
    OpenMarker& operator=(const OpenMarker&) = delete;

    // Whether some store closed uncleanly since the file's last full check.
    bool unclean() const { return !left_.empty(); }
    // The file passed its full check: the markers left behind go.
    void Settle();

    static std::filesystem::path FolderOf(const std::filesystem::path& store_file);

private:
    struct Held {
        std::filesystem::path path;
        int fd = -1;
    };
    OpenMarker() = default;

    Held own_;
    std::vector<Held> left_;
};

}  // namespace docdb
