// The PostgreSQL store's listener watcher: follows the change log and delivers every version.
#include "docdb/postgres_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "docdb/value_codec.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"

namespace docdb {
namespace {

// Sets both how often the cursor row is refreshed and the longest gap between log reads while
// listeners exist. It must stay well below `watcher_expiry` (30 s by default), or a live watcher's
// row would expire between beats.
constexpr auto kHeartbeatEvery = std::chrono::seconds(1);

// The LEFT JOIN from a one-row source yields a row even when no listened path changed. With a
// cursor of 5 and a log ending at 9, that is a single row (9, null, ...), so cursors can still
// move to 9. Capping at `last.seq` ties the rows to the end position reported with them.
constexpr const char* kReadChanges =
    "WITH last AS (SELECT coalesce(max(seq), 0) AS seq FROM changes) "
    "SELECT last.seq, c.seq, c.path, c.state, c.body FROM last "
    "LEFT JOIN changes c ON c.seq > $2::BIGINT AND c.seq <= last.seq AND c.path = ANY($1::TEXT[]) ORDER BY c.seq";

std::int64_t ExpiryMillis(const PostgresOptions& o) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(o.watcher_expiry).count();
}

}  // namespace

// One listener. The watcher's lists, the caller's handle and callbacks queued for the main thread
// share it, so it lives until the last of them lets go.
struct PostgresStore::Watcher::Entry {
    DocPath path;
    SnapshotCallback callback;
    Delivery delivery = Delivery::MainThread;
    std::optional<Outcome> failure;
    std::optional<std::int64_t> after;  // resumed: the version it has seen
    std::atomic<bool> active{true};  // cleared by Remove
    std::atomic<bool> ended{false};  // the store ended it with an error
    // Watcher thread only: the log position this listener has been brought up to, and the
    // version it last received.
    std::int64_t after_seq = 0;
    // Compared with the document's current version after a cursor expiry, to tell whether there is
    // anything to deliver. A missing document counts as version 0.
    std::int64_t last_version = -1;
    bool waited = false;  // its registration has waited for the database
};

// What other threads may touch: `mutex` guards `pending` and `removed`, and the watcher thread
// takes both over at the start of a pass. The rest of the watcher's state belongs to its own
// thread and needs no lock.
struct PostgresStore::Watcher::Shared {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> pending;
    bool removed = false;
    int wake_fd = -1;

    // Adds one to the eventfd counter, which ends the watcher's poll(). The result can be ignored:
    // a write refused because the counter is full means the descriptor is already readable.
    void Wake() {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = write(wake_fd, &one, sizeof one);
    }
};

namespace {

// Holds `Shared` weakly, so a handle that outlives the store can still be removed: the lock()
// fails and only the flag changes.
class Control final : public ListenerControl {
public:
    Control(std::shared_ptr<PostgresStore::Watcher::Entry> entry, std::weak_ptr<PostgresStore::Watcher::Shared> shared)
        : entry_(std::move(entry)), shared_(std::move(shared)) {}

    // Clears the flag first, which already stops deliveries that have not begun. The watcher
    // thread erases the entry later; this call does not wait for that, nor for a callback running
    // on another thread.
    void Remove() override {
        entry_->active = false;
        if (auto shared = shared_.lock()) {
            {
                std::lock_guard lock(shared->mutex);
                shared->removed = true;
            }
            shared->Wake();
        }
    }
    // Turns false as soon as the store ends the listener, which can be before its error reaches
    // the main thread.
    bool IsActive() const override { return entry_->active && !entry_->ended; }

private:
    std::shared_ptr<PostgresStore::Watcher::Entry> entry_;
    std::weak_ptr<PostgresStore::Watcher::Shared> shared_;
};

}  // namespace

PostgresStore::Watcher::Watcher(std::shared_ptr<Core> core) : core_(std::move(core)), shared_(std::make_shared<Shared>()) {
    // Must exist before the thread starts, since `Run` polls it.
    shared_->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

PostgresStore::Watcher::~Watcher() {
    // The stop request comes before the wake, so the woken thread sees it; without the wake,
    // shutdown could wait out a poll of up to a second. The descriptor is closed only after the
    // join, when `Run` can no longer use it.
    thread_.request_stop();
    shared_->Wake();
    thread_.join();
    close(shared_->wake_fd);
    shared_->wake_fd = -1;
}

// Does no database work on the caller's thread: it queues the entry and returns, so the handle
// exists before the registration has been tried. A `failure` found by the caller travels with the
// entry and reaches the callback from the watcher thread's side.
ListenerHandle PostgresStore::Watcher::Listen(DocPath path, SnapshotCallback on_snapshot, Delivery delivery,
                                              std::optional<Outcome> failure, std::optional<std::int64_t> after) {
    auto entry = std::make_shared<Entry>();
    entry->after = after;
    entry->path = std::move(path);
    entry->callback = std::move(on_snapshot);
    entry->delivery = delivery;
    entry->failure = std::move(failure);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pending.push_back(entry);
    }
    shared_->Wake();
    return ListenerHandle(std::make_shared<Control>(entry, shared_));
}

template <class F>
bool PostgresStore::Watcher::Guard(const char* what, F&& work) {
    // Returns false both without a connection and on a failed statement, and never lets an
    // exception from `work` escape into the thread. Only a broken link drops `conn_`; after other
    // errors it stays in use. Callers that go on afterwards must therefore check `conn_` again.
    if (!conn_) return false;
    try {
        work(*conn_);
        return true;
    } catch (...) {
        PgFailure f = ClassifyCurrentException(what);
        if (f.broken) Disconnect(f.outcome);
        else engine::DebugLog::Warning("docdb: listener " + f.outcome.message);
        return false;
    }
}

bool PostgresStore::Watcher::EnsureConnected() {
    if (conn_) return true;
    auto now = std::chrono::steady_clock::now();
    if (now < next_connect_) return false;
    // Set before the attempt, so failed attempts are spaced out too.
    next_connect_ = now + core_->options.reconnect_every;
    auto conn = core_->Connect();
    if (!conn.ok()) return false;
    try {
        pqxx::nontransaction n(*conn.value);
        // LISTEN comes before any catch-up read: a change committed earlier is found in the log,
        // and a later one raises a notification. Both it and the prepared statement belong to the
        // session, so each new connection sets them up again.
        n.exec("LISTEN " + core_->channel);
        conn.value->prepare("read_changes", kReadChanges);
    } catch (...) {
        return false;
    }
    // Assigned before the catch-up below, because `Heartbeat` and `ReadChanges` reach the database
    // through `conn_`. Either may lose the link again, hence the test on return.
    conn_ = std::move(conn.value);
    if (resync_) {
        // Whatever was committed while the link was down is in the log past our cursors
        // (or, if our row expired meanwhile, the heartbeat re-reads the documents).
        resync_ = false;
        engine::DebugLog::Info("docdb: listener connection is back");
        Heartbeat();
        ReadChanges();
    }
    return conn_ != nullptr;
}

// Keeps the entries and their cursors; `resync_` makes the next successful connect catch up from
// them.
void PostgresStore::Watcher::Disconnect(const Outcome& why) {
    if (!conn_) return;
    engine::DebugLog::Warning("docdb: listener connection lost, retrying: " + why.message);
    conn_.reset();
    resync_ = true;
}

// The watcher thread's loop. A pass connects if needed, takes over new listeners, erases removed
// ones, registers, reads the log, then sleeps in poll() until a wake, socket activity or the
// timeout.
void PostgresStore::Watcher::Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        EnsureConnected();
        std::vector<std::shared_ptr<Entry>> fresh;
        {
            // The lock covers only the swap. Registration can run StoreThread callbacks, and one
            // that calls `Listen` or `Remove` would need this same mutex.
            std::lock_guard lock(shared_->mutex);
            fresh.swap(shared_->pending);
            shared_->removed = false;
        }
        std::vector<std::string> dropped;
        for (const auto& e : entries_)
            if (!e->active || e->ended) dropped.push_back(e->path.full);
        std::erase_if(entries_, [](const auto& e) { return !e->active || e->ended; });
        // A path is given up only when its last listener is gone: with two listeners on one
        // document, removing one leaves the path registered.
        std::erase_if(dropped, [&](const std::string& path) {
            return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->path.full == path; });
        });
        // Runs before the registrations below, so it cannot undo one made for the same path in
        // this pass.
        if (!dropped.empty()) Unlisten(dropped);
        std::erase_if(waiting_, [](const auto& e) { return !e->active; });
        if (conn_ && !waiting_.empty()) {
            std::vector<std::shared_ptr<Entry>> again;
            // Emptied first because `Register` may put an entry back through `Wait`, which would
            // otherwise change the list during the loop.
            again.swap(waiting_);
            for (const auto& e : again) Register(e);
        }
        for (const auto& e : fresh) Register(e);
        // Without listeners the cursor no longer advances, and a row left behind would hold back
        // log trimming until it expired.
        if (entries_.empty() && has_row_) DropRow();

        bool notified = false;
        if (conn_ && !entries_.empty()) {
            Guard("read notifications", [&](pqxx::connection& c) { notified = c.get_notifs() > 0; });
            if (notified) ReadChanges();
            if (conn_ && std::chrono::steady_clock::now() - last_heartbeat_ >= kHeartbeatEvery) {
                Heartbeat();
                // A notification is a doorbell only; reading on each beat as well costs one
                // indexed statement a second and bounds any delay to that.
                ReadChanges();
            }
        } else if (conn_) {
            // Notifications are consumed even with no listeners; unread input would keep the
            // socket readable and make poll() return at once on every pass.
            Guard("read notifications", [&](pqxx::connection& c) { c.get_notifs(); });
        }

        pollfd fds[2] = {{shared_->wake_fd, POLLIN, 0}, {-1, POLLIN, 0}};
        if (conn_) fds[1].fd = conn_->sock();
        int timeout = 1000;
        // With the defaults this shortens the sleep from 1000 ms to 200 ms while there is a
        // connection or a registration to retry.
        if (!conn_ || !waiting_.empty())
            timeout = std::min<int>(timeout, static_cast<int>(core_->options.reconnect_every.count()));
        {
            std::lock_guard lock(shared_->mutex);
            // Catches what arrived since the swap above, including requests made by callbacks
            // during this pass.
            if (!shared_->pending.empty() || shared_->removed) timeout = 0;
        }
        if (stop.stop_requested()) break;
        poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
        // The read resets the counter, so any number of wakes costs one pass. Left unread, the
        // descriptor would end every later poll() immediately.
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] auto n = read(shared_->wake_fd, &count, sizeof count);
        }
    }
    // A clean shutdown releases the log at once instead of after `watcher_expiry`. With no
    // connection this does nothing and the row is left to expire.
    if (has_row_) DropRow();
}

// Brings one listener up to the present. It ends in one of three ways: added to `entries_`, parked
// by `Wait` for a later pass, or finished by `End` with an error.
void PostgresStore::Watcher::Register(const std::shared_ptr<Entry>& e) {
    if (!e->active) return;
    if (e->failure) return End(e, *e->failure);
    if (!conn_) return Wait(e, {Status::Unavailable, "listen " + e->path.full + ": the database is unreachable"});
    std::optional<Outcome> failed;
    bool transient = false;
    std::int64_t last = 0;
    std::optional<std::string> body;
    std::int64_t version = 0;
    bool reaches = false;
    try {
        pqxx::nontransaction n(*conn_);
        pqxx::result r =
            e->after ? n.exec_params("SELECT last, version, body, reaches FROM docdb_listen_after($1, $2, $3::BIGINT)",
                                     e->path.full, core_->watcher_id, *e->after)
                     : n.exec_params("SELECT last, version, body FROM docdb_listen($1, $2)", e->path.full,
                                     core_->watcher_id);
        last = r[0][0].as<std::int64_t>();
        // A null version means there is no document: `version` stays 0, `body` stays empty, and
        // the listener gets a snapshot without data.
        if (!r[0][1].is_null()) {
            version = r[0][1].as<std::int64_t>();
            body = std::string(r[0][2].c_str(), r[0][2].size());
        }
        if (e->after) reaches = r[0][3].as<bool>();
    } catch (...) {
        PgFailure f = ClassifyCurrentException("listen " + e->path.full);
        if (f.broken) Disconnect(f.outcome);
        failed = f.outcome;
        // Trouble that may pass keeps the listener waiting; anything else would fail again, so it
        // ends the listener.
        transient = f.broken || f.retry || f.outcome.status == Status::Unavailable;
    }
    if (failed) return transient ? Wait(e, *failed) : End(e, *failed);
    Snapshot s{e->path.full, e->path.id, std::nullopt, version};
    if (body) {
        auto doc = DecodeDocument(*body);
        if (!doc.ok()) return End(e, {doc.status, doc.message + ": " + e->path.full});
        s.data = std::move(doc.value);
    }
    if (!has_row_) last_heartbeat_ = std::chrono::steady_clock::now();
    has_row_ = true;
    if (e->after && reaches) {
        // The log holds every version since the one seen: read from there, each once.
        e->after_seq = std::min(*e->after, last);
        e->last_version = *e->after;
        entries_.push_back(e);
        ReadChanges();
        return;
    }
    // The snapshot stands for everything up to `last`, so log reading starts after it and does not
    // deliver that version twice.
    e->after_seq = last;
    e->last_version = version;
    entries_.push_back(e);
    // Version 0 (missing, or its history trimmed away) is news to a listener that saw more.
    if (e->after && version != 0 && version <= *e->after) return;
    Deliver(e, {Status::Ok, {}, std::move(s)});
}

// One query serves all listeners, starting from the lowest cursor. With cursors 10 and 14 it reads
// from 11, and the check against each entry's own cursor keeps row 12 from the second listener.
void PostgresStore::Watcher::ReadChanges() {
    if (entries_.empty()) return;
    std::int64_t from = entries_.front()->after_seq;
    std::vector<std::string> paths;
    for (const auto& e : entries_) {
        from = std::min(from, e->after_seq);
        paths.push_back(e->path.full);
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    pqxx::result rows;
    if (!Guard("read changes", [&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            rows = n.exec_prepared("read_changes", TextArray(paths), from);
        }))
        return;
    if (rows.empty()) return;
    std::int64_t last = rows[0][0].as<std::int64_t>();
    for (const auto& row : rows) {
        // The row that carries only the log's end, when nothing matched.
        if (row[1].is_null()) continue;
        std::int64_t seq = row[1].as<std::int64_t>();
        std::string path(row[2].c_str(), row[2].size());
        auto state = static_cast<PgChange>(row[3].as<int>());
        if (state == PgChange::NotKept) {
            engine::DebugLog::Warning("docdb: a listened version was not kept: " + path);
            continue;
        }
        // Decoded at most once per row, on the first listener that needs it, and shared by the
        // others. A body that cannot be decoded ends every listener it was due to reach.
        std::optional<Result<Snapshot>> snapshot;
        for (const auto& e : entries_) {
            if (e->path.full != path || seq <= e->after_seq || !e->active || e->ended) continue;
            if (!snapshot) {
                Snapshot s{e->path.full, e->path.id, std::nullopt, seq};
                if (state == PgChange::Kept) {
                    auto doc = DecodeDocument(std::string_view(row[4].c_str(), row[4].size()));
                    if (!doc.ok()) snapshot = Result<Snapshot>::Fail({doc.status, doc.message + ": " + path});
                    else s.data = std::move(doc.value);
                }
                if (!snapshot) snapshot = Result<Snapshot>{Status::Ok, {}, std::move(s)};
            }
            if (!snapshot->ok()) {
                End(e, snapshot->outcome());
                continue;
            }
            e->after_seq = seq;
            e->last_version = seq;
            Deliver(e, *snapshot);
        }
    }
    // Moves cursors past changes to other documents too; otherwise a listener on a quiet document
    // would hold back trimming for everyone. Safe to do only after all rows are handled.
    for (const auto& e : entries_) e->after_seq = std::max(e->after_seq, last);
}

void PostgresStore::Watcher::Heartbeat() {
    // Set before the attempt, so a failing beat is retried at the normal pace rather than on every
    // pass.
    last_heartbeat_ = std::chrono::steady_clock::now();
    if (entries_.empty()) return;
    std::int64_t cursor = entries_.front()->after_seq;
    // The row carries one cursor for the whole watcher, so it must be the lowest: log entries
    // above it are still needed by some listener.
    for (const auto& e : entries_) cursor = std::min(cursor, e->after_seq);
    bool had = true;
    if (!Guard("heartbeat", [&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            had = n.exec_params("SELECT docdb_beat($1, $2::BIGINT, $3::BIGINT)", core_->watcher_id, cursor,
                                ExpiryMillis(core_->options))[0][0]
                      .as<bool>();
        }))
        return;
    if (had) return;
    // Our row expired (this process stalled, or the link was down, past the expiry), so log
    // entries we still needed may be gone: claim new cursors and deliver each document's
    // current state where it changed.
    engine::DebugLog::Warning("docdb: listener cursor expired; versions written meanwhile were skipped");
    for (const auto& e : entries_) {
        std::int64_t last = 0, version = 0;
        std::optional<std::string> body;
        if (!Guard("listen again", [&](pqxx::connection& c) {
                pqxx::nontransaction n(c);
                pqxx::result r =
                    n.exec_params("SELECT last, version, body FROM docdb_listen($1, $2)", e->path.full, core_->watcher_id);
                last = r[0][0].as<std::int64_t>();
                if (!r[0][1].is_null()) {
                    version = r[0][1].as<std::int64_t>();
                    body = std::string(r[0][2].c_str(), r[0][2].size());
                }
            }))
            return;
        // A listener last given version 12 whose document is now at 19 gets 19 alone; one whose
        // document is unchanged hears nothing.
        if (version != e->last_version) {
            Snapshot s{e->path.full, e->path.id, std::nullopt, version};
            if (body) {
                auto doc = DecodeDocument(*body);
                if (!doc.ok()) {
                    End(e, {doc.status, doc.message + ": " + e->path.full});
                    continue;
                }
                s.data = std::move(doc.value);
            }
            e->last_version = version;
            Deliver(e, {Status::Ok, {}, std::move(s)});
        }
        e->after_seq = last;
    }
}

void PostgresStore::Watcher::DropRow() {
    // Cleared even if the deletes fail: with no entries left no beat renews the row, so it expires
    // by itself. Both deletes share one transaction, so neither takes effect alone.
    has_row_ = false;
    Guard("drop cursor", [&](pqxx::connection& c) {
        pqxx::work txn(c);
        txn.exec_params("DELETE FROM listener_cursors WHERE watcher = $1", core_->watcher_id);
        txn.exec_params("DELETE FROM listened WHERE watcher = $1", core_->watcher_id);
        txn.commit();
    });
}

void PostgresStore::Watcher::Unlisten(const std::vector<std::string>& paths) {
    Guard("unlisten", [&](pqxx::connection& c) {
        pqxx::nontransaction n(c);
        n.exec_params("DELETE FROM listened WHERE watcher = $1 AND path = ANY($2::TEXT[])", core_->watcher_id,
                      TextArray(paths));
    });
}

// `active` is tested again when the posted job runs, so a listener removed in between is not
// called. `ended` is deliberately not tested, or the final error from `End` would be lost. The job
// holds its own copy of the result, as the caller's is gone by then.
void PostgresStore::Watcher::Deliver(const std::shared_ptr<Entry>& e, const Result<Snapshot>& result) {
    if (!e->active || !e->callback) return;
    if (e->delivery == Delivery::StoreThread) {
        e->callback(result);
        return;
    }
    engine::MainThread::Post([e, result] {
        if (e->active) e->callback(result);
    });
}

void PostgresStore::Watcher::Wait(const std::shared_ptr<Entry>& e, const Outcome& why) {
    // Logged once per listener, not on every retry.
    if (!e->waited) engine::DebugLog::Warning("docdb: listener waits for the database: " + why.message);
    e->waited = true;
    waiting_.push_back(e);
}

void PostgresStore::Watcher::End(const std::shared_ptr<Entry>& e, Outcome why) {
    // Set before delivering, so the listener gets nothing after its error; the next pass erases it
    // from `entries_`.
    e->ended = true;
    Deliver(e, Result<Snapshot>::Fail(std::move(why)));
}

}  // namespace docdb
