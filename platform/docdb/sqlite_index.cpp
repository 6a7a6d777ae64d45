// The SQLite store's secondary indexes: one per (collection, filter field, order field).
#include "docdb/sqlite_index.h"

#include <sqlite3.h>

#include <vector>

#include "docdb/mutation.h"
#include "docdb/value_codec.h"
#include "engine/debug_log.h"

namespace docdb {
namespace {

// Turns filtered or ordered queries into a walk over stored keys. EnsureIndex registers an index
// and fills it from the documents already there; after that MaintainIndexes, run inside the
// transaction of a write, replaces the document's entries. Both go through PutEntry, so filled and
// maintained entries have the same form. KeyOf and BindArg shape entries and query parameters
// alike, which is why a filter value finds the entries stored for it. Known index ids are
// remembered in the Core under index_mutex.
constexpr const char* kIndexesOf = "SELECT id, eq_field, order_field FROM query_indexes WHERE coll=?1";
constexpr const char* kFindIndex =
    "SELECT id FROM query_indexes WHERE coll=?1 AND eq_field=?2 AND order_field=?3";
constexpr const char* kAddIndex = "INSERT INTO query_indexes(coll, eq_field, order_field) VALUES(?1, ?2, ?3)";
constexpr const char* kDropEntries = "DELETE FROM index_entries WHERE doc=?1";
constexpr const char* kAddEntry =
    "INSERT OR REPLACE INTO index_entries(idx, t1, v1, t2, v2, name, doc) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)";
constexpr const char* kCollectionDocs = "SELECT id, name, body FROM docs WHERE coll=?1";

// The indexed queries, one literal per direction and cursor presence. Without a filter the
// index holds (0, 0) in t1/v1, without an ordering (0, 0) in t2/v2. CROSS JOIN keeps the
// entries outside: their key order is the result order, and each row is one rowid lookup.
#define KV_INDEXED_QUERY "SELECT e.name, d.body, d.version FROM index_entries e CROSS JOIN docs d ON d.id=e.doc " \
                         "WHERE e.idx=?1 AND e.t1=?2 AND e.v1=?3 "
// With idx, t1 and v1 fixed, the primary key of index_entries already runs in t2, v2, name order,
// so no sort is needed. The descending form reverses all three columns, which lets the same key be
// walked backwards.
constexpr const char* kQueryAsc = KV_INDEXED_QUERY "ORDER BY e.t2, e.v2, e.name LIMIT ?6";
constexpr const char* kQueryDesc = KV_INDEXED_QUERY "ORDER BY e.t2 DESC, e.v2 DESC, e.name DESC LIMIT ?6";
// The cursor is an order value, not a document, so all documents that share it are skipped: with
// values 10, 20, 20, 30, starting after 20 gives only 30.
constexpr const char* kQueryAscAfter =
    KV_INDEXED_QUERY "AND (e.t2, e.v2) > (?4, ?5) ORDER BY e.t2, e.v2, e.name LIMIT ?6";
constexpr const char* kQueryDescAfter =
    KV_INDEXED_QUERY "AND (e.t2, e.v2) < (?4, ?5) ORDER BY e.t2 DESC, e.v2 DESC, e.name DESC LIMIT ?6";
#undef KV_INDEXED_QUERY

Result<std::vector<IndexDef>> IndexesOf(SqliteDb& db, const std::string& coll) {
    using R = Result<std::vector<IndexDef>>;
    auto st = db.Prepare(kIndexesOf);
    if (!st.ok()) return R::Fail(st.outcome());
    StatementScope q(*st.value);
    BindAll(*q, coll);
    std::vector<IndexDef> out;
    int rc;
    while ((rc = q->Step()) == SQLITE_ROW)
        out.push_back({q->ColumnInt(0), ParseStoredField(q->ColumnText(1)), ParseStoredField(q->ColumnText(2))});
    if (rc != SQLITE_DONE) return R::Fail(db.Fail(rc, "read query indexes"));
    return {Status::Ok, {}, std::move(out)};
}

Outcome PutEntry(SqliteDb& db, const IndexDef& def, std::string_view name, std::int64_t doc_id, const Document& doc) {
    auto entry = EntryOf<IndexKey>(doc, def, KeyOf);
    if (!entry) return {};
    // Five arguments fill seven parameters, because BindArg spreads each IndexKey over a rank and
    // a value. A document for which EntryOf gives nothing is left out of the index, and that
    // counts as success.
    return db.Run(kAddEntry, "write query index", def.id, entry->first, entry->second, name, doc_id);
}

}  // namespace

// Int 3 and Double 3.0 both get rank 2 and compare equal in SQLite, so a filter on one finds the
// other. True becomes (1, 1), which its rank keeps apart from the number 1 at (2, 1).
IndexKey KeyOf(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: return {0, Value(0)};
        case Value::Kind::Bool: return {1, Value(*v.if_bool() ? 1 : 0)};
        case Value::Kind::Int:
        case Value::Kind::Double: return {2, v};
        case Value::Kind::Timestamp: return {3, v};
        default: return {4, v};
    }
}

void BindArg(Statement& st, int& next, const IndexKey& key) {
    st.BindInt(next++, key.rank);
    const Value& v = key.value;
    int at = next++;
    if (const std::int64_t* i = v.if_int()) {
        st.BindInt(at, *i);
    } else if (const double* d = v.if_double()) {
        st.BindDouble(at, *d);
    } else if (const Timestamp* t = v.if_timestamp()) {
        char bytes[12];
        // Flipping the sign bit makes signed seconds sort as unsigned bytes: -1 becomes 7FFF...FF
        // and 0 becomes 8000...00, so -1 comes first. Without it, times before the epoch would
        // sort after all later ones.
        auto s = static_cast<std::uint64_t>(t->seconds) ^ (1ull << 63);
        auto n = static_cast<std::uint32_t>(t->nanos);
        for (int k = 0; k < 8; ++k) bytes[k] = static_cast<char>(s >> (56 - 8 * k));
        for (int k = 0; k < 4; ++k) bytes[8 + k] = static_cast<char>(n >> (24 - 8 * k));
        st.BindBlob(at, std::string_view(bytes, sizeof bytes));
    } else if (const std::string* text = v.if_text()) {
        st.BindText(at, *text);
    } else {
        st.BindInt(at, 0);
    }
}

Outcome MaintainIndexes(SqliteDb& db, const DocPath& path, std::int64_t doc_id, const Document* doc) {
    auto defs = IndexesOf(db, path.collection);
    // The definitions come from the database, not from the ids remembered in the Core, so an index
    // that another process registered is maintained too.
    if (!defs.ok()) return defs.outcome();
    if (defs.value.empty()) return {};
    // INSERT OR REPLACE alone would not do: a value that goes from 10 to 20 gives a different
    // primary key, and the entry under 10 would stay behind.
    if (auto o = db.Run(kDropEntries, "clear query index", doc_id); !o.ok()) return o;
    if (!doc) return {};
    for (const IndexDef& def : defs.value)
        if (auto o = PutEntry(db, def, path.id, doc_id, *doc); !o.ok()) return o;
    return {};
}

Result<std::int64_t> EnsureIndex(SqliteStore::Core& core, SqliteDb& db, const std::string& coll,
                                 const std::string& eq_field, const std::string& order_field) {
    using R = Result<std::int64_t>;
    auto key = std::make_tuple(coll, eq_field, order_field);
    {
        std::lock_guard lock(core.index_mutex);
        auto it = core.index_ids.find(key);
        if (it != core.index_ids.end()) return {Status::Ok, {}, it->second};
    }
    auto find = [&] { return db.FindInt(kFindIndex, "find query index", coll, eq_field, order_field); };
    auto found = find();
    if (!found.ok()) return R::Fail(found.outcome());
    if (!found.value) {
        // A new index is registered and filled in one write transaction, so a writer in any
        // process either commits before the fill reads its document or keeps the entry itself.
        std::lock_guard write_lock(core.write_mutex);
        if (auto o = db.Begin(); !o.ok()) return R::Fail(o);
        auto fail = [&](Outcome o) {
            db.RollbackIfOpen();
            return R::Fail(std::move(o));
        };
        // Looked up again now that the write transaction is open, since another thread or process
        // may have registered the index after the first lookup.
        found = find();
        if (!found.ok()) return fail(found.outcome());
        if (!found.value) {
            if (auto o = db.Run(kAddIndex, "add query index", coll, eq_field, order_field); !o.ok()) return fail(o);
            IndexDef def{db.LastInsertRowid(), ParseStoredField(eq_field), ParseStoredField(order_field)};
            auto docs = db.Prepare(kCollectionDocs);
            if (!docs.ok()) return fail(docs.outcome());
            StatementScope q(*docs.value);
            BindAll(*q, coll);
            int rc;
            while ((rc = q->Step()) == SQLITE_ROW) {
                std::string_view name = q->ColumnText(1);
                auto doc = DecodeDocument(q->ColumnText(2));
                if (!doc.ok()) {
                    engine::DebugLog::Warning("docdb: left out of a query index, " + doc.message + ": " + coll + "/" +
                                              std::string(name));
                    continue;
                }
                if (auto o = PutEntry(db, def, name, q->ColumnInt(0), doc.value); !o.ok()) return fail(o);
            }
            if (rc != SQLITE_DONE) return fail(db.Fail(rc, "fill query index"));
            found.value = def.id;
        }
        if (auto o = db.Commit(); !o.ok()) return R::Fail(o);
    }
    std::lock_guard lock(core.index_mutex);
    // Remembered only after the commit, because an id from a rolled-back transaction would point
    // to an index that does not exist.
    core.index_ids[key] = *found.value;
    return {Status::Ok, {}, *found.value};
}

Result<Statement*> PrepareIndexedQuery(SqliteDb& db, std::int64_t index_id, const Query& query, std::int64_t limit) {
    bool desc = query.direction == Direction::Descending;
    const char* sql = query.start_after ? (desc ? kQueryDescAfter : kQueryAscAfter) : (desc ? kQueryDesc : kQueryAsc);
    auto st = db.Prepare(sql);
    if (!st.ok()) return st;
    Statement& q = *st.value;
    // SQLite refuses to bind to a statement that is still mid-step, so the reset comes first.
    q.Reset();
    IndexKey filter = query.where_equal ? KeyOf(query.where_equal->second) : IndexKey{};
    IndexKey after = query.start_after ? KeyOf(*query.start_after) : IndexKey{};
    // All six parameters are bound for each of the four statements. Those without a cursor do not
    // mention ?4 and ?5, but their ?6 makes the parameter count 6, so the numbers stay valid.
    BindAll(q, index_id, filter, after, limit);
    return st;
}

}  // namespace docdb
