// The SQLite store's listener watcher: follows the change log and delivers every version.
#include "docdb/sqlite_watcher.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>

#include "docdb/value_codec.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"

namespace docdb {
namespace {

// Must stay well below watcher_expiry: with its default of 30 s, about thirty beats in a row have
// to be missed before the row is taken for dead.
constexpr auto kHeartbeatEvery = std::chrono::seconds(1);
// How often registrations that met a busy file try again.
constexpr auto kRetryEvery = std::chrono::milliseconds(50);

// On conflict the lower sequence stays, so a new listener never moves the cursor past changes that
// earlier ones still have to read. With the row at 40 and a claim at 55 it stays 40, and a later
// heartbeat raises it.
constexpr const char* kClaimCursor =
    "INSERT INTO listener_cursors(watcher, seq, heartbeat) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(watcher) DO UPDATE SET seq=min(seq, excluded.seq), heartbeat=excluded.heartbeat";
// Sets the cursor outright, and matches no row once this watcher's row was dropped, which is how
// Heartbeat learns of it.
constexpr const char* kBeat = "UPDATE listener_cursors SET seq=?2, heartbeat=?3 WHERE watcher=?1";
constexpr const char* kDropCursor = "DELETE FROM listener_cursors WHERE watcher=?1";
constexpr const char* kListen = "INSERT OR IGNORE INTO listened(path, watcher) VALUES(?1, ?2)";
constexpr const char* kUnlisten = "DELETE FROM listened WHERE path=?1 AND watcher=?2";
constexpr const char* kUnlistenAll = "DELETE FROM listened WHERE watcher=?1";
// The range excludes ?2 and includes ?3: after 40 and up to 43 it yields 41, 42 and 43.
constexpr const char* kChangesOf =
    "SELECT seq, state, body FROM changes WHERE seq>?2 AND seq<=?3 AND path=?1 ORDER BY seq";

}  // namespace

// Shared by the listener's handle, the watcher thread and jobs queued for the main thread, so it
// lives until the last of them lets go. The plain fields are filled before the entry is queued;
// afterwards other threads touch only the atomics.
struct SqliteStore::Watcher::Entry {
    DocPath path;
    SnapshotCallback callback;
    Delivery delivery = Delivery::MainThread;
    std::optional<Outcome> failure;
    std::atomic<bool> active{true};  // cleared by Remove
    std::atomic<bool> ended{false};  // the store ended it with an error
    // Watcher thread only: the last sequence this listener has been brought up to, and the
    // version it last received.
    std::int64_t after_seq = 0;
    // Differs from after_seq, which also moves on when other documents change: a document last
    // written at 12 in a log read up to 40 has last_version 12 and after_seq 40.
    std::int64_t last_version = -1;
    bool waited = false;  // its registration has waited for the file
};

// The mailbox between callers and the watcher thread; the mutex guards all three fields below. It
// is an object of its own so that a handle can outlive the watcher and simply find it gone.
struct SqliteStore::Watcher::Shared {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::vector<std::shared_ptr<Entry>> pending;
    bool commit = false;
    bool removed = false;
};

namespace {

class Control final : public ListenerControl {
public:
    Control(std::shared_ptr<SqliteStore::Watcher::Entry> entry, std::weak_ptr<SqliteStore::Watcher::Shared> shared)
        : entry_(std::move(entry)), shared_(std::move(shared)) {}

    // Clears the flag first, so the woken thread sees it. It does not wait for a callback that is
    // already running on the watcher thread.
    void Remove() override {
        entry_->active = false;
        if (auto shared = shared_.lock()) {
            {
                std::lock_guard lock(shared->mutex);
                shared->removed = true;
            }
            shared->wake.notify_all();
        }
    }
    bool IsActive() const override { return entry_->active && !entry_->ended; }

private:
    std::shared_ptr<SqliteStore::Watcher::Entry> entry_;
    std::weak_ptr<SqliteStore::Watcher::Shared> shared_;
};

}  // namespace

// The thread starts inside the initializer list, and members are built in declaration order, so
// thread_ has to be declared after everything Run uses.
SqliteStore::Watcher::Watcher(std::shared_ptr<Core> core)
    : core_(std::move(core)), shared_(std::make_shared<Shared>()),
      thread_([this](std::stop_token stop) { Run(stop); }) {}

SqliteStore::Watcher::~Watcher() {
    thread_.request_stop();
    shared_->wake.notify_all();
}

// Does no file work, so the caller never waits for the database here. A failure the caller already
// knows travels with the entry and reaches the callback from the watcher thread, like any other
// result.
ListenerHandle SqliteStore::Watcher::Listen(DocPath path, SnapshotCallback on_snapshot, Delivery delivery,
                                            std::optional<Outcome> failure) {
    auto entry = std::make_shared<Entry>();
    entry->path = std::move(path);
    entry->callback = std::move(on_snapshot);
    entry->delivery = delivery;
    entry->failure = std::move(failure);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pending.push_back(entry);
    }
    shared_->wake.notify_all();
    return ListenerHandle(std::make_shared<Control>(entry, shared_));
}

void SqliteStore::Watcher::NotifyCommit() {
    if (live_.load() == 0) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->commit = true;
    }
    shared_->wake.notify_all();
}

bool SqliteStore::Watcher::EnsureOpen() {
    if (db_) return true;
    if (broken_) return false;
    auto opened = SqliteDb::Open(core_->ConnectionSettings());
    if (opened.ok()) {
        db_ = std::move(opened.value);
        return true;
    }
    Outcome why{Status::Unavailable, "listener connection failed: " + opened.message};
    // A busy file passes; any other refusal would meet every later attempt too.
    if (opened.status != Status::Unavailable) broken_ = why;
    return false;
}

// entries_, waiting_ and db_ belong to this thread and are used without a lock; other threads
// reach it only through Shared and the entries' atomic flags.
void SqliteStore::Watcher::Run(std::stop_token stop) {
    EnsureOpen();
    while (true) {
        std::vector<std::shared_ptr<Entry>> fresh;
        bool commit = false;
        {
            std::unique_lock lock(shared_->mutex);
            auto ready = [&] { return !shared_->pending.empty() || shared_->commit || shared_->removed; };
            // Live listeners need the short poll, since other processes cannot notify this one.
            // With only waiting registrations the retry interval is enough, and with neither the
            // thread sleeps until notified.
            if (!entries_.empty()) shared_->wake.wait_for(lock, stop, core_->options.listener_poll, ready);
            else if (!waiting_.empty()) shared_->wake.wait_for(lock, stop, kRetryEvery, ready);
            else shared_->wake.wait(lock, stop, ready);
            if (stop.stop_requested()) break;
            // Taken out under the lock and registered after it, so Listen and NotifyCommit never
            // wait for file access.
            fresh.swap(shared_->pending);
            commit = std::exchange(shared_->commit, false);
            shared_->removed = false;
        }
        std::vector<std::string> dropped;
        for (const auto& e : entries_)
            if (!e->active || e->ended) dropped.push_back(e->path.full);
        std::erase_if(entries_, [](const auto& e) { return !e->active || e->ended; });
        // Keeps a path listened while another entry still uses it: of two listeners on one
        // document, removing the first leaves the row in place.
        std::erase_if(dropped, [&](const std::string& path) {
            return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->path.full == path; });
        });
        // Has to come before the registrations below. A fresh listener on the same path inserts
        // the row again; in the opposite order this delete would take that row away and its
        // versions would no longer be kept.
        if (!dropped.empty()) Unlisten(dropped);
        std::erase_if(waiting_, [](const auto& e) { return !e->active; });
        if (!waiting_.empty() && std::chrono::steady_clock::now() >= retry_at_) {
            std::vector<std::shared_ptr<Entry>> again;
            // Register may put an entry back into waiting_ through Wait, so the loop must walk a
            // separate list.
            again.swap(waiting_);
            for (const auto& e : again) Register(e);
            if (!waiting_.empty()) retry_at_ = std::chrono::steady_clock::now() + kRetryEvery;
        }
        for (const auto& e : fresh) Register(e);
        live_ = static_cast<int>(entries_.size());
        // A row without listeners would hold back trimming of the log. The continue also guards
        // the code below, which needs an open db_ and at least one entry.
        if (entries_.empty()) {
            if (has_row_) DropRow();
            continue;
        }
        auto version = db_->QueryInt("PRAGMA data_version");
        if (version.ok() && (commit || version.value != data_version_)) {
            // Noted before the read: a commit landing in between is read now and costs one empty
            // pass later, while noting it afterwards could miss that commit.
            data_version_ = version.value;
            ReadChanges();
        }
        if (std::chrono::steady_clock::now() - last_heartbeat_ >= kHeartbeatEvery) Heartbeat();
    }
    if (has_row_) DropRow();
}

// Claims the cursor, marks the path and reads the document in one transaction, so no version falls
// between the first snapshot and the change log. With the log at 40 and the document at version
// 33, the listener gets 33 now and then changes from 41 on.
void SqliteStore::Watcher::Register(const std::shared_ptr<Entry>& e) {
    if (!e->active) return;
    if (e->failure) return End(e, *e->failure);
    if (!EnsureOpen()) {
        if (broken_) return End(e, *broken_);
        return Wait(e, {Status::Unavailable, "listen " + e->path.full + ": the store file is busy"});
    }
    SqliteDb& db = *db_;
    // A busy file (another process's long write) passes; other failures are for good.
    auto fail = [&](Outcome o) {
        db.RollbackIfOpen();
        if (o.status == Status::Unavailable) Wait(e, o);
        else End(e, std::move(o));
    };
    if (auto o = db.Begin(); !o.ok()) return fail(o);
    auto last = LastSequence(db);
    if (!last.ok()) return fail(last.outcome());
    if (auto o = db.Run(kClaimCursor, "claim listener cursor", core_->watcher_id, last.value, WallMillis()); !o.ok())
        return fail(o);
    if (auto o = db.Run(kListen, "update listened paths", e->path.full, core_->watcher_id); !o.ok()) return fail(o);
    auto doc = ReadDoc(db, e->path);
    if (!doc.ok()) return fail(doc.outcome());
    if (auto o = db.Commit(); !o.ok()) return fail(o);
    if (!has_row_) last_heartbeat_ = std::chrono::steady_clock::now();
    has_row_ = true;
    // The entry is updated only after the commit, so a failed attempt leaves it unchanged and it
    // can be registered again.
    e->after_seq = last.value;
    e->last_version = doc.value.version;
    entries_.push_back(e);
    Deliver(e, {Status::Ok, {}, Snapshot{e->path.full, e->path.id, std::move(doc.value.data), doc.value.version}});
}

// Collects the changes of all listened paths first and runs callbacks only after the read
// transaction has closed, so a slow callback does not hold it open.
void SqliteStore::Watcher::ReadChanges() {
    struct Change {
        std::int64_t seq;
        std::string path;
        std::optional<std::string> body;
    };
    SqliteDb& db = *db_;
    std::vector<Change> changes;
    std::int64_t last = 0;
    {
        // One short read transaction, so every path is read up to the same sequence.
        if (auto o = db.Exec("BEGIN"); !o.ok()) {
            engine::DebugLog::Warning("docdb: listener read failed: " + o.message);
            return;
        }
        auto seq = LastSequence(db);
        if (!seq.ok()) {
            db.RollbackIfOpen();
            engine::DebugLog::Warning("docdb: listener read failed: " + seq.message);
            return;
        }
        last = seq.value;
        std::map<std::string, std::int64_t> from;
        for (const auto& e : entries_) {
            // Listeners of one path share a query that starts at the lowest position. With
            // positions 40 and 45 it reads from 41, and the check during delivery skips 41 to 45
            // for the second listener.
            auto [it, fresh] = from.emplace(e->path.full, e->after_seq);
            if (!fresh) it->second = std::min(it->second, e->after_seq);
        }
        for (const auto& [path, after] : from) {
            if (after >= last) continue;
            auto st = db.Prepare(kChangesOf);
            if (!st.ok()) break;
            StatementScope q(*st.value);
            q->BindText(1, path);
            q->BindInt(2, after);
            q->BindInt(3, last);
            int rc;
            while ((rc = q->Step()) == SQLITE_ROW) {
                Change c{q->ColumnInt(0), path, std::nullopt};
                auto state = static_cast<ChangeState>(q->ColumnInt(1));
                if (state == ChangeState::NotKept) {
                    engine::DebugLog::Warning("docdb: a listened version was not kept: " + path);
                    continue;
                }
                if (state == ChangeState::Kept) c.body = std::string(q->ColumnText(2));
                changes.push_back(std::move(c));
            }
            if (rc != SQLITE_DONE) {
                // No after_seq has moved yet, so the next read starts from the same place.
                db.RollbackIfOpen();
                engine::DebugLog::Warning("docdb: listener read failed: " + db.Fail(rc, "read changes").message);
                return;
            }
        }
        db.RollbackIfOpen();
    }
    // Each query is ordered only within its path; sorting merges them, so A at 41 and 44 and B at
    // 42 arrive as 41, 42, 44.
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.seq < b.seq; });
    for (const Change& c : changes) {
        std::optional<Result<Snapshot>> snapshot;
        for (const auto& e : entries_) {
            // The flags are checked for each change, because a callback run earlier in this loop
            // may have removed a listener.
            if (e->path.full != c.path || c.seq <= e->after_seq || !e->active || e->ended) continue;
            // Decoded once, for the first listener that needs it, and reused for the others. A
            // body that fails to decode ends each of them with the same error.
            if (!snapshot) {
                Snapshot s{e->path.full, e->path.id, std::nullopt, c.seq};
                if (c.body) {
                    auto doc = DecodeDocument(*c.body);
                    if (!doc.ok()) {
                        snapshot = Result<Snapshot>::Fail({doc.status, doc.message + ": " + c.path});
                    } else {
                        s.data = std::move(doc.value);
                    }
                }
                if (!snapshot) snapshot = Result<Snapshot>{Status::Ok, {}, std::move(s)};
            }
            if (!snapshot->ok()) {
                End(e, snapshot->outcome());
                continue;
            }
            e->after_seq = c.seq;
            e->last_version = c.seq;
            Deliver(e, *snapshot);
        }
    }
    // Listeners of quiet documents move on too; otherwise one left at 12 would hold the cursor,
    // and with it the log, at 12.
    for (const auto& e : entries_) e->after_seq = std::max(e->after_seq, last);
}

void SqliteStore::Watcher::Heartbeat() {
    // Set before the attempt, so a busy file is tried again after a second and not on every poll.
    last_heartbeat_ = std::chrono::steady_clock::now();
    SqliteDb& db = *db_;
    std::int64_t cursor = entries_.front()->after_seq;
    for (const auto& e : entries_) cursor = std::min(cursor, e->after_seq);
    if (auto o = db.Begin(); !o.ok()) return;
    auto fail = [&](const Outcome& o) {
        db.RollbackIfOpen();
        engine::DebugLog::Warning("docdb: listener heartbeat failed: " + o.message);
    };
    if (auto o = db.Run(kBeat, "heartbeat", core_->watcher_id, cursor, WallMillis()); !o.ok()) return fail(o);
    // Our row expired (this process stalled past the expiry), so the log we still needed
    // may be gone: claim a new cursor and re-read every document.
    bool lost = db.Changes() == 0;
    std::int64_t last = 0;
    std::vector<StoredDoc> current;
    if (lost) {
        auto seq = LastSequence(db);
        if (!seq.ok()) return fail(seq.outcome());
        last = seq.value;
        if (auto o = db.Run(kClaimCursor, "claim listener cursor", core_->watcher_id, last, WallMillis()); !o.ok())
            return fail(o);
        for (const auto& e : entries_) {
            if (auto o = db.Run(kListen, "update listened paths", e->path.full, core_->watcher_id); !o.ok()) return fail(o);
            auto doc = ReadDoc(db, e->path);
            if (!doc.ok()) return fail(doc.outcome());
            // Filled in the order of entries_, so current[i] belongs to entries_[i] in the loop
            // after the commit.
            current.push_back(std::move(doc.value));
        }
    }
    if (auto o = TrimChangeLog(db, core_->options); !o.ok()) return fail(o);
    if (auto o = db.Commit(); !o.ok()) {
        engine::DebugLog::Warning("docdb: listener heartbeat failed: " + o.message);
        return;
    }
    if (!lost) return;
    engine::DebugLog::Warning("docdb: listener cursor expired; versions written meanwhile were skipped");
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& e = entries_[i];
        // Only a moved version is delivered, so a listener whose document stayed the same hears
        // nothing.
        if (current[i].version != e->last_version) {
            e->last_version = current[i].version;
            Deliver(e, {Status::Ok, {}, Snapshot{e->path.full, e->path.id, std::move(current[i].data), current[i].version}});
        }
        e->after_seq = last;
    }
}

void SqliteStore::Watcher::DropRow() {
    // Cleared even if the deletes fail, so they are not repeated; a row left behind goes once its
    // heartbeat expires.
    has_row_ = false;
    SqliteDb& db = *db_;
    if (auto o = db.Begin(); !o.ok()) return;
    if (!db.Run(kDropCursor, "drop listener cursor", core_->watcher_id).ok() ||
        !db.Run(kUnlistenAll, "update listened paths", core_->watcher_id).ok())
        return db.RollbackIfOpen();
    db.Commit();
}

void SqliteStore::Watcher::Unlisten(const std::vector<std::string>& paths) {
    SqliteDb& db = *db_;
    if (auto o = db.Begin(); !o.ok()) return;
    for (const std::string& path : paths)
        if (!db.Run(kUnlisten, "update listened paths", path, core_->watcher_id).ok()) return db.RollbackIfOpen();
    db.Commit();
}

// A StoreThread callback runs right here on the watcher thread, so while it runs, other deliveries
// and the heartbeat wait.
void SqliteStore::Watcher::Deliver(const std::shared_ptr<Entry>& e, const Result<Snapshot>& result) {
    if (!e->active || !e->callback) return;
    if (e->delivery == Delivery::StoreThread) {
        e->callback(result);
        return;
    }
    engine::MainThread::Post([e, result] {
        KV_MAIN_THREAD_ONLY("a main-thread listener's snapshot");
        // Checked again because the listener may be removed between posting and running. ended is
        // not checked, so the final error still gets through.
        if (e->active) e->callback(result);
    });
}

void SqliteStore::Watcher::Wait(const std::shared_ptr<Entry>& e, const Outcome& why) {
    // Logged once per listener, not on each retry.
    if (!e->waited) engine::DebugLog::Warning("docdb: listener waits for the store file: " + why.message);
    e->waited = true;
    waiting_.push_back(e);
}

// Only marks the entry, since callers may be looping over entries_; Run erases it on its next
// pass.
void SqliteStore::Watcher::End(const std::shared_ptr<Entry>& e, Outcome why) {
    e->ended = true;
    Deliver(e, Result<Snapshot>::Fail(std::move(why)));
}

}  // namespace docdb
