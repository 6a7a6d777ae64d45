// Internals shared by the SQLite store's request code and its listener watcher.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "docdb/field_path.h"
#include "docdb/sqlite_checkpointer.h"
#include "docdb/sqlite_damage.h"
#include "docdb/sqlite_db.h"
#include "docdb/sqlite_open_marker.h"
#include "docdb/sqlite_store.h"

namespace docdb {

// Decoded documents by path, each valid for exactly one version: a version is the commit
// sequence that wrote the document, never given twice in one file, so a read that finds
// the same version in the file may use the copy, whichever process wrote it. Only
// committed states are remembered.
class DocCache {
public:
    // Budgets in memory taken by the decoded documents (an estimate of their nodes and
    // texts, several times their stored size), not in stored bytes.
    static constexpr std::size_t kBudgetBytes = 8u << 20;
    static constexpr std::size_t kMaxEntryBytes = 1u << 20;

    // The shared decoded document, or an empty one when that version is not kept.
    SharedDocument Find(const std::string& path, std::int64_t version);
    void Put(const std::string& path, std::int64_t version, std::shared_ptr<const Document> doc);
    void Erase(const std::string& path);

private:
    // Documents are kept immutable and handed out shared, so a hit costs no copy. A hit
    // touches only its own slot: it moves to the front of the eviction order only when it
    // has not been moved there for half the cache's size in hits and puts, so an entry used
    // at least that often still never reaches the back, while a read of a hot entry
    // leaves the list alone.
    using Order = std::list<const std::string*>;  // keys of index_, most recently used first
    struct Slot {
        std::int64_t version;
        std::shared_ptr<const Document> doc;
        std::size_t bytes;
        std::uint64_t moved;  // tick_ when last put at the front
        Order::iterator at;
    };
    void Touch(Slot& slot);

    std::mutex mutex_;
    std::unordered_map<std::string, Slot> index_;
    Order order_;
    std::uint64_t tick_ = 0;
    std::size_t bytes_ = 0;
};

// State shared by every thread of one store: the connection pool, the process-local
// write lock, failure rules and the index cache. Each member has its own lock.
struct SqliteStore::Core {
    SqliteOptions options;
    std::string watcher_id;  // this store's row in listener_cursors, and its open marker's name

    // Before every connection, which may mark it.
    FileDamage damage;
    std::unique_ptr<OpenMarker> marker;
    // The full check owed after an unclean close: it ends early once `closing` is set.
    std::atomic<bool> closing{false};
    struct FileCheck {
        std::mutex mutex;
        std::condition_variable ended;
        bool running = false;
        Outcome outcome;
    };
    std::shared_ptr<FileCheck> file_check = std::make_shared<FileCheck>();

    // Before the pool, so it outlives every connection that reports to it.
    std::unique_ptr<WalCheckpointer> checkpointer;

    std::mutex pool_mutex;
    std::vector<std::unique_ptr<SqliteDb>> pool;

    // Threads of this process take turns for the file's write lock here rather than in
    // SQLite's busy handler; other processes still meet the busy timeout.
    std::mutex write_mutex;
    std::uint64_t commits = 0;  // under write_mutex

    std::mutex rules_mutex;
    std::vector<FailureRule> rules;

    std::mutex index_mutex;
    std::map<std::tuple<std::string, std::string, std::string>, std::int64_t> index_ids;

    DocCache cache;

    ConnectionOptions ConnectionSettings() {
        return {options.file, options.vfs, options.busy_timeout, options.full_sync, checkpointer.get(), &damage};
    }
    std::optional<Outcome> TakeFailure(const std::vector<std::pair<unsigned, std::string_view>>& requests);
};

// A pooled connection, returned on destruction (with any open transaction rolled back).
class Lease {
public:
    static Result<Lease> Take(SqliteStore::Core& core);
    Lease() = default;
    Lease(Lease&& other) noexcept : core_(other.core_), db_(std::move(other.db_)) { other.core_ = nullptr; }
    Lease& operator=(Lease&& other) noexcept;
    ~Lease();
    SqliteDb* operator->() const { return db_.get(); }
    SqliteDb& operator*() const { return *db_; }

private:
    SqliteStore::Core* core_ = nullptr;
    std::unique_ptr<SqliteDb> db_;
};

// What a change log row holds besides its path and sequence.
enum class ChangeState { Deleted = 0, Kept = 1, NotKept = 2 };

struct StoredDoc {
    SharedDocument data;
    std::int64_t version = 0;
};

// With a cache, a read whose version is cached skips decoding; `remember` adds what it
// decodes, for reads outside write transactions only (inside one, a version may still be
// rolled back and given again).
Result<StoredDoc> ReadDoc(SqliteDb& db, const DocPath& path, DocCache* cache = nullptr, bool remember = false);
// The highest change sequence ever given out (0 before the first write).
Result<std::int64_t> LastSequence(SqliteDb& db);
// Inside a write transaction: drops expired watcher rows (and their listened paths), then
// the log every remaining row has passed.
Outcome TrimChangeLog(SqliteDb& db, const SqliteOptions& options);
std::int64_t WallMillis();

}  // namespace docdb
