// The embedded document store: one SQLite file shared by the game's processes on a machine.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "docdb/store.h"
#include "engine/worker_pool.h"

namespace docdb {

struct SqliteOptions {
    std::filesystem::path file;
    // How long a request waits for another process's write lock before Unavailable.
    std::chrono::milliseconds busy_timeout{5000};
    // How often a store with live listeners looks for commits of other processes.
    std::chrono::milliseconds listener_poll{2};
    // A watcher row whose heartbeat is older than this is taken for a dead process.
    std::chrono::seconds watcher_expiry{30};
    // FULL also survives power loss; NORMAL (the default) survives a crashed process.
    bool full_sync = false;
    // An SQLite VFS name; empty for the default one (tests register a faulty disk).
    std::string vfs;
};

// Storage: table docs (rowid, collection, id, JSON body, version), written only inside
// BEGIN IMMEDIATE transactions that read, apply and write in one go, so concurrent
// transforms from any thread or process never lose an update. Every write also appends
// (sequence, path, snapshot) to a change log in the same transaction; a document's version
// is the sequence of its latest change.
//
// Listeners: a watcher thread per store reads the change log past its cursor whenever
// PRAGMA data_version moves or this store commits, and hands each version to its
// listeners in sequence order. Each store with live listeners keeps a row in
// listener_cursors (its cursor and a heartbeat, refreshed every second). The log is trimmed
// up to the lowest cursor of all rows; rows whose heartbeat is older than watcher_expiry
// are dropped first (a crashed process), and with no rows the whole log goes but its
// newest entry. A version's snapshot is kept in the log only while some watcher listens to
// that document (table listened), so unwatched writes log just their sequence. A watcher
// that finds its own row dropped (it stalled that long) re-reads its documents and
// delivers the current state where it changed, logging that versions in between were lost.
//
// Queries: the first query with a given (collection, filter field, order field) registers
// an index of those values and fills it in the same transaction; every later write keeps
// it current, so such a query is one statement that walks the index in result order and
// reads only the documents it returns, each by rowid (sqlite_index.h).
//
// Reads: decoded documents are kept (8 MiB, by version) and shared with every snapshot
// that reads them, so a read of a kept version neither decodes nor copies.
//
// Damage: opening reads the schema and the first pages of every table and index before
// anything is written, in time that does not grow with the file; a file damaged there fails
// with DataLoss and is left exactly as it was, for recovery. Every page is checked as it is
// loaded (cell_size_check), and the first page found damaged, by any request, marks the file:
// from then on the store refuses every write (DataLoss) while reads go on, so damaged pages
// are never written into. A store that did not close cleanly (its open marker, sqlite_open_marker.h,
// was left behind) owes the file a full check of every page: the next open starts it on the
// engine's worker pool and returns at once; damage it finds marks the file the same way,
// and a file that passes is not checked again until the next unclean close. The file is
// created readable by its owner only.
//
// Transactions: the body's reads see committed data and note each document's version; the
// commit, one BEGIN IMMEDIATE transaction, first checks that none of those versions moved
// and otherwise runs the body again after a short random pause.
//
// Checkpoints run on a thread of the store once the write-ahead log passes 1,000 pages, so
// commits never wait for one; every read is a single short statement or transaction.
class SqliteStore final : public Store {
public:
    static Result<std::unique_ptr<SqliteStore>> Open(SqliteOptions options);
    // The game's file: "docdb.sqlite" in the local data folder.
    static std::filesystem::path DefaultFile();

    // Blocks until the full check that an unclean close left owing has ended, and gives its
    // outcome: Ok when it passed or none was owed, DataLoss when it found damage.
    Outcome AwaitFileCheck();

    ~SqliteStore() override;

    Result<Snapshot> Get(const std::string& path) override;
    Result<std::vector<Snapshot>> RunQuery(const Query& query) override;
    Outcome Commit(const std::vector<Write>& writes) override;
    Outcome RunTransaction(const TransactionBody& body, TransactionOptions options = {}) override;
    ListenerHandle Listen(const std::string& path, SnapshotCallback on_snapshot,
                          Delivery delivery = Delivery::MainThread) override;
    void InjectFailure(FailureRule rule) override;
    void ClearInjectedFailures() override;

    // Implementation parts, shared with the store's threads (sqlite_core.h, sqlite_watcher.h).
    struct Core;
    class Watcher;

protected:
    void Dispatch(std::function<void()> job) override;

private:
    explicit SqliteStore(std::shared_ptr<Core> core);
    void StartFileCheck();

    std::shared_ptr<Core> core_;
    std::unique_ptr<Watcher> watcher_;
    // Last member: destroyed first, so queued jobs finish while the rest still exists.
    std::unique_ptr<engine::WorkerPool::Queue> jobs_;
};

}  // namespace docdb
