// The PostgreSQL store's listener watcher: follows the change log and delivers every version.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "docdb/postgres_core.h"

namespace docdb {

// One thread per store with its own connection, which LISTENs on the schema's channel. All
// database work of listeners (registration, reading the log, heartbeats) happens there;
// callers only queue registrations and removals and ring an eventfd. An outage ends no
// listener: registrations wait for the connection, and the log past each cursor is read
// once it is back.
class PostgresStore::Watcher {
public:
    explicit Watcher(std::shared_ptr<Core> core);
    ~Watcher();
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // `failure` set: the registration is refused with it (delivered like a snapshot).
    // `after` set: the listener has seen the document up to that version (see ListenAfter).
    ListenerHandle Listen(DocPath path, SnapshotCallback on_snapshot, Delivery delivery,
                          std::optional<Outcome> failure, std::optional<std::int64_t> after = std::nullopt);

    struct Entry;
    struct Shared;

private:
    void Run(std::stop_token stop);
    bool EnsureConnected();
    void Disconnect(const Outcome& why);
    void Register(const std::shared_ptr<Entry>& entry);
    void ReadChanges();
    void Heartbeat();
    void DropRow();
    void Unlisten(const std::vector<std::string>& paths);
    void Deliver(const std::shared_ptr<Entry>& entry, const Result<Snapshot>& result);
    // A registration that met an outage: tried again once the database answers.
    void Wait(const std::shared_ptr<Entry>& entry, const Outcome& why);
    // A permanent failure: delivered once, and the listener is over.
    void End(const std::shared_ptr<Entry>& entry, Outcome why);
    // Runs `work` on the connection; a failure is logged, and a broken link dropped.
    template <class F>
    bool Guard(const char* what, F&& work);

    std::shared_ptr<Core> core_;
    std::shared_ptr<Shared> shared_;
    // Watcher-thread state.
    std::unique_ptr<pqxx::connection> conn_;
    bool resync_ = false;  // re-read everything once connected again
    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<std::shared_ptr<Entry>> waiting_;
    bool has_row_ = false;
    std::chrono::steady_clock::time_point last_heartbeat_{};
    std::chrono::steady_clock::time_point next_connect_{};
    std::jthread thread_;  // last: stops before the state above goes
};

}  // namespace docdb
