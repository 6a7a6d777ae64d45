// A thin owner of one SQLite connection and its cached prepared statements.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "docdb/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace docdb {

// One prepared statement. Reset() ends the read it may hold open, so every use goes
// through a StatementScope.
class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void BindInt(int index, std::int64_t v);
    void BindDouble(int index, double v);
    void BindText(int index, std::string_view v);
    void BindBlob(int index, std::string_view bytes);
    void BindNull(int index);
    int Step();  // an SQLite result code: SQLITE_ROW, SQLITE_DONE or an error
    void Reset();

    std::int64_t ColumnInt(int col) const;
    std::string_view ColumnText(int col) const;
    bool ColumnIsNull(int col) const;

private:
    sqlite3_stmt* stmt_;
};

// Parameters bound in order to ?1, ?2, ...: integers, doubles and texts here; other kinds
// bring an overload of their own (found by argument-dependent lookup).
template <std::integral I>
void BindArg(Statement& st, int& next, I v) {
    st.BindInt(next++, static_cast<std::int64_t>(v));
}
inline void BindArg(Statement& st, int& next, double v) { st.BindDouble(next++, v); }
inline void BindArg(Statement& st, int& next, std::string_view v) { st.BindText(next++, v); }
inline void BindArg(Statement& st, int& next, const std::string& v) { st.BindText(next++, v); }
inline void BindArg(Statement& st, int& next, const char* v) { st.BindText(next++, v); }

template <class... Args>
void BindAll(Statement& st, const Args&... args) {
    int next = 1;
    (BindArg(st, next, args), ...);
}

class StatementScope {
public:
    explicit StatementScope(Statement& s) : s_(s) {}
    ~StatementScope() { s_.Reset(); }
    Statement* operator->() { return &s_; }
    Statement& operator*() { return s_; }

private:
    Statement& s_;
};

class WalCheckpointer;
class FileDamage;

struct ConnectionOptions {
    std::filesystem::path file;
    std::string vfs;
    std::chrono::milliseconds busy_timeout{5000};
    bool full_sync = false;
    // When set, the connection leaves checkpoints to it instead of running them in commits.
    WalCheckpointer* checkpointer = nullptr;
    // When set, a page found damaged marks the file there, and no write begins once it is.
    FileDamage* damage = nullptr;
};

class SqliteDb {
public:
    // SQLITE_ROW and SQLITE_DONE, for the templates below without sqlite3.h.
    static constexpr int kRow = 100;
    static constexpr int kDone = 101;

    static Result<std::unique_ptr<SqliteDb>> Open(const ConnectionOptions& options);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Statements are prepared once per connection and kept; `sql` is always a literal of
    // this library, never built from input.
    Result<Statement*> Prepare(const char* sql);
    Outcome Exec(const char* sql);
    // Runs `sql` that yields one integer (a PRAGMA, a count).
    Result<std::int64_t> QueryInt(const char* sql);

    // Prepares `sql`, binds `args` and runs it to its end, failing with `what` and the
    // connection's message.
    template <class... Args>
    Outcome Run(const char* sql, std::string_view what, const Args&... args);
    // The same for a statement that yields at most one row: the first column of that row
    // as an integer, or nullopt when there is none.
    template <class... Args>
    Result<std::optional<std::int64_t>> FindInt(const char* sql, std::string_view what, const Args&... args);

    // BEGIN IMMEDIATE: every transaction that may write. Refused with DataLoss once the
    // file is marked damaged.
    Outcome Begin();
    Outcome Commit();
    void RollbackIfOpen();

    // Maps an SQLite result code to a store outcome, with the connection's message; a
    // damaged page also marks the file.
    Outcome Fail(int rc, std::string_view what) const;
    std::int64_t LastInsertRowid() const;
    int Changes() const;
    sqlite3* handle() const { return db_; }

private:
    SqliteDb(sqlite3* db, std::chrono::milliseconds busy_timeout, FileDamage* damage);
    static int BusyHandler(void* self, int count);
    static int WalHook(void* checkpointer, sqlite3* db, const char* name, int pages);

    sqlite3* db_;
    std::chrono::milliseconds busy_timeout_;
    FileDamage* damage_;
    std::chrono::steady_clock::time_point busy_since_{};
    std::map<const char*, std::unique_ptr<Statement>> statements_;
};

template <class... Args>
Outcome SqliteDb::Run(const char* sql, std::string_view what, const Args&... args) {
    auto st = Prepare(sql);
    if (!st.ok()) return st.outcome();
    StatementScope q(*st.value);
    BindAll(*q, args...);
    int rc;
    while ((rc = q->Step()) == kRow) {
    }
    if (rc != kDone) return Fail(rc, what);
    return {};
}

template <class... Args>
Result<std::optional<std::int64_t>> SqliteDb::FindInt(const char* sql, std::string_view what, const Args&... args) {
    using R = Result<std::optional<std::int64_t>>;
    auto st = Prepare(sql);
    if (!st.ok()) return R::Fail(st.outcome());
    StatementScope q(*st.value);
    BindAll(*q, args...);
    int rc = q->Step();
    if (rc == kRow) return {Status::Ok, {}, q->ColumnInt(0)};
    if (rc == kDone) return {Status::Ok, {}, std::nullopt};
    return R::Fail(Fail(rc, what));
}

}  // namespace docdb
