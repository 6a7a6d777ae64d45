// The shared document store: one PostgreSQL database that game processes on many machines use.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "docdb/store.h"
#include "engine/worker_pool.h"

namespace docdb {

struct PostgresOptions {
    // A libpq connection string or postgresql:// URL. It may hold a password, so it is never
    // logged nor put into an error message.
    std::string url;
    // The schema holding the store's tables: lower-case letters, digits and '_', starting
    // with a letter, at most 48 characters. Several stores (or test runs) share one database
    // through different schemas.
    std::string schema = "docdb";
    // How long opening a connection and waiting for another writer's lock may take before a
    // request fails with Unavailable.
    std::chrono::milliseconds connect_timeout{5000};
    std::chrono::milliseconds lock_timeout{10000};
    // A watcher row whose heartbeat (server clock) is older than this is taken for a dead
    // process, and its cursor stops holding back the change log.
    std::chrono::seconds watcher_expiry{30};
    // How often a watcher whose connection dropped tries again.
    std::chrono::milliseconds reconnect_every{200};
};

// Storage: table docs (path, collection, id, body in the codec of value_codec.h, version).
// JSONB is not used for bodies: it rewrites 2.5e+20 as an integer literal, so a double
// would come back as an integer; the text form keeps every kind exact.
//
// Writes: one SQL transaction per commit. It takes a transaction-scoped advisory lock per
// document path (so a missing document is locked too) and a shared one per collection,
// reads the documents in a fresh statement, applies the writes here, then one statement
// takes the commit lock and sequences (held to the commit, so sequences become visible in
// increasing order), writes the documents and the query index entries
// that change, appends (sequence, path, state) to the change log and sends a NOTIFY.
// Deadlocks are retried.
//
// Listeners: a watcher thread per store LISTENs on the schema's channel; a notification is
// only a doorbell: after each one, after its own registrations and after every reconnect
// the watcher reads the change log past its cursor, so each version arrives once and in
// order whichever machine wrote it. Cursors live in listener_cursors with a heartbeat; the
// log is trimmed up to the lowest live cursor, and rows of dead watchers expire.
//
// Queries: like the SQLite store, the first query with a given (collection, filter field,
// order field) registers an index table entry set and fills it under an exclusive
// collection lock; writers keep it current under the shared one. Each entry holds a copy of
// its document's body and version, so a query reads one index range and joins nothing;
// a write to an indexed collection rewrites the entries of what it writes.
//
// Connections: a pool; a connection that breaks is dropped and the request fails with
// Unavailable; the next request connects again, so the store recovers by itself once the
// server is back. A commit whose connection broke during COMMIT reports Unavailable too
// (its outcome is unknown), so whatever was acknowledged is durable on the server.
class PostgresStore final : public Store {
public:
    static Result<std::unique_ptr<PostgresStore>> Open(PostgresOptions options);

    ~PostgresStore() override;

    Result<Snapshot> Get(const std::string& path) override;
    // One statement for all the paths.
    Result<std::vector<Snapshot>> GetAll(const std::vector<std::string>& paths) override;
    Result<std::vector<Snapshot>> RunQuery(const Query& query) override;
    Outcome Commit(const std::vector<Write>& writes) override;
    Outcome RunTransaction(const TransactionBody& body, TransactionOptions options = {}) override;
    ListenerHandle Listen(const std::string& path, SnapshotCallback on_snapshot,
                          Delivery delivery = Delivery::MainThread) override;
    // Every version after `afterVersion` from the change log while it still reaches back that
    // far; otherwise the current version, if it is newer.
    ListenerHandle ListenAfter(const std::string& path, std::int64_t afterVersion, SnapshotCallback on_snapshot,
                               Delivery delivery = Delivery::MainThread) override;
    void InjectFailure(FailureRule rule) override;
    void ClearInjectedFailures() override;

    // Drops every table of the store's schema (tests clean up with it).
    static Outcome DropSchema(const PostgresOptions& options);

    struct Core;
    class Watcher;

protected:
    void Dispatch(std::function<void()> job) override;

private:
    explicit PostgresStore(std::shared_ptr<Core> core);

    std::shared_ptr<Core> core_;
    std::unique_ptr<Watcher> watcher_;
    std::unique_ptr<engine::WorkerPool::Queue> jobs_;  // last member: destroyed first
};

}  // namespace docdb
