// The embedded document store on one SQLite file: reads, queries, writes and transactions.
#include "docdb/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <limits>
#include <random>
#include <thread>

#include "docdb/mutation.h"
#include "docdb/retry_backoff.h"
#include "docdb/sqlite_core.h"
#include "docdb/sqlite_file_check.h"
#include "docdb/sqlite_index.h"
#include "docdb/sqlite_watcher.h"
#include "docdb/value_codec.h"
#include "engine/debug_log.h"
#include "engine/paths.h"

namespace docdb {
namespace {

// Stores each document as one row whose version is the sequence number of its latest entry in the
// change log. A write goes from PrepareAll to WriteDocs, which logs the change, stores the row and
// updates the indexes in one transaction, and only then refreshes the cache and wakes the watcher.
// Reads take a pooled connection through Lease and decode a body only when the cache lacks that
// version. Open checks and upgrades the file before it hands out a store, and may leave a full
// page check running that the destructor waits for.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS docs(
  id INTEGER PRIMARY KEY, coll TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, version INTEGER NOT NULL,
  UNIQUE(coll, name));
CREATE TABLE IF NOT EXISTS changes(
  seq INTEGER PRIMARY KEY, path TEXT NOT NULL, state INTEGER NOT NULL, body TEXT);
CREATE TABLE IF NOT EXISTS listener_cursors(
  watcher TEXT PRIMARY KEY, seq INTEGER NOT NULL, heartbeat INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS listened(
  path TEXT NOT NULL, watcher TEXT NOT NULL, PRIMARY KEY(path, watcher)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS query_indexes(
  id INTEGER PRIMARY KEY, coll TEXT NOT NULL, eq_field TEXT NOT NULL, order_field TEXT NOT NULL,
  UNIQUE(coll, eq_field, order_field));
CREATE TABLE IF NOT EXISTS index_entries(
  idx INTEGER NOT NULL, t1 INTEGER NOT NULL, v1 BLOB NOT NULL, t2 INTEGER NOT NULL, v2 BLOB NOT NULL,
  name TEXT NOT NULL, doc INTEGER NOT NULL, PRIMARY KEY(idx, t1, v1, t2, v2, name)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS index_entries_by_doc ON index_entries(doc);
PRAGMA user_version = 2;
)sql";
constexpr std::int64_t kSchemaVersion = 2;
// Version 1 kept no rowid alias in docs, so index entries found their document through
// the (coll, name) key: the documents move to a table with one, and the indexes, which
// every query rebuilds on first use, start afresh.
constexpr const char* kFromVersion1 = R"sql(
CREATE TABLE docs_v2(
  id INTEGER PRIMARY KEY, coll TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, version INTEGER NOT NULL,
  UNIQUE(coll, name));
INSERT INTO docs_v2(coll, name, body, version) SELECT coll, name, body, version FROM docs ORDER BY coll, name;
DROP TABLE docs;
ALTER TABLE docs_v2 RENAME TO docs;
DROP TABLE IF EXISTS index_entries;
DELETE FROM query_indexes;
)sql";
constexpr std::uint64_t kTrimEvery = 64;

constexpr const char* kReadDoc = "SELECT version, body FROM docs WHERE coll=?1 AND name=?2";
constexpr const char* kReadVersion = "SELECT version FROM docs WHERE coll=?1 AND name=?2";
constexpr const char* kAppendChange = "INSERT INTO changes(path, state, body) VALUES(?1, ?2, ?3)";
constexpr const char* kIsListened = "SELECT 1 FROM listened WHERE path=?1 LIMIT 1";
// An update in place keeps the row's id, which index entries use to find the document; INSERT OR
// REPLACE would give the row a new one. RETURNING hands the id to MaintainIndexes.
constexpr const char* kUpsertDoc =
    "INSERT INTO docs(coll, name, body, version) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(coll, name) DO UPDATE SET body=excluded.body, version=excluded.version RETURNING id";
constexpr const char* kDeleteDoc = "DELETE FROM docs WHERE coll=?1 AND name=?2 RETURNING id";
constexpr const char* kScan =
    "SELECT name, body, version FROM docs WHERE coll=?1 ORDER BY name LIMIT ?2";

Outcome Invalid(std::string message) { return {Status::InvalidArgument, std::move(message)}; }

using ReadSet = std::vector<std::pair<DocPath, std::int64_t>>;

// One BEGIN IMMEDIATE transaction: check the versions a transaction read, then for each
// write read the document, apply the write, store it and log the change.
Outcome WriteDocs(SqliteStore::Core& core, const std::vector<PreparedWrite>& writes, const ReadSet* reads) {
    // Writers within this process queue here rather than contend for SQLite's write lock. The
    // mutex also covers core.commits and the cache updates after the commit.
    std::lock_guard write_lock(core.write_mutex);
    auto lease = Lease::Take(core);
    if (!lease.ok()) return lease.outcome();
    SqliteDb& db = *lease.value;
    if (auto o = db.Begin(); !o.ok()) return o;
    auto fail = [&](Outcome o) {
        db.RollbackIfOpen();
        return o;
    };
    // Remembered once the commit has succeeded; a rolled-back sequence is given out again.
    struct Written {
        std::string path;
        std::int64_t version;
        std::optional<Document> doc;
    };
    std::vector<Written> written;

    if (reads) {
        for (const auto& [path, version] : *reads) {
            auto now = db.FindInt(kReadVersion, "check transaction reads", path.collection, path.id);
            if (!now.ok()) return fail(now.outcome());
            // A missing document counts as version 0, so a transaction that saw none fails if
            // someone has created it since. With the write lock held, the versions checked here
            // cannot change before the commit.
            if (now.value.value_or(0) != version)
                return fail({Status::Contention, "document changed during the transaction: " + path.full});
        }
    }

    for (const PreparedWrite& w : writes) {
        // Not remembered in the cache: when a batch writes one path twice, the second read sees an
        // uncommitted version, and after a rollback that number could be given to different
        // content.
        auto current = ReadDoc(db, w.path, &core.cache, false);
        bool existed = current.value.data.has_value();
        if (!current.ok()) {
            // A set or delete replaces a document that no longer decodes; merges and
            // updates would build on it, so they fail and leave it for inspection.
            bool replaces = w.kind == WriteKind::Set || w.kind == WriteKind::Delete;
            if (current.status != Status::DataLoss || !replaces) return fail(current.outcome());
            // The row is there even though its body is unreadable. Without this, a delete would
            // take the document for missing and skip it below.
            existed = true;
        }
        auto next = ApplyWrite(w, std::move(current.value.data).Take());
        if (!next.ok()) return fail(next.outcome());
        if (!next.value && !existed) continue;  // deleting a missing document changes nothing

        std::string body;
        if (next.value) {
            body = EncodeDocument(*next.value);
            if (body.size() > kMaxDocumentBytes)
                return fail({Status::TooLarge, "document would be " + std::to_string(body.size()) +
                                                   " bytes, above the 1 MiB limit: " + w.path.full});
        }
        // The log keeps a version's snapshot only while some watcher listens to the path;
        // a watcher registers its paths before reading, so it never needs one not kept.
        auto listened = db.FindInt(kIsListened, "read listeners", w.path.full);
        if (!listened.ok()) return fail(listened.outcome());
        ChangeState state = !next.value         ? ChangeState::Deleted
                            : listened.value ? ChangeState::Kept
                                             : ChangeState::NotKept;
        Outcome logged = state == ChangeState::Kept
                             ? db.Run(kAppendChange, "append change", w.path.full, static_cast<int>(state), body)
                             : db.Run(kAppendChange, "append change", w.path.full, static_cast<int>(state));
        if (!logged.ok()) return fail(logged);
        // The log row's key becomes the document's version, so versions rise across the whole
        // store and not per document: if the last change was 41, the next written document gets
        // version 42.
        std::int64_t seq = db.LastInsertRowid();
        auto row = next.value ? db.FindInt(kUpsertDoc, "write document", w.path.collection, w.path.id, body, seq)
                              : db.FindInt(kDeleteDoc, "write document", w.path.collection, w.path.id);
        if (!row.ok()) return fail(row.outcome());
        if (row.value)
            if (auto o = MaintainIndexes(db, w.path, *row.value, next.value ? &*next.value : nullptr); !o.ok())
                return fail(o);
        written.push_back({w.path.full, seq, std::move(next.value)});
    }

    // One write transaction in 64 also trims the log, inside its own transaction, so a failed trim
    // rolls the writes back as well.
    if (++core.commits % kTrimEvery == 0)
        if (auto o = TrimChangeLog(db, core.options); !o.ok()) return fail(o);
    // No rollback is needed here: if the commit fails, the lease rolls back whatever is still open
    // when it goes.
    if (auto o = db.Commit(); !o.ok()) return o;
    // Applied in write order, so when a batch writes one path twice the cache ends up with the
    // later version.
    for (Written& w : written) {
        if (w.doc) core.cache.Put(w.path, w.version, std::make_shared<const Document>(std::move(*w.doc)));
        else core.cache.Erase(w.path);
    }
    return {};
}

Snapshot MakeSnapshot(const DocPath& path, StoredDoc doc) {
    return Snapshot{path.full, path.id, std::move(doc.data), doc.version};
}

// Buffers writes and remembers the version of every document read, for the check at commit.
class SqliteTransaction final : public Transaction {
public:
    explicit SqliteTransaction(SqliteStore::Core& core) : core_(core) {}

    Result<Snapshot> Get(const std::string& path) override {
        using R = Result<Snapshot>;
        // Buffered writes are not visible to ReadDoc, so a read after a write would show the old
        // document. Refusing it keeps that from going unnoticed.
        if (!writes_.empty()) return R::Fail(Invalid("a transaction reads before it writes"));
        auto parsed = ParseDocumentPath(path);
        if (!parsed.ok()) return R::Fail(parsed.outcome());
        auto lease = Lease::Take(core_);
        if (!lease.ok()) return R::Fail(lease.outcome());
        auto doc = ReadDoc(*lease.value, parsed.value, &core_.cache, true);
        if (!doc.ok()) return R::Fail(doc.outcome());
        // Only the first version of a path is kept for the check at commit. Each read takes its
        // own lease and there is no common snapshot, so a second read may see a newer version; the
        // attempt is then marked as conflicted and RunTransaction does not try to commit it.
        auto seen = std::find_if(reads_.begin(), reads_.end(), [&](const auto& r) { return r.first.full == path; });
        if (seen == reads_.end()) reads_.emplace_back(parsed.value, doc.value.version);
        else if (seen->second != doc.value.version) conflicted_ = true;
        return {Status::Ok, {}, MakeSnapshot(parsed.value, std::move(doc.value))};
    }
    void Set(std::string path, Document data) override {
        writes_.push_back({WriteKind::Set, std::move(path), std::move(data)});
    }
    void Merge(std::string path, Document data) override {
        writes_.push_back({WriteKind::Merge, std::move(path), std::move(data)});
    }
    void Update(std::string path, Document fields) override {
        writes_.push_back({WriteKind::Update, std::move(path), std::move(fields)});
    }
    void Delete(std::string path) override { writes_.push_back({WriteKind::Delete, std::move(path), {}}); }

    const ReadSet& reads() const { return reads_; }
    const std::vector<Write>& writes() const { return writes_; }
    bool conflicted() const { return conflicted_; }

private:
    SqliteStore::Core& core_;
    ReadSet reads_;
    std::vector<Write> writes_;
    bool conflicted_ = false;
};

// All writes are prepared before any is stored, so one invalid write refuses the batch before a
// transaction begins.
Result<std::vector<PreparedWrite>> PrepareAll(const std::vector<Write>& writes) {
    using R = Result<std::vector<PreparedWrite>>;
    std::vector<PreparedWrite> out;
    out.reserve(writes.size());
    for (const Write& w : writes) {
        auto p = PrepareWrite(w);
        if (!p.ok()) return R::Fail(p.outcome());
        out.push_back(std::move(p.value));
    }
    return {Status::Ok, {}, std::move(out)};
}

}  // namespace

// --- shared internals ---

std::optional<Outcome> SqliteStore::Core::TakeFailure(
    const std::vector<std::pair<unsigned, std::string_view>>& requests) {
    std::lock_guard lock(rules_mutex);
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        for (const auto& [op, path] : requests) {
            if (!(it->ops & op)) continue;
            // This is a plain text prefix, not a path segment: a rule for "users/1" also matches
            // "users/10". An empty prefix matches any path.
            if (!it->path_prefix.empty() && path.substr(0, it->path_prefix.size()) != it->path_prefix) continue;
            Outcome o{it->status, it->message};
            // A rule with count 3 fails three requests and is then removed. The outcome is copied
            // out first because erasing the rule destroys its message. One call uses up one count
            // at most, however many requests it carries.
            if (--it->count <= 0) rules.erase(it);
            return o;
        }
    }
    return std::nullopt;
}

Result<Lease> Lease::Take(SqliteStore::Core& core) {
    Lease lease;
    lease.core_ = &core;
    {
        // The mutex covers only the pool itself; opening a new connection happens outside it, so a
        // slow open does not hold up threads returning theirs. The pool grows to the largest
        // number of leases held at once.
        std::lock_guard lock(core.pool_mutex);
        if (!core.pool.empty()) {
            lease.db_ = std::move(core.pool.back());
            core.pool.pop_back();
        }
    }
    if (!lease.db_) {
        auto db = SqliteDb::Open(core.ConnectionSettings());
        if (!db.ok()) return Result<Lease>::Fail(db.outcome());
        lease.db_ = std::move(db.value);
    }
    return {Status::Ok, {}, std::move(lease)};
}

// Swapping leaves this lease's former connection in `other`, whose destructor gives it back to the
// pool.
Lease& Lease::operator=(Lease&& other) noexcept {
    std::swap(core_, other.core_);
    std::swap(db_, other.db_);
    return *this;
}

Lease::~Lease() {
    if (!core_ || !db_) return;
    // An early return may have left a transaction open. It must end before the connection goes
    // back, or the next taker would start inside it and hold its locks.
    db_->RollbackIfOpen();
    std::lock_guard lock(core_->pool_mutex);
    core_->pool.push_back(std::move(db_));
}

Result<StoredDoc> ReadDoc(SqliteDb& db, const DocPath& path, DocCache* cache, bool remember) {
    using R = Result<StoredDoc>;
    auto st = db.Prepare(kReadDoc);
    if (!st.ok()) return R::Fail(st.outcome());
    StatementScope q(*st.value);
    q->BindText(1, path.collection);
    q->BindText(2, path.id);
    int rc = q->Step();
    if (rc == SQLITE_DONE) return {Status::Ok, {}, {}};
    if (rc != SQLITE_ROW) return R::Fail(db.Fail(rc, "read " + path.full));
    std::int64_t version = q->ColumnInt(0);
    // The version comes from the row just read, so a cached document is used only while it matches
    // the file. A commit by another process therefore needs no message to this cache: the version
    // differs and the body is decoded afresh.
    if (cache)
        if (auto hit = cache->Find(path.full, version)) return {Status::Ok, {}, StoredDoc{std::move(hit), version}};
    std::string_view body = q->ColumnText(1);
    auto doc = DecodeDocument(body);
    // The failure names the document and keeps the decoder's status, which WriteDocs looks at to
    // let a set or delete replace a document that gives DataLoss.
    if (!doc.ok()) return R::Fail({doc.status, doc.message + ": " + path.full});
    SharedDocument shared(std::move(doc.value));
    if (cache && remember) cache->Put(path.full, version, shared.shared());
    return {Status::Ok, {}, StoredDoc{std::move(shared), version}};
}

SharedDocument DocCache::Find(const std::string& path, std::int64_t version) {
    std::lock_guard lock(mutex_);
    auto it = index_.find(path);
    if (it == index_.end() || it->second.version != version) return {};
    Touch(it->second);
    return SharedDocument(it->second.doc);
}

void DocCache::Touch(Slot& slot) {
    ++tick_;
    // An entry moves to the front only when its last move is more than half the entry count in
    // ticks ago. With 100 entries, one moved at tick 200 stays put through tick 250 and moves at
    // 251. Recency is thus approximate, in exchange for fewer list changes on repeated hits.
    if (tick_ - slot.moved <= index_.size() / 2) return;
    order_.splice(order_.begin(), order_, slot.at);
    slot.moved = tick_;
}

namespace {

// About what a decoded value takes in memory: its own slot, a map node per field, and the
// heap storage of texts too long to sit inline.
std::size_t Footprint(const Value& v);

// Up to 15 characters are counted as stored inside the string object itself; a text of 16 counts
// as 17 bytes of heap, with its terminator.
std::size_t TextHeap(const std::string& s) { return s.size() > 15 ? s.size() + 1 : 0; }

std::size_t Footprint(const Map& map) {
    constexpr std::size_t kNode = 32 + sizeof(std::string) + sizeof(Value);
    std::size_t n = 0;
    // The node size already includes the value's own slot, and Footprint(v) counts it again, so it
    // is subtracted once.
    for (const auto& [k, v] : map) n += kNode + TextHeap(k) + Footprint(v) - sizeof(Value);
    return n;
}

std::size_t Footprint(const Value& v) {
    std::size_t n = sizeof(Value);
    if (const std::string* t = v.if_text()) n += TextHeap(*t);
    else if (const List* l = v.if_list())
        for (const Value& e : *l) n += Footprint(e);
    else if (const Map* m = v.if_map())
        n += Footprint(*m);
    return n;
}

}  // namespace

void DocCache::Put(const std::string& path, std::int64_t version, std::shared_ptr<const Document> doc) {
    // The entry's own bookkeeping (key, slot, list node, shared block) counts too.
    std::size_t bytes = Footprint(*doc) + sizeof(Document) + 2 * path.size() + 160;
    std::lock_guard lock(mutex_);
    // The old entry goes first, even when the new one proves too large to keep, so its bytes leave
    // the total and no outdated version takes up room.
    if (auto it = index_.find(path); it != index_.end()) {
        bytes_ -= it->second.bytes;
        order_.erase(it->second.at);
        index_.erase(it);
    }
    if (bytes > kMaxEntryBytes) return;
    // The slot goes in with an empty list position, filled in two lines below, because the list
    // stores a pointer to the map's own key and that key must exist first.
    auto [it, added] = index_.try_emplace(path, Slot{version, std::move(doc), bytes, ++tick_, {}});
    order_.push_front(&it->first);  // node keys stay put while their entry lives
    it->second.at = order_.begin();
    bytes_ += bytes;
    // Eviction starts at the back, with the entries that have gone longest without a move. The
    // list position is dropped before the map entry, since it points to that entry's key.
    while (bytes_ > kBudgetBytes && !order_.empty()) {
        auto last = index_.find(*order_.back());
        order_.pop_back();
        bytes_ -= last->second.bytes;
        index_.erase(last);
    }
}

void DocCache::Erase(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = index_.find(path);
    if (it == index_.end()) return;
    bytes_ -= it->second.bytes;
    order_.erase(it->second.at);
    index_.erase(it);
}

Result<std::int64_t> LastSequence(SqliteDb& db) { return db.QueryInt("SELECT coalesce(max(seq), 0) FROM changes"); }

// Runs inside the caller's transaction. The order matters: expired watchers go first, then the
// paths they listened to, then the changes that no remaining watcher still has to read. With
// cursors at 40 and 55 and a newest change of 60, rows up to 40 go; with no cursors, only row 60
// stays.
Outcome TrimChangeLog(SqliteDb& db, const SqliteOptions& options) {
    std::int64_t expired = WallMillis() - std::chrono::duration_cast<std::chrono::milliseconds>(options.watcher_expiry).count();
    if (auto o = db.Run("DELETE FROM listener_cursors WHERE heartbeat < ?1", "expire watchers", expired); !o.ok())
        return o;
    if (auto o = db.Exec("DELETE FROM listened WHERE watcher NOT IN (SELECT watcher FROM listener_cursors)"); !o.ok())
        return o;
    // The newest row always stays: new sequences are the highest one plus one, so they keep
    // rising after a trim without a counter row written by every commit.
    return db.Exec(
        "DELETE FROM changes WHERE seq <= (SELECT coalesce(min(seq), 9223372036854775807) FROM listener_cursors) "
        "AND seq < (SELECT max(seq) FROM changes)");
}

std::int64_t WallMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// --- the store ---

namespace {

// The store holds account data, so its file is readable and writable by its owner only.
// SQLite gives the -wal and -shm files the main file's permissions, so they follow.
void CreateForOwner(const std::filesystem::path& file) {
    // O_EXCL makes this act only when the file does not exist yet, so an existing store is neither
    // opened nor changed here.
    int fd = engine::OpenPrivateFile(file, O_RDWR | O_CREAT | O_EXCL);
    if (fd >= 0) ::close(fd);
    // Otherwise it exists already or cannot be made: SQLite's own open reports the latter.
}

// A file left wider by an older build is narrowed once it is known to be a sound store.
Outcome NarrowToOwner(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string name = file.string() + suffix;
        struct stat st {};
        // Files that are absent, not regular or already closed to group and others are left alone,
        // so a file whose permissions are already narrow is not touched.
        if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & 077)) continue;
        // Masking keeps the owner's bits and drops the rest: 0644 becomes 0600.
        if (::chmod(name.c_str(), st.st_mode & 0700) != 0)
            return {Status::IoError, "cannot restrict the permissions of " + name + ": " + std::strerror(errno)};
    }
    return {};
}

}  // namespace

std::filesystem::path SqliteStore::DefaultFile() { return engine::Paths::DataDir() / "docdb.sqlite"; }

Result<std::unique_ptr<SqliteStore>> SqliteStore::Open(SqliteOptions options) {
    using R = Result<std::unique_ptr<SqliteStore>>;
    if (options.file.empty()) return R::Fail(Invalid("no store file given"));
    auto core = std::make_shared<Core>();
    core->options = std::move(options);
    {
        std::random_device rd;
        char id[64];
        // The random part keeps ids apart when one process opens several stores or a process
        // number is used again. The id names both the watcher's cursor row and the open marker.
        std::snprintf(id, sizeof id, "pid%d-%08x%08x", static_cast<int>(getpid()), rd(), rd());
        core->watcher_id = id;
    }
    // Must come before anything lets SQLite create the file, which would then get the process's
    // default permissions.
    CreateForOwner(core->options.file);
    // Placed before the first connection opens, so a crash from here on leaves a marker behind and
    // the next open knows that a check is owed. If a later step fails, the Core's end removes the
    // marker again.
    auto marker = OpenMarker::Place(core->options.file, core->watcher_id);
    if (!marker.ok()) return R::Fail(marker.outcome());
    core->marker = std::move(marker.value);
    core->checkpointer = std::make_unique<WalCheckpointer>(core->ConnectionSettings());
    auto first = SqliteDb::Open(core->ConnectionSettings());
    if (!first.ok()) return R::Fail(first.outcome());
    SqliteDb& db = *first.value;

    // Before anything may write (even the switch to WAL rewrites the header): a file whose
    // header, schema or tables' first pages are damaged is refused whole and left exactly as
    // found, for recovery, rather than written on until players meet the damage as lost
    // documents. An older schema is rewritten whole below, which reads every page anyway.
    auto found = db.QueryInt("PRAGMA user_version");
    if (!found.ok()) return R::Fail(found.outcome());
    // A new file reads as version 0 and has no tables yet, and version 1 lacks some of what the
    // probes name, so only the current version can be probed.
    if (found.value == kSchemaVersion)
        if (auto o = ProbeTables(db, core->options.file); !o.ok()) return R::Fail(o);
    if (auto o = NarrowToOwner(core->options.file); !o.ok()) return R::Fail(o);

    // Switching to WAL needs a moment alone with the file; another process opening it at the
    // same time makes it busy, so retry within the busy timeout.
    auto deadline = std::chrono::steady_clock::now() + core->options.busy_timeout;
    while (true) {
        auto st = db.Prepare("PRAGMA journal_mode=WAL");
        if (!st.ok()) return R::Fail(st.outcome());
        StatementScope q(*st.value);
        int rc = q->Step();
        if (rc == SQLITE_ROW) {
            // SQLite answers with the mode now in effect instead of an error when it cannot
            // switch, so the text has to be compared.
            if (q->ColumnText(0) != "wal")
                return R::Fail({Status::IoError, "the store file cannot use write-ahead logging"});
            break;
        }
        auto o = db.Fail(rc, "open store");
        // Only Unavailable is worth another try. The deadline is looked at after a failed attempt,
        // so even a zero timeout makes one attempt.
        if (o.status != Status::Unavailable || std::chrono::steady_clock::now() > deadline) return R::Fail(o);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    if (auto o = db.Begin(); !o.ok()) return R::Fail(o);
    // Read again inside the write transaction, because another process may have created or
    // upgraded the schema since the first read. Of two processes that open an old file together,
    // the second then finds version 2 and skips both scripts.
    auto version = db.QueryInt("PRAGMA user_version");
    if (!version.ok()) {
        db.RollbackIfOpen();
        return R::Fail(version.outcome());
    }
    if (version.value > kSchemaVersion) {
        db.RollbackIfOpen();
        return R::Fail({Status::IoError, "the store file was written by a newer version"});
    }
    if (version.value == 1) {
        if (auto o = db.Exec(kFromVersion1); !o.ok()) {
            db.RollbackIfOpen();
            return R::Fail(o);
        }
    }
    // A version 1 file runs this script as well, after its own: it puts back the dropped
    // index_entries table and its index, and sets user_version to 2. Tables that already exist are
    // left as they are.
    if (version.value < kSchemaVersion) {
        if (auto o = db.Exec(kSchema); !o.ok()) {
            db.RollbackIfOpen();
            return R::Fail(o);
        }
    }
    // Each open trims once, so a store that never reaches 64 commits in one run still sheds old
    // changes and expired watchers.
    if (auto o = TrimChangeLog(db, core->options); !o.ok()) {
        db.RollbackIfOpen();
        return R::Fail(o);
    }
    if (auto o = db.Commit(); !o.ok()) return R::Fail(o);
    {
        std::lock_guard lock(core->pool_mutex);
        core->pool.push_back(std::move(first.value));
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(std::move(core)));
    // Started only once the store exists, since its destructor is what waits for the check to end.
    if (store->core_->marker->unclean()) store->StartFileCheck();
    return {Status::Ok, {}, std::move(store)};
}

void SqliteStore::StartFileCheck() {
    // Held apart from the Core, so that the job can let go of the Core and still have a mutex and
    // condition to signal through.
    auto check = core_->file_check;
    {
        // Set before the job is handed over; otherwise a store destroyed right away would see no
        // check running and not wait for it.
        std::lock_guard lock(check->mutex);
        check->running = true;
    }
    engine::DebugLog::Info("docdb: the store file was not closed cleanly; its pages are checked meanwhile");
    engine::WorkerPool::Run([core = core_, check]() mutable {
        Outcome o;
        // The check opens a connection of its own instead of taking a pooled one, so the long read
        // and its progress handler do not touch those that serve requests.
        auto opened = SqliteDb::Open(core->ConnectionSettings());
        if (!opened.ok()) o = opened.outcome();
        else o = CheckAllPages(*opened.value, core->options.file, core->closing);
        opened.value.reset();
        if (o.ok()) {
            // Markers left behind go only after a full pass. If the check finds damage, is
            // interrupted or cannot run, they stay, and the next open starts another one.
            core->marker->Settle();
            engine::DebugLog::Info("docdb: the store file passed its check");
        } else if (o.status == Status::DataLoss) {
            core->damage.Found(o.message);
        } else if (!core->closing.load()) {
            engine::DebugLog::Warning("docdb: the store file's check did not run; it is owed at the next open: " +
                                      o.message);
        }
        // The store's close waits for this signal; the core goes first, so that the store's
        // connections have all closed when the close returns.
        core.reset();
        std::lock_guard lock(check->mutex);
        check->running = false;
        check->outcome = std::move(o);
        check->ended.notify_all();
    });
}

Outcome SqliteStore::AwaitFileCheck() {
    auto& check = *core_->file_check;
    std::unique_lock lock(check.mutex);
    check.ended.wait(lock, [&] { return !check.running; });
    // Only damage is passed on. A check that was interrupted or could not run says nothing about
    // the file, so it comes back as Ok, as does a store that owed no check.
    return check.outcome.status == Status::DataLoss ? check.outcome : Outcome{};
}

SqliteStore::SqliteStore(std::shared_ptr<Core> core)
    : core_(std::move(core)), watcher_(std::make_unique<Watcher>(core_)), jobs_(std::make_unique<engine::WorkerPool::Queue>()) {}

SqliteStore::~SqliteStore() {
    // Set before the wait, because CheckAllPages polls this flag; without it, closing would take
    // as long as the rest of the check.
    core_->closing = true;
    {
        auto& check = *core_->file_check;
        std::unique_lock lock(check.mutex);
        check.ended.wait(lock, [&] { return !check.running; });
    }
    // The queue goes before the watcher, because a dispatched job may call Commit, which notifies
    // the watcher.
    jobs_.reset();
    watcher_.reset();
}

void SqliteStore::Dispatch(std::function<void()> job) { jobs_->Push(std::move(job)); }

void SqliteStore::InjectFailure(FailureRule rule) {
    std::lock_guard lock(core_->rules_mutex);
    core_->rules.push_back(std::move(rule));
}

void SqliteStore::ClearInjectedFailures() {
    std::lock_guard lock(core_->rules_mutex);
    core_->rules.clear();
}

Result<Snapshot> SqliteStore::Get(const std::string& path) {
    using R = Result<Snapshot>;
    auto parsed = ParseDocumentPath(path);
    if (!parsed.ok()) return R::Fail(parsed.outcome());
    // Asked only after the path has parsed, so a malformed path does not use up an injected
    // failure.
    if (auto failure = core_->TakeFailure({{kOpGet, path}})) return R::Fail(*failure);
    auto lease = Lease::Take(*core_);
    if (!lease.ok()) return R::Fail(lease.outcome());
    auto doc = ReadDoc(*lease.value, parsed.value, &core_->cache, true);
    if (!doc.ok()) return R::Fail(doc.outcome());
    return {Status::Ok, {}, MakeSnapshot(parsed.value, std::move(doc.value))};
}

Result<std::vector<Snapshot>> SqliteStore::RunQuery(const Query& query) {
    using R = Result<std::vector<Snapshot>>;
    auto coll = ParseCollectionPath(query.collection);
    if (!coll.ok()) return R::Fail(coll.outcome());
    std::string eq_field, order_field;
    if (query.where_equal) {
        auto fp = ParseFieldPath(query.where_equal->first);
        if (!fp.ok()) return R::Fail(fp.outcome());
        // The parsed path is turned back into text, so the index is looked up under the parser's
        // own form and not the caller's spelling.
        eq_field = fp.value.ToString();
        const Value& v = query.where_equal->second;
        if (!IsIndexable(v)) return R::Fail(Invalid("a filter value must be null, bool, number, timestamp or text"));
        if (auto o = CheckStoredValue(v, 0); !o.ok()) return R::Fail(o);
    }
    if (query.order_by) {
        auto fp = ParseFieldPath(*query.order_by);
        if (!fp.ok()) return R::Fail(fp.outcome());
        order_field = fp.value.ToString();
    }
    if (query.start_after) {
        if (!query.order_by) return R::Fail(Invalid("start-after needs an ordering"));
        if (!IsIndexable(*query.start_after))
            return R::Fail(Invalid("a cursor value must be null, bool, number, timestamp or text"));
        if (auto o = CheckStoredValue(*query.start_after, 0); !o.ok()) return R::Fail(o);
    }
    if (auto failure = core_->TakeFailure({{kOpQuery, query.collection}})) return R::Fail(*failure);

    // SQLite takes a negative LIMIT as none, so -1 stands for an absent limit, while a limit of 0
    // gives an empty result.
    std::int64_t limit = -1;
    if (query.limit)
        limit = static_cast<std::int64_t>(std::min<std::size_t>(*query.limit, std::numeric_limits<std::int64_t>::max()));

    auto lease = Lease::Take(*core_);
    if (!lease.ok()) return R::Fail(lease.outcome());
    SqliteDb& db = *lease.value;
    Statement* st = nullptr;
    // Without a filter or an ordering no index is needed: the unique key on (coll, name) already
    // gives the collection in name order.
    if (eq_field.empty() && order_field.empty()) {
        auto p = db.Prepare(kScan);
        if (!p.ok()) return R::Fail(p.outcome());
        st = p.value;
        st->Reset();
        BindAll(*st, coll.value, limit);
    } else {
        // The first query of a new shape pays for filling its index, which reads the whole
        // collection under the write lock; later ones get the remembered id.
        auto idx = EnsureIndex(*core_, db, coll.value, eq_field, order_field);
        if (!idx.ok()) return R::Fail(idx.outcome());
        auto p = PrepareIndexedQuery(db, idx.value, query, limit);
        if (!p.ok()) return R::Fail(p.outcome());
        st = p.value;
    }

    StatementScope q(*st);
    std::vector<Snapshot> out;
    // The reservation is capped at 1000 rows, so a huge limit on a small collection does not claim
    // memory up front.
    if (limit > 0) out.reserve(static_cast<std::size_t>(std::min<std::int64_t>(limit, 1000)));
    int rc;
    while ((rc = q->Step()) == SQLITE_ROW) {
        Snapshot s;
        // Copied, because the text SQLite returns is valid only until the next step.
        s.id = std::string(q->ColumnText(0));
        s.path.reserve(coll.value.size() + 1 + s.id.size());
        s.path.append(coll.value).append(1, '/').append(s.id);
        s.version = q->ColumnInt(2);
        if (auto hit = core_->cache.Find(s.path, s.version)) {
            s.data = std::move(hit);
        } else {
            std::string_view body = q->ColumnText(1);
            auto doc = DecodeDocument(body);
            // One body that does not decode fails the whole query and names the document, so the
            // caller does not mistake a shorter list for the full one.
            if (!doc.ok()) return R::Fail({doc.status, doc.message + ": " + s.path});
            s.data = SharedDocument(std::move(doc.value));
            // Kept like a point read's: a leaderboard asked again costs no decoding.
            core_->cache.Put(s.path, s.version, s.data.shared());
        }
        out.push_back(std::move(s));
    }
    if (rc != SQLITE_DONE) return R::Fail(db.Fail(rc, "query " + coll.value));
    return {Status::Ok, {}, std::move(out)};
}

Outcome SqliteStore::Commit(const std::vector<Write>& writes) {
    if (writes.empty()) return {};
    auto prepared = PrepareAll(writes);
    if (!prepared.ok()) return prepared.outcome();
    std::vector<std::pair<unsigned, std::string_view>> requests;
    for (const Write& w : writes) requests.emplace_back(OpOfWrite(w.kind), w.path);
    // One matching rule fails the whole batch before anything is written, as a real failure would.
    // Asking after PrepareAll means an invalid batch leaves the rules untouched.
    if (auto failure = core_->TakeFailure(requests)) return *failure;
    auto o = WriteDocs(*core_, prepared.value, nullptr);
    // Woken only after a successful commit; before it, the watcher would find nothing new in the
    // log.
    if (o.ok()) watcher_->NotifyCommit();
    return o;
}

Outcome SqliteStore::RunTransaction(const TransactionBody& body, TransactionOptions options) {
    // Zero or a negative number still gives one attempt.
    int attempts = std::max(1, options.max_attempts);
    Outcome last;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // Each attempt starts with empty read and write sets and runs the body again, so a body
        // with effects outside the transaction repeats them.
        SqliteTransaction txn(*core_);
        Outcome o = body(txn);
        if (!o.ok()) return o;
        if (txn.writes().empty()) return {};
        if (!txn.conflicted()) {
            auto prepared = PrepareAll(txn.writes());
            if (!prepared.ok()) return prepared.outcome();
            std::vector<std::pair<unsigned, std::string_view>> requests;
            for (const Write& w : txn.writes()) requests.emplace_back(kOpTransaction, w.path);
            if (auto failure = core_->TakeFailure(requests)) return *failure;
            last = WriteDocs(*core_, prepared.value, &txn.reads());
            if (last.ok()) {
                watcher_->NotifyCommit();
                return last;
            }
            // Contention means a read document changed, and Unavailable may pass, so both are
            // tried again. Other errors, such as a document that is too large, return at once.
            if (last.status != Status::Contention && last.status != Status::Unavailable) return last;
        }
        // There is no wait after the last attempt, since nothing follows it but the failure.
        if (attempt < attempts) RetryBackoff(attempt);
    }
    return {Status::Contention, "transaction gave up after " + std::to_string(attempts) +
                                    " attempts: the documents it read kept changing (" + last.message + ")"};
}

ListenerHandle SqliteStore::Listen(const std::string& path, SnapshotCallback on_snapshot, Delivery delivery) {
    auto parsed = ParseDocumentPath(path);
    std::optional<Outcome> failure;
    if (!parsed.ok()) failure = parsed.outcome();
    else failure = core_->TakeFailure({{kOpListen, path}});
    // A path that does not parse still reaches the watcher, with only its raw text filled in. The
    // error travels with it, so the caller gets a handle in either case.
    DocPath where = parsed.ok() ? parsed.value : DocPath{path, {}, {}};
    return watcher_->Listen(std::move(where), std::move(on_snapshot), delivery, std::move(failure));
}

}  // namespace docdb
