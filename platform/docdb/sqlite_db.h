// A thin owner of one SQLite connection and its cached prepared statements.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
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

struct ConnectionOptions {
    std::filesystem::path file;
    std::string vfs;
    std::chrono::milliseconds busy_timeout{5000};
    bool full_sync = false;
    // When set, the connection leaves checkpoints to it instead of running them in commits.
    WalCheckpointer* checkpointer = nullptr;
};

class SqliteDb {
public:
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

    Outcome Begin();  // BEGIN IMMEDIATE: every transaction that may write
    Outcome Commit();
    void RollbackIfOpen();

    // Maps an SQLite result code to a store outcome, with the connection's message.
    Outcome Fail(int rc, std::string_view what) const;
    std::int64_t LastInsertRowid() const;
    int Changes() const;
    sqlite3* handle() const { return db_; }

private:
    explicit SqliteDb(sqlite3* db, std::chrono::milliseconds busy_timeout);
    static int BusyHandler(void* self, int count);
    static int WalHook(void* checkpointer, sqlite3* db, const char* name, int pages);

    sqlite3* db_;
    std::chrono::milliseconds busy_timeout_;
    std::chrono::steady_clock::time_point busy_since_{};
    std::map<const char*, std::unique_ptr<Statement>> statements_;
};

}  // namespace docdb
