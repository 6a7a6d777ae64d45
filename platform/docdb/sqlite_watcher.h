// The SQLite store's listener watcher: follows the change log and delivers every version.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "docdb/sqlite_core.h"

namespace docdb {

// One thread per store. All database work of listeners (registration, reading the log,
// heartbeats) happens on it, on its own connection; callers only queue registrations. A
// busy file ends no listener: a registration that meets one tries again.
class SqliteStore::Watcher {
public:
    explicit Watcher(std::shared_ptr<Core> core);
    ~Watcher();
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // `failure` set: the registration is refused with it (delivered like a snapshot).
    ListenerHandle Listen(DocPath path, SnapshotCallback on_snapshot, Delivery delivery,
                          std::optional<Outcome> failure);
    // A commit of this store: look at the log now rather than at the next poll.
    void NotifyCommit();

    struct Entry;
    struct Shared;

private:
    void Run(std::stop_token stop);
    // Opens the watcher's connection if it has none; false while it cannot.
    bool EnsureOpen();
    void Register(const std::shared_ptr<Entry>& entry);
    void ReadChanges();
    void Heartbeat();
    void DropRow();
    void Unlisten(const std::vector<std::string>& paths);
    void Deliver(const std::shared_ptr<Entry>& entry, const Result<Snapshot>& result);
    // A registration that met a busy file: tried again shortly.
    void Wait(const std::shared_ptr<Entry>& entry, const Outcome& why);
    // A permanent failure: delivered once, and the listener is over.
    void End(const std::shared_ptr<Entry>& entry, Outcome why);

    std::shared_ptr<Core> core_;
    std::shared_ptr<Shared> shared_;
    std::atomic<int> live_{0};
    // Watcher-thread state.
    std::unique_ptr<SqliteDb> db_;
    std::optional<Outcome> broken_;
    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<std::shared_ptr<Entry>> waiting_;
    std::chrono::steady_clock::time_point retry_at_{};
    bool has_row_ = false;
    std::int64_t data_version_ = -1;
    std::chrono::steady_clock::time_point last_heartbeat_{};
    std::jthread thread_;  // last: stops before the state above goes
};

}  // namespace docdb
