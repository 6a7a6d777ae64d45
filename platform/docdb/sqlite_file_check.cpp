// The checks of a store file's pages.
#include "docdb/sqlite_file_check.h"

#include <sqlite3.h>

#include <string>

namespace docdb {
namespace {

// One statement per table and index, each naming the b-tree it reads (the planner would
// otherwise read a table through its smallest index), each descending from the root to
// its first match.
constexpr const char* kProbes[] = {
    "SELECT 1 FROM docs NOT INDEXED LIMIT 1",
    "SELECT 1 FROM docs INDEXED BY sqlite_autoindex_docs_1 WHERE coll=''",
    "SELECT 1 FROM changes NOT INDEXED LIMIT 1",
    "SELECT 1 FROM listener_cursors NOT INDEXED LIMIT 1",
    "SELECT 1 FROM listener_cursors INDEXED BY sqlite_autoindex_listener_cursors_1 WHERE watcher=''",
    "SELECT 1 FROM listened NOT INDEXED LIMIT 1",
    "SELECT 1 FROM query_indexes NOT INDEXED LIMIT 1",
    "SELECT 1 FROM query_indexes INDEXED BY sqlite_autoindex_query_indexes_1 WHERE coll=''",
    "SELECT 1 FROM index_entries NOT INDEXED LIMIT 1",
    "SELECT 1 FROM index_entries INDEXED BY index_entries_by_doc WHERE doc=0",
};

// Both checks report damage through here, so a caller can tell it by the one status DataLoss, with
// the path and SQLite's own finding in the message.
Outcome Damaged(const std::filesystem::path& file, const std::string& found) {
    return {Status::DataLoss,
            "the store file " + file.string() + " is damaged and was left untouched for recovery: " + found};
}

// SQLite calls this from inside a running step, and a nonzero return makes that step fail with
// SQLITE_INTERRUPT.
int StopRequested(void* stop) { return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0; }

}  // namespace

Outcome ProbeTables(SqliteDb& db, const std::filesystem::path& file) {
    for (const char* sql : kProbes) {
        auto st = db.Prepare(sql);
        // Compiling a statement already reads the schema, so damage there shows before any step.
        // Other failures keep their own status and are not taken for damage.
        if (!st.ok()) return st.status == Status::DataLoss ? Damaged(file, st.message) : st.outcome();
        StatementScope q(*st.value);
        int rc;
        // The rows themselves do not matter, only that their pages could be read: an empty table
        // goes straight to SQLITE_DONE and passes.
        while ((rc = q->Step()) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            Outcome o = db.Fail(rc, "check the store file " + file.string());
            return o.status == Status::DataLoss ? Damaged(file, o.message) : o;
        }
    }
    return {};
}

Outcome CheckAllPages(SqliteDb& db, const std::filesystem::path& file, const std::atomic<bool>& stop) {
    auto st = db.Prepare("PRAGMA quick_check(5)");
    if (!st.ok()) return st.status == Status::DataLoss ? Damaged(file, st.message) : st.outcome();
    // The handler runs about every 10000 virtual machine instructions, which lets a long step end
    // early. The const_cast only fits SQLite's void* parameter; the callback just reads.
    sqlite3_progress_handler(db.handle(), 10000, &StopRequested, const_cast<std::atomic<bool>*>(&stop));
    StatementScope q(*st.value);
    std::string found;
    int rc;
    while ((rc = q->Step()) == SQLITE_ROW) {
        std::string_view line = q->ColumnText(0);
        if (line == "ok") continue;
        if (!found.empty()) found += "; ";
        found += line;
    }
    // The handler keeps a pointer to `stop`, so it goes before any return below; later statements
    // on this connection would otherwise still consult it.
    sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    if (rc == SQLITE_INTERRUPT || stop.load()) return {Status::Unavailable, "the store closed before its check ended"};
    if (rc != SQLITE_DONE) {
        Outcome o = db.Fail(rc, "check the store file " + file.string());
        if (o.status != Status::DataLoss) return o;
        found = o.message;
    }
    if (found.empty()) return {};
    return Damaged(file, found);
}

}  // namespace docdb
