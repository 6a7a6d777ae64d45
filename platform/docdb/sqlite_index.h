// The SQLite store's secondary indexes: one per (collection, filter field, order field).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "docdb/field_path.h"
#include "docdb/index_def.h"
#include "docdb/sqlite_core.h"

namespace docdb {

// Each index entry holds a document's filter and order keys, typed so that SQLite orders
// them as CompareValues does, and the rowid of its row in docs: a query is one statement
// that walks the entries of one filter value in key order and reads each document by
// rowid, the two lookups a query over a typed column index makes.
//
// An index key: a kind rank that keeps kinds apart, and a value SQLite orders within it
// (numbers compare across integers and reals; timestamps as big-endian bytes).
struct IndexKey {
    int rank = 0;
    Value value;
};

// Binds a key to the next two parameters (see SqliteDb::Run).
void BindArg(Statement& st, int& next, const IndexKey& key);

IndexKey KeyOf(const Value& v);

// Inside a write transaction: replaces the entries of document `doc_id` (row of `path` in
// docs) in every index of its collection; `doc` null when it was deleted.
Outcome MaintainIndexes(SqliteDb& db, const DocPath& path, std::int64_t doc_id, const Document* doc);

// The index for (collection, filter field, order field), registered and filled in one
// write transaction the first time any process asks; field texts are empty when unused.
Result<std::int64_t> EnsureIndex(SqliteStore::Core& core, SqliteDb& db, const std::string& coll,
                                 const std::string& eq_field, const std::string& order_field);

// The statement of an indexed query, bound and ready to step; its rows are (document id,
// body, version). `limit` -1 is none.
Result<Statement*> PrepareIndexedQuery(SqliteDb& db, std::int64_t index_id, const Query& query, std::int64_t limit);

}  // namespace docdb
