// The document store interface: paths, results, writes, queries, listeners, transactions.
//
// Usage (the embedded default is docdb::SqliteStore, see sqlite_store.h):
//
//   docdb::SqliteOptions options;
//   options.file = docdb::SqliteStore::DefaultFile();
//   auto opened = docdb::SqliteStore::Open(options);
//   if (!opened.ok()) { /* opened.status, opened.message */ }
//   docdb::Store& db = *opened.value;
//
//   // Synchronous, thread-safe, from any thread (tests, the local service host):
//   db.Merge("users/abc", {{"name", "Aki"}, {"online_pvp", docdb::Map{{"wins", 0}}}});
//   db.Update("users/abc", {{"online_pvp.wins", docdb::Increment(1)}});
//   docdb::Result<docdb::Snapshot> got = db.Get("users/abc");
//   if (got.ok() && got.value.exists()) {
//       const docdb::Value* wins = docdb::FindPath(*got.value.data, "online_pvp.wins");
//       int n = wins ? wins->ToInt32() : 0;
//   }
//   auto top = db.RunQuery(docdb::Query("ninja_tower/3/leaderboard")
//                              .OrderBy("floor", docdb::Direction::Descending).Limit(50));
//
//   // Asynchronous: the callback runs later on the main thread (engine::MainThread), never
//   // inside the call.
//   db.GetAsync("users/abc", [](docdb::Result<docdb::Snapshot> r) { ... });
//   db.UpdateAsync("guilds/g1", {{"funds", docdb::Increment(-50)}}, [](docdb::Outcome o) {});
//
//   // Live listener: the current snapshot first, then every committed version in order.
//   docdb::ListenerHandle h = db.Listen("rooms/r1", [](const docdb::Result<docdb::Snapshot>& s) {});
//   h.Remove();
//
//   // Read-then-write transaction, retried on conflict: the body may run several times, so
//   // it has no effect but its writes (RunTransactionAsync runs it on a store thread).
//   db.RunTransaction([&](docdb::Transaction& t) -> docdb::Outcome {
//       auto room = t.Get("rooms/r1");
//       if (!room.ok()) return room.outcome();
//       if (room.value.exists() && !docdb::FieldOrNull(*room.value.data, "guest").ToText().empty())
//           return {docdb::Status::Aborted, "room is full"};
//       t.Merge("rooms/r1", {{"guest", "me"}});
//       return {};
//   });
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "docdb/shared_document.h"
#include "docdb/value.h"

namespace docdb {

enum class Status {
    Ok,
    NotFound,         // Update of a document that does not exist
    InvalidArgument,  // bad path, field path, value, query or write shape
    TooLarge,         // a document whose stored form would exceed kMaxDocumentBytes
    Contention,       // a transaction still conflicted when its attempts ran out
    Aborted,          // a transaction body chose to stop (its own status is passed on instead
                      // when it returns a different one)
    Unavailable,      // the store is busy beyond its timeout, closed, or a failure was injected
    IoError,          // the disk refused a read or write
    DataLoss,         // a stored document could not be decoded
    PermissionDenied, // the shared world's server refused the caller (identity, access rule)
};

const char* StatusName(Status status);

// Outcome of a request inside the engine layer: a status and a message for logs.
struct Outcome {
    Status status = Status::Ok;
    std::string message;

    bool ok() const { return status == Status::Ok; }
};

template <class T>
struct Result {
    Status status = Status::Ok;
    std::string message;
    T value{};

    bool ok() const { return status == Status::Ok; }
    Outcome outcome() const { return {status, message}; }
    static Result Fail(Outcome o) { return Result{o.status, std::move(o.message), T{}}; }
};

// Limits; a write breaking one fails with nothing written.
inline constexpr std::size_t kMaxDocumentBytes = 1024 * 1024;
// Maps and lists nest at most this deep: a document's own fields are depth 0, the values
// inside a top-level map or list depth 1, and so on; a map or list holding values at
// depth 21 is refused.
inline constexpr int kMaxNestingDepth = 20;

// Paths. A document is "collection/id" or, nested, "collection/id/collection/id" ...; a
// collection path has an odd number of segments. Segments are non-empty, not "." or "..",
// valid UTF-8 without control characters; at most 1,500 bytes in all.
// A field path is dotted: "online_pvp.wins". Segments of letters, digits, '_' and '-' are
// written plainly; any other field name is quoted in backticks with \` and \\ escapes:
// "guilds.`name with.dot`".

// One state of one document.
struct Snapshot {
    std::string path;  // "users/abc"
    std::string id;    // "abc"
    // nullopt: the document does not exist. Reads like std::optional<Document>; copies of a
    // snapshot share one decoded document (shared_document.h).
    SharedDocument data;
    // The commit sequence that produced this state (increasing across the whole store);
    // 0 for a document that was never written or whose history was trimmed away.
    std::int64_t version = 0;

    bool exists() const { return data.has_value(); }
};

enum class WriteKind { Set, Merge, Update, Delete };

// Set: replace the document with `data` (create when missing).
// Merge: merge `data` into the document (create when missing). Nested maps merge field by
//   field; a non-map value (and an empty map) replaces what was at its place; a non-map
//   value standing where the merge needs a map is replaced by a map.
// Update: `data` keys are field paths; each path's value replaces what is there (parents
//   are created, non-map parents replaced). Fails with NotFound when the document is
//   missing. No path may be a prefix of another. An update needs at least one field path:
//   an empty one fails with InvalidArgument and nothing is written.
// Delete: remove the document (deleting a missing document succeeds).
// Values written must be storable: doubles finite (NaN and infinities are refused with
// InvalidArgument, as are increments by them), texts and field names valid UTF-8,
// timestamps within their range, nesting within kMaxNestingDepth.
struct Write {
    WriteKind kind = WriteKind::Set;
    std::string path;
    Document data;
};

enum class Direction { Ascending, Descending };

// A query over one collection (its direct documents only). Without OrderBy, results come
// in ascending document id order. With OrderBy, documents lacking the ordered field (or
// holding a list or map there) are left out, values order as CompareValues says, ties are
// broken by document id in the same direction, and StartAfter skips every document whose
// ordered value is not strictly after the given one. WhereEqual matches with Equivalent
// (5 matches 5.0, not "5"). The filter and cursor values must be null, bool, a finite
// number, timestamp or text.
struct Query {
    std::string collection;
    std::optional<std::pair<std::string, Value>> where_equal;  // field path, value
    std::optional<std::string> order_by;                       // field path
    Direction direction = Direction::Ascending;
    std::optional<Value> start_after;  // needs order_by
    std::optional<std::size_t> limit;

    Query() = default;
    explicit Query(std::string collection_path) : collection(std::move(collection_path)) {}
    Query& WhereEqual(std::string field, Value value) {
        where_equal.emplace(std::move(field), std::move(value));
        return *this;
    }
    Query& OrderBy(std::string field, Direction dir = Direction::Ascending) {
        order_by = std::move(field);
        direction = dir;
        return *this;
    }
    Query& StartAfter(Value value) {
        start_after = std::move(value);
        return *this;
    }
    Query& Limit(std::size_t n) {
        limit = n;
        return *this;
    }
};

// Request kinds, for failure injection.
enum OpKind : unsigned {
    kOpGet = 1u << 0,
    kOpQuery = 1u << 1,
    kOpSet = 1u << 2,
    kOpMerge = 1u << 3,
    kOpUpdate = 1u << 4,
    kOpDelete = 1u << 5,
    kOpTransaction = 1u << 6,
    kOpListen = 1u << 7,
    kOpAnyWrite = kOpSet | kOpMerge | kOpUpdate | kOpDelete | kOpTransaction,
    kOpAny = 0xffu,
};

// The request kind of a write, for matching failure rules.
unsigned OpOfWrite(WriteKind kind);

// The next `count` requests whose kind is in `ops` and whose path starts with
// `path_prefix` (empty: any path) fail with `status` and nothing is read or written.
// A query matches on its collection path, a transaction at commit on any path it writes,
// a batch on any of its writes. A listener that matches fails its registration.
struct FailureRule {
    unsigned ops = kOpAny;
    std::string path_prefix;
    Status status = Status::Unavailable;
    std::string message = "injected failure";
    int count = 1;
};

// A transaction's view: reads first, then writes. Reads see committed data; writes are
// buffered and committed together only if no document read has changed meanwhile.
class Transaction {
public:
    virtual ~Transaction() = default;
    // A read after the first buffered write fails with InvalidArgument.
    virtual Result<Snapshot> Get(const std::string& path) = 0;
    virtual void Set(std::string path, Document data) = 0;
    virtual void Merge(std::string path, Document data) = 0;
    virtual void Update(std::string path, Document fields) = 0;
    virtual void Delete(std::string path) = 0;
};

// Returns Ok to commit; any other outcome ends the transaction with that outcome and
// nothing written.
using TransactionBody = std::function<Outcome(Transaction&)>;

struct TransactionOptions {
    // A guild's or a raid's document is written by many players at once; a handful of
    // attempts ran out under such load and failed a plain increment.
    int max_attempts = 32;
};

using SnapshotCallback = std::function<void(const Result<Snapshot>&)>;
using QueryCallback = std::function<void(const Result<std::vector<Snapshot>>&)>;
using DoneCallback = std::function<void(const Outcome&)>;

// Where a listener's snapshots run: on the main thread through engine::MainThread (the
// game), or directly on the store's watcher thread (services and tests without a frame
// loop; keep the callback short there).
enum class Delivery { MainThread, StoreThread };

// Store-side state of one listener; implemented by each store.
class ListenerControl {
public:
    virtual ~ListenerControl() = default;
    virtual void Remove() = 0;
    virtual bool IsActive() const = 0;
};

// A listener registration. Copies share one registration. Dropping the handle does not
// stop the listener; Remove does (idempotent, safe after the store is gone). Once Remove
// has returned on the main thread, no further main-thread snapshot of it runs.
class ListenerHandle {
public:
    ListenerHandle() = default;
    explicit ListenerHandle(std::shared_ptr<ListenerControl> control) : control_(std::move(control)) {}
    void Remove() {
        if (control_) control_->Remove();
    }
    bool IsActive() const { return control_ && control_->IsActive(); }

private:
    std::shared_ptr<ListenerControl> control_;
};

// A command named by its kind and parameters, for a store whose commands run elsewhere (the
// shared world's server plans them in its own transaction, under the caller's identity).
struct RemoteCommand {
    std::string kind;  // the command kind's table name
    Document params;
    bool dryRun = false;  // read and plan only: nothing is written
};

struct RemoteCommandAnswer {
    enum class Status { Done, Refused, Failed };
    Status status = Status::Failed;
    std::string reason;  // a refusal's reason, or the failed request's message
    Document result;     // what the plan told the caller, a refusal's included
    Outcome outcome;     // the store's outcome of a failed request
};

// How commands reach a store that runs them elsewhere. Thread-safe.
class CommandChannel {
public:
    virtual ~CommandChannel() = default;
    // Blocks until the server has answered (or the request failed).
    virtual RemoteCommandAnswer RunCommand(const RemoteCommand& command) = 0;
    // Returns at once; `done` runs on the main thread, never inside the call.
    virtual void RunCommandAsync(RemoteCommand command, std::function<void(RemoteCommandAnswer)> done) = 0;
};

// The store. Synchronous calls are thread-safe and block; asynchronous calls return at once
// and run their callback (which may be empty) on the main thread through
// engine::MainThread::Post once the request has completed; requests are carried out in the
// order they were started. Implementations keep no backend detail in this interface.
class Store {
public:
    virtual ~Store() = default;
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // --- synchronous ---
    virtual Result<Snapshot> Get(const std::string& path) = 0;
    // One snapshot per path, in the order given (a path given twice gets two), each as Get
    // would read it; the first path that is no document path fails the whole read. Not one
    // moment across the paths: each snapshot carries its own version. A store across a
    // network reads them all in one request.
    virtual Result<std::vector<Snapshot>> GetAll(const std::vector<std::string>& paths);
    virtual Result<std::vector<Snapshot>> RunQuery(const Query& query) = 0;
    // Applies the writes in order as one atomic commit (each write is its own version).
    virtual Outcome Commit(const std::vector<Write>& writes) = 0;
    virtual Outcome RunTransaction(const TransactionBody& body, TransactionOptions options = {}) = 0;

    Outcome Set(const std::string& path, Document data);
    Outcome Merge(const std::string& path, Document data);
    Outcome Update(const std::string& path, Document fields);
    Outcome Delete(const std::string& path);

    // --- asynchronous (callbacks on the main thread) ---
    void GetAsync(std::string path, SnapshotCallback done);
    void QueryAsync(Query query, QueryCallback done);
    void CommitAsync(std::vector<Write> writes, DoneCallback done);
    void SetAsync(std::string path, Document data, DoneCallback done = {});
    void MergeAsync(std::string path, Document data, DoneCallback done = {});
    void UpdateAsync(std::string path, Document fields, DoneCallback done = {});
    void DeleteAsync(std::string path, DoneCallback done = {});
    // The body runs on a store thread; only `done` comes to the main thread.
    void RunTransactionAsync(TransactionBody body, DoneCallback done, TransactionOptions options = {});

    // --- listeners ---
    // The first snapshot comes at once (asynchronously), then one per committed version of
    // the document, in commit order, each once, this process's writes included. A failure
    // (bad path, injected, store closed) is delivered once as a non-Ok result and ends it.
    // An unreachable database or a busy file is no failure: the listener waits (its first
    // snapshot too) and resumes with every version committed meanwhile (after an outage
    // longer than the store keeps its log for a silent listener, with the current one).
    virtual ListenerHandle Listen(const std::string& path, SnapshotCallback on_snapshot,
                                  Delivery delivery = Delivery::MainThread) = 0;
    // As Listen, for a listener that has seen the document up to `afterVersion` already (a
    // remote listener resumed after a reconnect): no snapshot of that version or earlier is
    // delivered, and a store that keeps its change log delivers every later version from it
    // rather than only the current one. This default filters what Listen delivers.
    virtual ListenerHandle ListenAfter(const std::string& path, std::int64_t afterVersion, SnapshotCallback on_snapshot,
                                       Delivery delivery = Delivery::MainThread);

    // --- commands ---
    // Null for a store whose commands run in-process, in its own transactions (the
    // embedded and the PostgreSQL stores); the remote store hands them to its server.
    virtual CommandChannel* Commands() { return nullptr; }

    // --- failure injection (tests) ---
    virtual void InjectFailure(FailureRule rule) = 0;
    virtual void ClearInjectedFailures() = 0;

protected:
    // Runs `job` off the calling thread (a worker of engine::WorkerPool), after every job
    // dispatched before it.
    virtual void Dispatch(std::function<void()> job) = 0;
};

}  // namespace docdb
