// A thin owner of one SQLite connection and its cached prepared statements.
#include "docdb/sqlite_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <thread>

#include "docdb/sqlite_checkpointer.h"
#include "docdb/sqlite_damage.h"

namespace docdb {

static_assert(SqliteDb::kRow == SQLITE_ROW && SqliteDb::kDone == SQLITE_DONE);

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::BindInt(int index, std::int64_t v) { sqlite3_bind_int64(stmt_, index, v); }
void Statement::BindDouble(int index, double v) { sqlite3_bind_double(stmt_, index, v); }
// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view need not outlive it.
void Statement::BindText(int index, std::string_view v) {
    sqlite3_bind_text64(stmt_, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
void Statement::BindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}
void Statement::BindNull(int index) { sqlite3_bind_null(stmt_, index); }
int Statement::Step() { return sqlite3_step(stmt_); }
// Resetting alone keeps the bound values; clearing them makes a parameter left unbound in the next
// use read as NULL instead of the previous caller's value.
void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}
std::int64_t Statement::ColumnInt(int col) const { return sqlite3_column_int64(stmt_, col); }
// The text is fetched before its length because fetching may convert the value and change its
// size. The view points into SQLite's memory and ends with the next Step or Reset. NULL comes back
// as an empty view, which only ColumnIsNull tells from an empty text.
std::string_view Statement::ColumnText(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    int n = sqlite3_column_bytes(stmt_, col);
    return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
}
bool Statement::ColumnIsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

SqliteDb::SqliteDb(sqlite3* db, std::chrono::milliseconds busy_timeout, FileDamage* damage)
    : db_(db), busy_timeout_(busy_timeout), damage_(damage) {}

SqliteDb::~SqliteDb() {
    // Statements are finalized before the close; any left over would keep the connection alive
    // inside SQLite.
    statements_.clear();
    sqlite3_close_v2(db_);
}

// Short sleeps with jitter instead of SQLite's default ladder (which climbs to 100 ms
// steps): writers from several processes take turns quickly while the timeout still holds.
int SqliteDb::BusyHandler(void* self_ptr, int count) {
    auto* self = static_cast<SqliteDb*>(self_ptr);
    auto now = std::chrono::steady_clock::now();
    // SQLite counts from 0 for each new wait on a lock, so the timeout is measured afresh for
    // each.
    if (count == 0) self->busy_since_ = now;
    // Returning 0 ends the wait, and the blocked call fails with SQLITE_BUSY.
    if (now - self->busy_since_ >= self->busy_timeout_) return 0;
    thread_local std::minstd_rand rng{std::random_device{}()};
    int base = 20 << std::min(count, 6);  // 20 us .. 1.28 ms
    // The first call sleeps 10 to 29 us; from the seventh on, base is 1280 and the sleep 640 to
    // 1919 us.
    std::this_thread::sleep_for(std::chrono::microseconds(base / 2 + static_cast<int>(rng() % static_cast<unsigned>(base))));
    return 1;
}

// Runs on the committing thread just after a commit, so it only passes on the log's size in pages.
int SqliteDb::WalHook(void* checkpointer, sqlite3*, const char*, int pages) {
    static_cast<WalCheckpointer*>(checkpointer)->Committed(pages);
    return SQLITE_OK;
}

Result<std::unique_ptr<SqliteDb>> SqliteDb::Open(const ConnectionOptions& options) {
    using R = Result<std::unique_ptr<SqliteDb>>;
    sqlite3* raw = nullptr;
    // NOMUTEX drops SQLite's own lock on the connection: two threads must not use it at the same
    // time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(options.file.string().c_str(), &raw, flags,
                             options.vfs.empty() ? nullptr : options.vfs.c_str());
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; closing null does nothing.
        std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        sqlite3_close_v2(raw);
        return R::Fail({Status::IoError, "cannot open " + options.file.string() + ": " + message});
    }
    // Owned from here on, so each early return below closes the connection. The busy handler keeps
    // this object's address, which stays the same when the unique_ptr is moved.
    std::unique_ptr<SqliteDb> db(new SqliteDb(raw, options.busy_timeout, options.damage));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_handler(raw, &SqliteDb::BusyHandler, db.get());
    // Setting the hook replaces SQLite's automatic checkpoint; without a checkpointer that default
    // stays in force.
    if (options.checkpointer) sqlite3_wal_hook(raw, &SqliteDb::WalHook, options.checkpointer);
    if (auto o = db->Exec(options.full_sync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL"); !o.ok())
        return R::Fail(o);
    // Each page's cells are checked against its bounds as it is loaded, so a damaged page
    // fails the statement that meets it before anything is built on it.
    if (auto o = db->Exec("PRAGMA cell_size_check=ON"); !o.ok()) return R::Fail(o);
    return {Status::Ok, {}, std::move(db)};
}

Result<Statement*> SqliteDb::Prepare(const char* sql) {
    // The key is the pointer, not the text: a buffer reused for other SQL would get the old
    // statement back. The same text at two addresses is merely prepared twice.
    auto it = statements_.find(sql);
    if (it != statements_.end()) return {Status::Ok, {}, it->second.get()};
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Result<Statement*>::Fail(Fail(rc, "prepare"));
    }
    auto& slot = statements_[sql];
    slot = std::make_unique<Statement>(stmt);
    // The pointer stays valid until the connection is destroyed, as entries are never removed
    // before that.
    return {Status::Ok, {}, slot.get()};
}

Outcome SqliteDb::Exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, sql);
    return {};
}

Result<std::int64_t> SqliteDb::QueryInt(const char* sql) {
    auto st = Prepare(sql);
    if (!st.ok()) return Result<std::int64_t>::Fail(st.outcome());
    StatementScope scope(*st.value);
    int rc = scope->Step();
    if (rc == SQLITE_ROW) return {Status::Ok, {}, scope->ColumnInt(0)};
    // No row counts as 0, so callers cannot tell it from a stored 0; FindInt keeps the two apart.
    if (rc == SQLITE_DONE) return {Status::Ok, {}, 0};
    return Result<std::int64_t>::Fail(Fail(rc, sql));
}

Outcome SqliteDb::Begin() {
    if (damage_ && damage_->found())
        return {Status::DataLoss, "the store file is damaged and takes no more writes: " + damage_->What().value_or("")};
    // IMMEDIATE takes the write lock at once, so waiting for other writers happens here and not
    // halfway through the transaction.
    return Exec("BEGIN IMMEDIATE");
}

Outcome SqliteDb::Commit() {
    auto o = Exec("COMMIT");
    // A COMMIT that fails, for instance as busy, can leave the transaction open, and the next
    // Begin on this connection would then fail.
    if (!o.ok()) RollbackIfOpen();
    return o;
}

void SqliteDb::RollbackIfOpen() {
    // Autocommit is off only inside a transaction. SQLite rolls back by itself after some errors,
    // and a second ROLLBACK would be an error.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Outcome SqliteDb::Fail(int rc, std::string_view what) const {
    std::string message = std::string(what) + ": " + sqlite3_errstr(rc);
    const char* detail = sqlite3_errmsg(db_);
    if (detail && std::string_view(detail) != sqlite3_errstr(rc)) message += std::string(" (") + detail + ")";
    // Extended codes hold the primary code in their low byte: SQLITE_BUSY_SNAPSHOT, 517, becomes
    // 5, SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return {Status::Unavailable, "database is busy: " + message};
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            // Reads report here too, so a damaged page met by a read also stops later writes.
            if (damage_) damage_->Found(message);
            return {Status::DataLoss, message};
        case SQLITE_TOOBIG: return {Status::TooLarge, message};
        default: return {Status::IoError, message};
    }
}

std::int64_t SqliteDb::LastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }
int SqliteDb::Changes() const { return sqlite3_changes(db_); }

}  // namespace docdb
