// Helpers of the document store tests: scratch folders, opening stores, child processes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "docdb/sqlite_store.h"

namespace docdb_test {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path File(const std::string& name = "store.sqlite") const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Opens a store on `file`, reporting a test failure (and returning null) when it cannot.
std::unique_ptr<docdb::SqliteStore> OpenStore(const std::filesystem::path& file, docdb::SqliteOptions options = {});

// Runs the main-thread queue until `done` holds or `limit` passes; returns `done()`.
bool PumpMainUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// Forks a child that runs `body` and exits with its return value. The parent must hold no
// open store on a file the child uses (SQLite connections do not survive a fork).
pid_t Fork(const std::function<int()>& body);
// The child's exit code; a child still running after `limit` is killed and gives -1; a
// child killed by a signal gives -2.
int WaitExit(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60));

// A pipe for telling children when to start and for collecting what they report.
class Pipe {
public:
    Pipe();
    ~Pipe();
    int read_end() const { return fds_[0]; }
    int write_end() const { return fds_[1]; }
    void CloseRead();
    void CloseWrite();
    // Blocks until the other end writes a byte or closes.
    void WaitSignal();
    void Signal();

private:
    int fds_[2] = {-1, -1};
};

}  // namespace docdb_test

namespace docdb {
// Readable failure messages: values print in their storage form (1 vs 1.0, tagged times).
void PrintTo(const Value& value, std::ostream* out);
}  // namespace docdb
