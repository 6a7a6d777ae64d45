// The shared document store on PostgreSQL: schema, connections, reads, queries, writes.
#include "docdb/postgres_store.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "docdb/index_def.h"
#include "docdb/mutation.h"
#include "docdb/postgres_core.h"
#include "docdb/postgres_watcher.h"
#include "docdb/retry_backoff.h"
#include "docdb/value_codec.h"
#include "engine/debug_log.h"

namespace docdb {
namespace {

// Must equal the number the last statement of kSchemaSql stores in meta. Open compares the two, so
// raising this one alone would make every Open run the whole setup again.
constexpr int kSchemaVersion = 4;
// Counted per store object and not per database: a store trims after its 64th, 128th, 192nd commit
// and so on, whatever other processes do.
constexpr std::uint64_t kTrimEvery = 64;
// Upper bound on the attempts of one WriteDocs call. Deadlocks and serialization failures are
// retried up to here; the failure of attempt 16 goes back to the caller.
constexpr int kLockRetries = 16;

// @S@ stands for the schema name (checked to be a plain identifier before it is spliced in).
// Text columns holding paths and ids use the "C" collation, so they order by bytes like
// the ids of the SQLite store.
constexpr const char* kSchemaSql = R"sql(
CREATE TABLE IF NOT EXISTS docs(
  path TEXT COLLATE "C" PRIMARY KEY, coll TEXT COLLATE "C" NOT NULL, name TEXT COLLATE "C" NOT NULL,
  body TEXT NOT NULL, version BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS docs_by_coll ON docs(coll, name);
-- Change sequences. A commit takes them while it holds the commit lock (to its end), so
-- they become visible in increasing order; the highest visible one in the log is the last
-- committed, and the trim always keeps that row.
CREATE SEQUENCE IF NOT EXISTS change_seq;
CREATE TABLE IF NOT EXISTS changes(
  seq BIGINT PRIMARY KEY, path TEXT COLLATE "C" NOT NULL, state SMALLINT NOT NULL, body TEXT);
CREATE INDEX IF NOT EXISTS changes_by_path ON changes(path, seq);
CREATE TABLE IF NOT EXISTS listener_cursors(
  watcher TEXT PRIMARY KEY, seq BIGINT NOT NULL, heartbeat TIMESTAMPTZ NOT NULL);
CREATE TABLE IF NOT EXISTS listened(
  path TEXT COLLATE "C" NOT NULL, watcher TEXT NOT NULL, PRIMARY KEY(path, watcher));
CREATE TABLE IF NOT EXISTS query_indexes(
  id BIGSERIAL PRIMARY KEY, coll TEXT COLLATE "C" NOT NULL, eq_field TEXT NOT NULL, order_field TEXT NOT NULL,
  UNIQUE(coll, eq_field, order_field));
CREATE TABLE IF NOT EXISTS index_entries(
  idx BIGINT NOT NULL, t1 SMALLINT NOT NULL, n1 NUMERIC NOT NULL, s1 TEXT COLLATE "C" NOT NULL,
  t2 SMALLINT NOT NULL, n2 NUMERIC NOT NULL, s2 TEXT COLLATE "C" NOT NULL, name TEXT COLLATE "C" NOT NULL,
  body TEXT NOT NULL, version BIGINT NOT NULL,
  PRIMARY KEY(idx, t1, n1, s1, t2, n2, s2, name));
CREATE INDEX IF NOT EXISTS index_entries_by_doc ON index_entries(idx, name);
-- Entries carry a copy of their document's body and version, so a query reads one index in
-- key order and never joins back to docs. Entries of older schemas get them here.
ALTER TABLE index_entries ADD COLUMN IF NOT EXISTS body TEXT, ADD COLUMN IF NOT EXISTS version BIGINT;
UPDATE index_entries e SET body = d.body, version = d.version FROM query_indexes q, docs d
  WHERE e.body IS NULL AND q.id = e.idx AND d.path = q.coll || '/' || e.name;
DELETE FROM index_entries WHERE body IS NULL;
ALTER TABLE index_entries ALTER COLUMN body SET NOT NULL, ALTER COLUMN version SET NOT NULL;



-- Drops cursors of dead watchers, then the log every remaining cursor has passed. The
-- cursor lock keeps a watcher from claiming a cursor while a trim decides what to drop.
CREATE OR REPLACE FUNCTION docdb_trim(p_expiry_ms BIGINT) RETURNS VOID LANGUAGE plpgsql VOLATILE AS $fn$
BEGIN
  PERFORM pg_advisory_xact_lock(hashtextextended('@S@/cursors', 0));
  DELETE FROM listener_cursors WHERE heartbeat < now() - p_expiry_ms * INTERVAL '1 millisecond';
  DELETE FROM listened l WHERE NOT EXISTS(SELECT 1 FROM listener_cursors c WHERE c.watcher = l.watcher);
  DELETE FROM changes WHERE seq <= (SELECT coalesce(min(c.seq), 9223372036854775807) FROM listener_cursors c)
    AND seq < (SELECT max(k.seq) FROM changes k);
END $fn$;

-- Registers a watcher's interest in one path and returns the log position and the document
-- as of that position. The path lock orders it against writers of the path, so each of
-- their commits either is in the document read here or keeps its snapshot in the log.
CREATE OR REPLACE FUNCTION docdb_listen(p_path TEXT, p_watcher TEXT)
RETURNS TABLE(last BIGINT, version BIGINT, body TEXT) LANGUAGE plpgsql VOLATILE AS $fn$
DECLARE l BIGINT;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtextextended('@S@/cursors', 0));
  PERFORM pg_advisory_xact_lock(hashtextextended('@S@/d/' || p_path, 0));
  SELECT coalesce(max(k.seq), 0) INTO l FROM changes k;
  INSERT INTO listener_cursors(watcher, seq, heartbeat) VALUES(p_watcher, l, now())
    ON CONFLICT (watcher) DO UPDATE SET seq = least(listener_cursors.seq, excluded.seq), heartbeat = excluded.heartbeat;
  INSERT INTO listened(path, watcher) VALUES(p_path, p_watcher) ON CONFLICT DO NOTHING;
  RETURN QUERY SELECT l, d.version, d.body FROM (SELECT 1) AS one LEFT JOIN docs d ON d.path = p_path;
END $fn$;

-- As docdb_listen, for a watcher that has seen the document up to p_after: when the log still
-- holds every version of the path after it ("reaches"), the cursor is taken back there under the cursor
-- lock, so no trim can drop what the watcher is about to read.
CREATE OR REPLACE FUNCTION docdb_listen_after(p_path TEXT, p_watcher TEXT, p_after BIGINT)
RETURNS TABLE(last BIGINT, version BIGINT, body TEXT, reaches BOOLEAN) LANGUAGE plpgsql VOLATILE AS $fn$
DECLARE l BIGINT; r BOOLEAN;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtextextended('@S@/cursors', 0));
  PERFORM pg_advisory_xact_lock(hashtextextended('@S@/d/' || p_path, 0));
  SELECT coalesce(max(k.seq), 0) INTO l FROM changes k;
  -- A version written while nobody listened to the path kept no body (state 2): the log
  -- cannot replay it, so the current state stands in.
  r := p_after >= l OR ((SELECT min(k.seq) FROM changes k) <= p_after + 1 AND NOT EXISTS(
    SELECT 1 FROM changes k WHERE k.path = p_path AND k.seq > p_after AND k.state = 2));
  INSERT INTO listener_cursors(watcher, seq, heartbeat)
    VALUES(p_watcher, CASE WHEN r THEN least(l, p_after) ELSE l END, now())
    ON CONFLICT (watcher) DO UPDATE SET seq = least(listener_cursors.seq, excluded.seq), heartbeat = excluded.heartbeat;
  INSERT INTO listened(path, watcher) VALUES(p_path, p_watcher) ON CONFLICT DO NOTHING;
  RETURN QUERY SELECT l, d.version, d.body, r FROM (SELECT 1) AS one LEFT JOIN docs d ON d.path = p_path;
END $fn$;

-- A watcher's heartbeat: moves its cursor, then trims. False when its row had expired.
CREATE OR REPLACE FUNCTION docdb_beat(p_watcher TEXT, p_seq BIGINT, p_expiry_ms BIGINT)
RETURNS BOOLEAN LANGUAGE plpgsql VOLATILE AS $fn$
DECLARE had BOOLEAN;
BEGIN
  UPDATE listener_cursors SET seq = p_seq, heartbeat = now() WHERE watcher = p_watcher;
  had := FOUND;
  PERFORM docdb_trim(p_expiry_ms);
  RETURN had;
END $fn$;

CREATE TABLE IF NOT EXISTS meta(one BOOLEAN PRIMARY KEY DEFAULT TRUE CHECK(one), version INT NOT NULL);
INSERT INTO meta(one, version) VALUES(TRUE, 4) ON CONFLICT (one) DO UPDATE SET version = excluded.version;
)sql";

// Common head of both write statements, pasted in as a string literal. w selects from c, so the
// commit lock is held before nextval hands out numbers. Each write gets a row in changes, but only
// rows with l set reach docs, because one INSERT with ON CONFLICT DO UPDATE may not touch a row
// twice. A change row has state 0 without a body, 1 with its body when the path is in listened,
// and 2 with the body left out when it is not.
#define DOCDB_PG_WRITE_HEAD                                                                                              \
    "WITH c AS (SELECT pg_advisory_xact_lock(hashtextextended($6 || '/commit', 0)) AS locked), "                 \
    "w AS (SELECT nextval('change_seq') AS seq, u.p, u.cl, u.nm, u.b, u.l, "                                          \
    "  EXISTS(SELECT 1 FROM listened l WHERE l.path = u.p) AS kept "                                                  \
    "  FROM c, unnest($1::TEXT[], $2::TEXT[], $3::TEXT[], $4::TEXT[], $5::BOOLEAN[]) WITH ORDINALITY AS u(p, cl, nm, b, l, o) " \
    "  ORDER BY u.o), " \
    "ch AS (INSERT INTO changes(seq, path, state, body) "                                                             \
    "  SELECT seq, p, CASE WHEN b IS NULL THEN 0 WHEN kept THEN 1 ELSE 2 END, CASE WHEN kept THEN b END FROM w), "    \
    "del AS (DELETE FROM docs d USING w WHERE w.l AND w.b IS NULL AND d.path = w.p), "                                \
    "up AS (INSERT INTO docs(path, coll, name, body, version) SELECT p, cl, nm, b, seq FROM w WHERE l AND b IS NOT NULL " \
    "  ON CONFLICT (path) DO UPDATE SET body = excluded.body, version = excluded.version) "

// Prepared on every connection.
const std::pair<const char*, const char*> kStatements[] = {
    {"get", "SELECT version, body FROM docs WHERE path = $1"},
    {"get_all", "SELECT path, version, body FROM docs WHERE path = ANY($1::TEXT[])"},
    // Takes a commit's locks: shared ones on the collections it writes, then one per path
    // ($3 is the schema), so a missing document is locked too. A statement of its own, as
    // the reads after it need a snapshot taken once the locks are held.
    {"lock",
     "SELECT count(l) FROM (SELECT pg_advisory_xact_lock_shared(hashtextextended($3 || '/c/' || c, 0)) "
     "FROM unnest($2::TEXT[]) AS c UNION ALL SELECT pg_advisory_xact_lock(hashtextextended($3 || '/d/' || p, 0)) "
     "FROM unnest($1::TEXT[]) AS p) AS locks(l)"},
    // The locked documents, and the query indexes of the collections written.
    {"read",
     "SELECT 0, path, version, body, NULL FROM docs WHERE path = ANY($1::TEXT[]) UNION ALL "
     "SELECT 1, coll, id, eq_field, order_field FROM query_indexes WHERE coll = ANY($2::TEXT[])"},
    // One commit's changes in one statement: $1..$5 one row per write in order (a NULL body
    // deletes; $5 marks the last write of each path, which goes to docs), $6 the channel
    // (also naming the commit lock). The commit lock, held to the end of the transaction,
    // hands out sequences in commit order. "write_indexed" also takes the query index entries that go ($7..$14)
    // and the entries every written document has after it ($15..$22, and $23 the document's path, whose
    // last row in w gives the body and version they copy); a kept key is updated in place,
    // and no key is in both lists.
    {"write", DOCDB_PG_WRITE_HEAD "SELECT pg_notify($6, '') FROM c"},
    {"write_indexed", DOCDB_PG_WRITE_HEAD
     ", xd AS (DELETE FROM index_entries e USING unnest($7::BIGINT[], $8::SMALLINT[], $9::NUMERIC[], $10::TEXT[], "
     "  $11::SMALLINT[], $12::NUMERIC[], $13::TEXT[], $14::TEXT[]) AS x(i, t1, n1, s1, t2, n2, s2, nm) "
     "  WHERE e.idx = x.i AND e.t1 = x.t1 AND e.n1 = x.n1 AND e.s1 = x.s1 AND e.t2 = x.t2 AND e.n2 = x.n2 "
     "  AND e.s2 = x.s2 AND e.name = x.nm), "
     "xi AS (INSERT INTO index_entries(idx, t1, n1, s1, t2, n2, s2, name, body, version) "
     "  SELECT x.i, x.t1, x.n1, x.s1, x.t2, x.n2, x.s2, x.nm, w.b, w.seq FROM unnest($15::BIGINT[], "
     "  $16::SMALLINT[], $17::NUMERIC[], $18::TEXT[], $19::SMALLINT[], $20::NUMERIC[], $21::TEXT[], $22::TEXT[], "
     "  $23::TEXT[]) AS x(i, t1, n1, s1, t2, n2, s2, nm, p) JOIN w ON w.p = x.p AND w.l "
     "  ON CONFLICT (idx, t1, n1, s1, t2, n2, s2, name) DO UPDATE SET body = excluded.body, version = excluded.version) "
     "SELECT pg_notify($6, '') FROM c"},
    {"purge_entries", "DELETE FROM index_entries WHERE idx = ANY($1::BIGINT[]) AND name = $2"},
    {"trim", "SELECT docdb_trim($1::BIGINT)"},
    {"scan", "SELECT name, body, version FROM docs WHERE coll = $1 ORDER BY name LIMIT $2::BIGINT"},
    {"find_index", "SELECT id FROM query_indexes WHERE coll = $1 AND eq_field = $2 AND order_field = $3"},
    {"q_asc",
     "SELECT e.name, e.body, e.version FROM index_entries e "
     "WHERE e.idx = $1::BIGINT AND e.t1 = $2::SMALLINT AND e.n1 = $3::NUMERIC AND e.s1 = $4 "
     "ORDER BY e.t2, e.n2, e.s2, e.name LIMIT $5::BIGINT"},
    {"q_desc",
     "SELECT e.name, e.body, e.version FROM index_entries e "
     "WHERE e.idx = $1::BIGINT AND e.t1 = $2::SMALLINT AND e.n1 = $3::NUMERIC AND e.s1 = $4 "
     "ORDER BY e.t2 DESC, e.n2 DESC, e.s2 DESC, e.name DESC LIMIT $5::BIGINT"},
    {"q_asc_after",
     "SELECT e.name, e.body, e.version FROM index_entries e "
     "WHERE e.idx = $1::BIGINT AND e.t1 = $2::SMALLINT AND e.n1 = $3::NUMERIC AND e.s1 = $4 "
     "AND (e.t2, e.n2, e.s2) > ($5::SMALLINT, $6::NUMERIC, $7::TEXT COLLATE \"C\") "
     "ORDER BY e.t2, e.n2, e.s2, e.name LIMIT $8::BIGINT"},
    {"q_desc_after",
     "SELECT e.name, e.body, e.version FROM index_entries e "
     "WHERE e.idx = $1::BIGINT AND e.t1 = $2::SMALLINT AND e.n1 = $3::NUMERIC AND e.s1 = $4 "
     "AND (e.t2, e.n2, e.s2) < ($5::SMALLINT, $6::NUMERIC, $7::TEXT COLLATE \"C\") "
     "ORDER BY e.t2 DESC, e.n2 DESC, e.s2 DESC, e.name DESC LIMIT $8::BIGINT"},
};
#undef DOCDB_PG_WRITE_HEAD

Outcome Invalid(std::string message) { return {Status::InvalidArgument, std::move(message)}; }

// Accepts 1 to 48 characters, starting with a lower-case letter: "world_1" passes, "1world" and
// "World" do not. The name is spliced into SQL text and into the channel name, where "docdb_"
// brings it to at most 54 bytes, within PostgreSQL's 63-byte limit for identifiers.
bool ValidSchemaName(const std::string& s) {
    if (s.empty() || s.size() > 48 || !(s[0] >= 'a' && s[0] <= 'z')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Works on its own copy of the text. The search resumes behind the inserted piece, so a
// replacement that contains the pattern is not expanded again. The pattern must not be empty, as
// an empty one matches at each position and the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// An index key: a kind rank, an exact number and a text, ordered in that sequence. Numbers
// of both kinds go into NUMERIC exactly, so 3 and 3.0 are one key and 2^53+1 stays above
// 2^53 as a double; timestamps become their nanoseconds since the epoch.
struct PgKey {
    // 0 null, 1 bool, 2 number, 3 timestamp, 4 text, as KeyOf assigns them. The rank is stored in
    // t1 and t2 and sorts first, so renumbering would misplace the entries already in the
    // database. A default key equals the key of null.
    int rank = 0;
    // Stays "0" for kinds that have no number, since the column is NOT NULL and an empty text is
    // not a valid NUMERIC.
    std::string number = "0";
    std::string text;
};

// The exact decimal form of a finite double: its binary fraction needs as many decimal
// places as it has binary ones, and glibc prints that many exactly.
std::string ExactDecimal(double d) {
    // Also catches negative zero, which thus gets the same key as integer 0. Past this point the
    // mantissa is non-zero, which the count of trailing zero bits relies on.
    if (d == 0) return "0";
    int exp = 0;
    double m = std::frexp(d, &exp);
    // A double has at most 53 significant bits, so scaling the fraction by 2^53 gives a whole
    // number and the cast drops nothing.
    auto mant = static_cast<std::uint64_t>(std::ldexp(std::fabs(m), 53));
    // Exponent of the lowest set bit. For 0.75, exp is 0 and mant is 3 * 2^51, so low is 0 - 53 +
    // 51 = -2 and two places are printed: "0.75". For 6, exp is 3 and low is 1, so no places are
    // needed: "6". For 0.1 low is -55, hence 55 places.
    int low = exp - 53 + std::countr_zero(mant);
    int places = low < 0 ? -low : 0;
    // The first call only measures, as the length varies widely: the largest doubles have 309
    // digits before the point.
    int n = std::snprintf(nullptr, 0, "%.*f", places, d);
    std::string out(static_cast<std::size_t>(n), '\0');
    // The extra byte is for the terminating NUL, which lands on the string's own terminator.
    std::snprintf(out.data(), out.size() + 1, "%.*f", places, d);
    return out;
}

// Decimal text of a 128-bit integer, for which std::to_string has no overload.
std::string Int128Text(__int128 v) {
    if (v == 0) return "0";
    bool neg = v < 0;
    // Negating the smallest value directly would overflow, so it is moved one towards zero first
    // and the one is added back unsigned. For -5: -(-5 + 1) is 4, plus 1 is 5.
    unsigned __int128 u = neg ? static_cast<unsigned __int128>(-(v + 1)) + 1 : static_cast<unsigned __int128>(v);
    std::string out;
    // Digits come out lowest first, and the sign is appended last, so the reversal below puts both
    // in place: -120 is built as "021-" and becomes "-120".
    while (u) {
        out.push_back(static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    }
    if (neg) out.push_back('-');
    std::reverse(out.begin(), out.end());
    return out;
}

// Turns a field value into its sort key. The value must be of a kind that can be indexed: whatever
// is not listed falls into the default case and is read as text, so RunQuery tests filter and
// cursor values with IsIndexable before they get here.
PgKey KeyOf(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: return {0, "0", {}};
        case Value::Kind::Bool: return {1, *v.if_bool() ? "1" : "0", {}};
        case Value::Kind::Int: return {2, std::to_string(*v.if_int()), {}};
        case Value::Kind::Double: return {2, ExactDecimal(*v.if_double()), {}};
        case Value::Kind::Timestamp: {
            const Timestamp& t = *v.if_timestamp();
            // Multiplied in 128 bits, because nanoseconds leave the 64-bit range about 292 years
            // from the epoch. 2 seconds and 5 nanoseconds become "2000000005".
            return {3, Int128Text(static_cast<__int128>(t.seconds) * 1000000000 + t.nanos), {}};
        }
        default: return {4, "0", *v.if_text()};
    }
}

bool SameEntry(const std::pair<PgKey, PgKey>& a, const std::pair<PgKey, PgKey>& b) {
    auto same = [](const PgKey& x, const PgKey& y) { return x.rank == y.rank && x.number == y.number && x.text == y.text; };
    return same(a.first, b.first) && same(a.second, b.second);
}

// Index entries, column by column, as the write statement takes them.
struct EntryColumns {
    // Parallel columns: position k of each belongs to entry k, so they must stay equally long.
    // Numbers are held as text too, since TextArray sends them and the SQL casts each array to its
    // column type.
    std::vector<std::string> idx, t1, n1, s1, t2, n2, s2, names;
    std::vector<std::string> paths;  // of the entries a write brings, which copy its body

    // Appends one entry to the eight key columns but not to paths. For the entries a write brings,
    // the caller has to push the path right after, or unnest would pad the shorter column with
    // NULL and the entry would find no row to join.
    void Add(std::int64_t id, const std::pair<PgKey, PgKey>& e, const std::string& name) {
        idx.push_back(std::to_string(id));
        t1.push_back(std::to_string(e.first.rank));
        n1.push_back(e.first.number);
        s1.push_back(e.first.text);
        t2.push_back(std::to_string(e.second.rank));
        n2.push_back(e.second.number);
        s2.push_back(e.second.text);
        names.push_back(name);
    }
};

// Copies by the field's length, so the text is taken whole and not up to a terminator.
std::string FieldText(const pqxx::field& f) { return std::string(f.c_str(), f.size()); }

using ReadSet = std::vector<std::pair<DocPath, std::int64_t>>;

// A document as read under the commit's locks. Version 0 stands for a missing document here and in
// the read functions; stored versions come from change_seq, which starts at 1, so the two cannot
// be confused.
struct CurrentDoc {
    std::optional<std::string> body;
    std::int64_t version = 0;
};

// Runs after a successful commit, on the same connection. A failure is logged and not returned,
// since the caller's writes are already permanent and an error would suggest otherwise.
void MaybeTrim(PostgresStore::Core& core, pqxx::connection& conn) {
    {
        // Held for the count alone, so other committing threads do not wait while the trim talks
        // to the database.
        std::lock_guard lock(core.commits_mutex);
        if (++core.commits % kTrimEvery != 0) return;
    }
    try {
        // Outside an explicit transaction the statement commits by itself, which also releases the
        // cursor lock that docdb_trim takes to the end of its transaction.
        pqxx::nontransaction n(conn);
        n.exec_prepared("trim", static_cast<std::int64_t>(
                                    std::chrono::duration_cast<std::chrono::milliseconds>(core.options.watcher_expiry).count()));
    } catch (...) {
        engine::DebugLog::Warning("docdb: change log trim failed: " + ClassifyCurrentException("trim").outcome.message);
    }
}

// One SQL transaction: lock and read every path involved, check the versions a
// transaction read, apply the writes here and hand the results to the write statement.
Outcome WriteDocs(PostgresStore::Core& core, const std::vector<PreparedWrite>& writes, const ReadSet* reads) {
    // Sets, so a path written several times is locked once, and commits over the same documents
    // name them in the same byte order, which leaves less room for deadlocks.
    std::set<std::string> path_set, coll_set;
    for (const PreparedWrite& w : writes) {
        path_set.insert(w.path.full);
        coll_set.insert(w.path.collection);
    }
    // Documents that were only read are locked and fetched as well; otherwise one could change
    // between the version check and the commit. Their collections are not added, because index
    // entries change only where something is written.
    if (reads)
        for (const auto& r : *reads) path_set.insert(r.first.full);
    const std::string paths = TextArray(std::vector<std::string>(path_set.begin(), path_set.end()));
    const std::string colls = TextArray(std::vector<std::string>(coll_set.begin(), coll_set.end()));

    Outcome last;
    for (int attempt = 1; attempt <= kLockRetries; ++attempt) {
        // Taken anew for each attempt, so a connection discarded by the previous one is replaced.
        // It is declared outside the try block, so the handler can still discard it.
        auto lease = PgLease::Take(core);
        if (!lease.ok()) return lease.outcome();
        // Tells the handler whether COMMIT may have been sent. Before that, a broken link means
        // nothing was written; after it, a repeat could apply the writes twice.
        bool committing = false;
        try {
            // Destroyed before the lease, so an early return or an exception rolls back first and
            // the connection goes to the pool with no transaction open.
            pqxx::work txn(*lease.value);
            txn.exec_prepared("lock", paths, colls, core.options.schema);
            pqxx::result rows = txn.exec_prepared("read", paths, colls);
            std::map<std::string, CurrentDoc> current;
            std::map<std::string, std::vector<IndexDef>> indexes;
            for (const auto& row : rows) {
                // The statement returns two kinds of rows with shared columns. Kind 0 is a
                // document: path, version, body. Kind 1 is a query index: collection, id, filter
                // field, order field.
                if (row[0].as<int>() == 0) {
                    current[FieldText(row[1])] = {FieldText(row[3]), row[2].as<std::int64_t>()};
                } else {
                    indexes[FieldText(row[1])].push_back(
                        {row[2].as<std::int64_t>(), ParseStoredField(FieldText(row[3])), ParseStoredField(FieldText(row[4]))});
                }
            }
            if (reads) {
                for (const auto& [path, version] : *reads) {
                    auto it = current.find(path.full);
                    // A document read as missing was recorded with version 0. If somebody has
                    // since created it as version 57, the comparison is 57 against 0 and the
                    // transaction conflicts, so reads of absent documents are protected too.
                    std::int64_t now = it == current.end() ? 0 : it->second.version;
                    // The path locks last until the transaction ends, so versions that match here
                    // still match at commit. RunTransaction answers Contention by running its body
                    // again.
                    if (now != version)
                        return {Status::Contention, "document changed during the transaction: " + path.full};
                }
            }

            // The state of each path as the writes go along, decoded once.
            struct Working {
                // The document as left by the writes handled so far; empty when it is missing,
                // deleted or does not decode.
                std::optional<Document> doc;
                std::optional<Document> before;  // as stored before this commit
                // Kept apart from doc, because a stored document that does not decode exists
                // without having a value here.
                bool exists = false;
                bool undecodable = false;
                // Stays set after a later write has replaced the document, since the index step
                // needs to know what was stored before this commit.
                bool was_undecodable = false;
            };
            // Keyed by path, so several writes to one document share an entry and build on each
            // other.
            std::map<std::string, Working> state;
            std::vector<std::optional<std::string>> bodies;
            std::vector<std::string> wpaths, wcolls, wnames;
            // Writes that change nothing send no row, so positions in the row vectors and in
            // writes can differ. With writes 0, 1, 2 and the second one skipped, kept is {0, 2}.
            std::vector<std::size_t> kept;  // index into writes of each row sent
            for (std::size_t i = 0; i < writes.size(); ++i) {
                const PreparedWrite& w = writes[i];
                auto [it, fresh] = state.try_emplace(w.path.full);
                Working& ws = it->second;
                // The stored body is decoded at the first write to a path. A later one continues
                // from what the earlier write left: after a Set, an Update of the same document in
                // this commit sees the new fields.
                if (fresh) {
                    auto found = current.find(w.path.full);
                    if (found != current.end() && found->second.body) {
                        ws.exists = true;
                        auto doc = DecodeDocument(*found->second.body);
                        if (doc.ok()) {
                            ws.doc = std::move(doc.value);
                            ws.before = ws.doc;
                        } else {
                            ws.undecodable = ws.was_undecodable = true;
                        }
                    }
                }
                if (ws.undecodable) {
                    // A set or delete replaces a document that no longer decodes; merges and
                    // updates would build on it, so they fail and leave it for inspection.
                    if (w.kind != WriteKind::Set && w.kind != WriteKind::Delete)
                        return {Status::DataLoss, "stored document does not decode: " + w.path.full};
                }
                // For a document that does not decode, only a Set or Delete gets this far, and it
                // is applied as if nothing were stored. A result without a value means the
                // document is to be deleted.
                auto next = ApplyWrite(w, ws.undecodable ? std::nullopt : ws.doc);
                if (!next.ok()) return next.outcome();
                // No row is sent, so the deletion takes no sequence number and leaves no trace in
                // the change log. A stored document that does not decode counts as existing, so
                // its deletion does go through.
                if (!next.value && !ws.exists) continue;  // deleting a missing document changes nothing
                std::optional<std::string> body;
                if (next.value) {
                    // The limit applies to the encoded text, that is, to what is stored. For a
                    // deletion the body stays empty and reaches the statement as NULL, which it
                    // reads as a delete.
                    body = EncodeDocument(*next.value);
                    if (body->size() > kMaxDocumentBytes)
                        return {Status::TooLarge, "document would be " + std::to_string(body->size()) +
                                                      " bytes, above the 1 MiB limit: " + w.path.full};
                }
                // The next write to this path starts from here: after a Set the document decodes
                // again, so a Merge that follows in the same commit is accepted.
                ws.undecodable = false;
                ws.exists = next.value.has_value();
                ws.doc = next.value;
                // These four and kept grow together, one position per row sent. The statement
                // pairs them by position and numbers them in this order.
                wpaths.push_back(w.path.full);
                wcolls.push_back(w.path.collection);
                wnames.push_back(w.path.id);
                bodies.push_back(std::move(body));
                kept.push_back(i);
            }
            // Reached when the writes were all deletions of missing documents. The commit releases
            // the locks; nothing is logged and no listener is notified.
            if (wpaths.empty()) {
                txn.commit();
                return {};
            }
            // One flag per row, "t" for the last write of its path. Those rows alone go to docs,
            // while the change log takes each one.
            std::vector<std::string> lasts(wpaths.size(), "f");
            std::set<std::string> seen;
            // Only keys that change go, as one statement cannot drop and add the same key;
            // every entry a document keeps or gains is written, as it holds a copy of the body.
            EntryColumns gone, come;
            // Walks backwards, so the first time a path turns up is its last write. For writes to
            // a, b, a the flags become f, t, t: position 2 marks a, position 1 marks b, and
            // position 0 finds a already seen.
            for (std::size_t k = wpaths.size(); k-- > 0;) {
                if (!seen.insert(wpaths[k]).second) continue;
                lasts[k] = "t";
                const PreparedWrite& w = writes[kept[k]];
                auto defs = indexes.find(w.path.collection);
                // The collection has no query index yet, so there are no entries to maintain.
                if (defs == indexes.end()) continue;
                // Holds the state after all writes of this commit, next to the one stored before
                // it. Entries are therefore compared once per document and not once per write.
                const Working& ws = state[wpaths[k]];
                // Ids of indexes whose entries for this document are removed by name, because its
                // old keys cannot be worked out. That statement runs ahead of the write, so the
                // entries the write inserts survive it.
                std::vector<std::string> purge;
                for (const IndexDef& def : defs->second) {
                    // Either side can be empty: the document was missing before, is gone now, or
                    // yields no entry for this index.
                    std::optional<std::pair<PgKey, PgKey>> was, now;
                    if (ws.before) was = EntryOf<PgKey>(*ws.before, def, KeyOf);
                    if (ws.doc) now = EntryOf<PgKey>(*ws.doc, def, KeyOf);
                    // This and the comparison that follows exclude each other, and a document that
                    // did not decode has no earlier entry to compare anyway.
                    if (ws.was_undecodable) purge.push_back(std::to_string(def.id));
                    else if (was && (!now || !SameEntry(*was, *now))) gone.Add(def.id, *was, w.path.id);
                    // A kept key too: its copy of the body and version moves on.
                    if (now) {
                        // The path must follow each Add, as the statement joins on it to fetch the
                        // new body and version from the document's last row.
                        come.Add(def.id, *now, w.path.id);
                        come.paths.push_back(w.path.full);
                    }
                }
                // What a document that no longer decodes had in its indexes is unknown here.
                if (!purge.empty()) txn.exec_prepared("purge_entries", TextArray(purge), w.path.id);
            }
            // Written by hand because booleans need no quoting: three rows give, for example,
            // {f,t,t}.
            std::string last_flags = "{";
            for (std::size_t k = 0; k < lasts.size(); ++k) last_flags += (k ? "," : "") + lasts[k];
            last_flags += "}";
            // Without index entries on either side the shorter statement does, with 6 parameters
            // in place of 23. In the longer one the columns of gone fill $7 to $14 and those of
            // come $15 to $23, in the order the SQL names them.
            if (gone.idx.empty() && come.idx.empty())
                txn.exec_prepared("write", TextArray(wpaths), TextArray(wcolls), TextArray(wnames), TextArray(bodies),
                                  last_flags, core.channel);
            else
                txn.exec_prepared("write_indexed", TextArray(wpaths), TextArray(wcolls), TextArray(wnames),
                                  TextArray(bodies), last_flags, core.channel, TextArray(gone.idx), TextArray(gone.t1),
                                  TextArray(gone.n1), TextArray(gone.s1), TextArray(gone.t2), TextArray(gone.n2),
                                  TextArray(gone.s2), TextArray(gone.names), TextArray(come.idx), TextArray(come.t1),
                                  TextArray(come.n1), TextArray(come.s1), TextArray(come.t2), TextArray(come.n2),
                                  TextArray(come.s2), TextArray(come.names), TextArray(come.paths));
            // Must be set before the call and not after it: if the link breaks inside commit, the
            // handler has to take the outcome as unknown and not send the writes again.
            committing = true;
            txn.commit();
            MaybeTrim(core, *lease.value);
            return {};
        } catch (...) {
            PgFailure f = ClassifyCurrentException("commit");
            // Without this the lease would hand the dead connection back to the pool for another
            // request to trip over.
            if (f.broken) lease.value.Discard();
            // A link that broke before COMMIT was sent wrote nothing: a fresh connection may
            // pass (a pooled one whose server restarted fails on first use).
            bool again = f.retry || (f.broken && !committing && attempt == 1);
            if (!again || attempt == kLockRetries) return f.outcome;
            last = f.outcome;
            // Lock conflicts wait so the competing commits can finish. A broken link is retried at
            // once, as waiting would not repair it.
            if (f.retry) RetryBackoff(attempt);
        }
    }
    return last;
}

// A missing document is passed as no data with version 0, which callers compare and hand back like
// any other version.
Snapshot MakeSnapshot(const DocPath& path, std::optional<Document> data, std::int64_t version) {
    return Snapshot{path.full, path.id, std::move(data), version};
}

// Reads one document on `conn` outside any transaction.
Result<Snapshot> ReadOne(pqxx::connection& conn, const DocPath& path) {
    using R = Result<Snapshot>;
    // Version and body come from one statement, so they belong to the same write. SQL errors leave
    // as exceptions for WithConnection to judge; a body that does not decode is a returned
    // failure, so it is not retried.
    pqxx::nontransaction n(conn);
    pqxx::result r = n.exec_prepared("get", path.full);
    if (r.empty()) return {Status::Ok, {}, MakeSnapshot(path, std::nullopt, 0)};
    // A view into the result, which outlives the decoding, so the body is not copied first.
    auto doc = DecodeDocument(std::string_view(r[0][1].c_str(), r[0][1].size()));
    if (!doc.ok()) return R::Fail({doc.status, doc.message + ": " + path.full});
    return {Status::Ok, {}, MakeSnapshot(path, std::move(doc.value), r[0][0].as<std::int64_t>())};
}

// Runs `read` on a pooled connection; a connection found broken is replaced once.
template <class T, class F>
Result<T> WithConnection(PostgresStore::Core& core, std::string_view what, F&& read) {
    // Has no end condition because the handler returns on the second failure at the latest. The
    // callback may thus run twice and must bear that; EnsureIndex does, since it registers with ON
    // CONFLICT DO NOTHING.
    for (int attempt = 1;; ++attempt) {
        auto lease = PgLease::Take(core);
        if (!lease.ok()) return Result<T>::Fail(lease.outcome());
        try {
            return read(*lease.value);
        } catch (...) {
            PgFailure f = ClassifyCurrentException(what);
            if (f.broken) lease.value.Discard();
            // Lock conflicts are repeated as well, on the same terms. Other errors would come back
            // the same, so they are returned at once.
            if (!(f.broken || f.retry) || attempt >= 2) return Result<T>::Fail(f.outcome);
        }
    }
}

// The transaction as its body sees it. Reads go to the database one by one, with no SQL
// transaction open between them, and writes are only collected. Consistency comes at the end, when
// WriteDocs compares the versions recorded here under its locks. Holds no lock of its own, so it
// must not be used from several threads at once.
class PgTransaction final : public Transaction {
public:
    explicit PgTransaction(PostgresStore::Core& core) : core_(core) {}

    Result<Snapshot> Get(const std::string& path) override {
        using R = Result<Snapshot>;
        // Collected writes are not in the database yet, so a read after one would return the old
        // state of a document this transaction has already changed.
        if (!writes_.empty()) return R::Fail(Invalid("a transaction reads before it writes"));
        auto parsed = ParseDocumentPath(path);
        if (!parsed.ok()) return R::Fail(parsed.outcome());
        auto got = WithConnection<Snapshot>(core_, "transaction read",
                                            [&](pqxx::connection& c) { return ReadOne(c, parsed.value); });
        if (!got.ok()) return got;
        // The version of the first read is the one kept. If a document was read at 12 and comes
        // back at 15, the body has seen two states of it; the attempt is then marked as conflicted
        // and its writes are not sent.
        auto seen = std::find_if(reads_.begin(), reads_.end(), [&](const auto& r) { return r.first.full == parsed.value.full; });
        if (seen == reads_.end()) reads_.emplace_back(parsed.value, got.value.version);
        else if (seen->second != got.value.version) conflicted_ = true;
        return got;
    }
    // Like the other three write methods, this only collects. A bad path or value shows up when
    // RunTransaction prepares the writes, after the body has returned.
    void Set(std::string path, Document data) override { writes_.push_back({WriteKind::Set, std::move(path), std::move(data)}); }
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
    PostgresStore::Core& core_;
    ReadSet reads_;
    std::vector<Write> writes_;
    // Not reset once set: RunTransaction makes a new object for each attempt.
    bool conflicted_ = false;
};

// Checks the writes in order and stops at the first bad one. This happens before a connection is
// taken, so a batch with one invalid write leaves the database untouched.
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

// A lost link must surface as an error: pqxx would otherwise reconnect silently and run
// later statements without this session's settings. Deprecated, but still in force.
void InhibitReactivation(pqxx::connection& conn) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    conn.inhibit_reactivation(true);
#pragma GCC diagnostic pop
}

// libpq takes the timeout from the connection string; a URL carries it as a parameter.
std::string WithConnectTimeout(const std::string& url, std::chrono::milliseconds timeout) {
    // Rounds up to whole seconds, the unit libpq uses: 1500 ms give 2, 250 ms give 1. At least 1
    // is sent, because libpq takes 0 as waiting without limit.
    long seconds = std::max<long>(1, static_cast<long>((timeout.count() + 999) / 1000));
    // rfind with position 0 tests for a prefix without scanning the rest. Other strings are taken
    // as libpq's key=value form, where settings are separated by spaces.
    bool is_url = url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
    if (!is_url) return url + " connect_timeout=" + std::to_string(seconds);
    // Joins with "&" when the URL already has parameters: "...?sslmode=require" continues with
    // "&connect_timeout=2".
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=" + std::to_string(seconds);
}

}  // namespace

// --- shared internals ---

std::string TextArray(const std::vector<std::optional<std::string>>& items) {
    // Elements are quoted without exception, so commas, braces, empty texts and the word NULL
    // remain plain data; only the unquoted NULL is a null. The two elements a"b and nullopt give
    // {"a\"b",NULL}.
    std::string out = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        if (!items[i]) {
            out += "NULL";
            continue;
        }
        out += '"';
        for (char c : *items[i]) {
            // Quotes and backslashes are the two characters with a meaning inside a quoted
            // element.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

// The same format without nulls. It also carries numbers: {"1","22"} is valid input for a BIGINT[]
// parameter, and an empty vector gives {}, an array with no elements.
std::string TextArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += '"';
        for (char c : items[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

PgFailure ClassifyCurrentException(std::string_view what_failed) {
    const std::string prefix = std::string(what_failed) + ": ";
    try {
        // Throws the current exception again so the handlers below can sort it by type. With no
        // exception in flight this would end the process.
        throw;
    } catch (const pqxx::in_doubt_error& e) {
        // Neither the writes nor their absence can be assumed, so retry stays false and the
        // message says so.
        return {{Status::Unavailable, prefix + "the connection broke during COMMIT, so its outcome is unknown"}, false, true};
    } catch (const pqxx::broken_connection& e) {
        return {{Status::Unavailable, prefix + "connection to the database lost: " + e.what()}, false, true};
    } catch (const pqxx::deadlock_detected& e) {
        // This type and the next derive from sql_error and must be caught ahead of it, or
        // conflicts would end up as IoError and not be retried.
        return {{Status::Contention, prefix + e.what()}, true, false};
    } catch (const pqxx::serialization_failure& e) {
        return {{Status::Contention, prefix + e.what()}, true, false};
    } catch (const pqxx::sql_error& e) {
        // The first two characters of an SQLSTATE name its class. 57014, a cancelled query, is in
        // class 57 but leaves the connection usable, while 57P01, a shutdown by the administrator,
        // does not.
        const std::string state = e.sqlstate();
        std::string cls = state.substr(0, 2);
        if (cls == "08" || cls == "57" || state == "55P03" || cls == "53") {
            // Connection failures, shutdowns and cancels, lock time-outs, exhausted resources.
            bool broken = cls == "08" || state == "57P01" || state == "57P02" || state == "57P03";
            // Not marked for retry: a request that ran into the lock time-out has waited already,
            // so the caller is told at once.
            return {{Status::Unavailable, prefix + e.what()}, false, broken};
        }
        // Class 54 stands for a program limit that was exceeded, such as a value too large for an
        // index row.
        if (cls == "54") return {{Status::TooLarge, prefix + e.what()}, false, false};
        // The server rejected the statement but the session works on, so the connection may go
        // back to the pool.
        return {{Status::IoError, prefix + e.what()}, false, false};
    } catch (const pqxx::usage_error& e) {
        return {{Status::Unavailable, prefix + e.what()}, false, true};
    } catch (const std::exception& e) {
        // Nothing is known about the state the connection was left in, so it is dropped.
        return {{Status::IoError, prefix + e.what()}, false, true};
    } catch (...) {
        return {{Status::IoError, prefix + "unknown failure"}, false, true};
    }
}

// Looks for an injected failure that applies to a call. Rules are tried in the order they were
// added, and the first that fits one of the requests wins. A call uses up one count however many
// of its requests fit: a rule with count 3 fails three calls.
std::optional<Outcome> PostgresStore::Core::TakeFailure(
    const std::vector<std::pair<unsigned, std::string_view>>& requests) {
    std::lock_guard lock(rules_mutex);
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        for (const auto& [op, path] : requests) {
            // ops is a bit set, so one rule can cover several kinds of request.
            if (!(it->ops & op)) continue;
            // An empty prefix fits each path. A path shorter than the prefix yields a shorter
            // piece and so does not match.
            if (!it->path_prefix.empty() && path.substr(0, it->path_prefix.size()) != it->path_prefix) continue;
            // Copied out before the rule may be erased, as erasing destroys its message. The loop
            // iterator is invalid after that too, which is why the function returns straight away.
            Outcome o{it->status, it->message};
            if (--it->count <= 0) rules.erase(it);
            return o;
        }
    }
    return std::nullopt;
}

// Touches nothing but the options, which do not change once Open has stored them, so threads may
// connect at the same time without a lock.
Result<std::unique_ptr<pqxx::connection>> PostgresStore::Core::Connect() const {
    using R = Result<std::unique_ptr<pqxx::connection>>;
    try {
        auto conn = std::make_unique<pqxx::connection>(WithConnectTimeout(options.url, options.connect_timeout));
        SetUp(*conn);
        return {Status::Ok, {}, std::move(conn)};
    } catch (...) {
        return R::Fail(ClassifyCurrentException("connect").outcome);
    }
}

void PostgresStore::Core::SetUp(pqxx::connection& conn) const {
    InhibitReactivation(conn);
    {
        // One request: across a network each statement of its own is a round trip more.
        pqxx::nontransaction n(conn);
        // The table names in kStatements carry no schema, so search_path has to be set before they
        // are prepared. PostgreSQL reads a bare lock_timeout number as milliseconds.
        n.exec("SET search_path TO \"" + options.schema + "\"; " +
               "SET lock_timeout = " + std::to_string(options.lock_timeout.count()) + "; " +
               // A client that vanishes mid-transaction must not hold its locks for long.
               "SET idle_in_transaction_session_timeout = 60000; "
               // The statements are fixed and driven by keys and arrays; planning each run
               // for its parameters (which the planner keeps choosing for arrays) costs
               // more than running it.
               "SET plan_cache_mode = force_generic_plan");
    }
    for (const auto& [name, sql] : kStatements) conn.prepare(name, sql);
}

// Takes the connection returned last, or opens one when the pool is empty. It does not wait for
// another thread to finish, so the number of connections follows the number of requests running at
// once.
Result<PgLease> PgLease::Take(PostgresStore::Core& core) {
    PgLease lease;
    lease.core_ = &core;
    {
        // Released before connecting, so a slow connect holds up this request alone.
        std::lock_guard lock(core.pool_mutex);
        if (!core.pool.empty()) {
            lease.conn_ = std::move(core.pool.back());
            core.pool.pop_back();
        }
    }
    if (!lease.conn_) {
        auto conn = core.Connect();
        if (!conn.ok()) return Result<PgLease>::Fail(conn.outcome());
        lease.conn_ = std::move(conn.value);
    }
    return {Status::Ok, {}, std::move(lease)};
}

// Swaps, so the connection held before goes to `other`, whose destructor returns it to the pool.
PgLease& PgLease::operator=(PgLease&& other) noexcept {
    std::swap(core_, other.core_);
    std::swap(conn_, other.conn_);
    return *this;
}

// Nothing to return when the lease was moved from, which clears core_, or discarded, which clears
// conn_. The Core must outlive the lease, and a transaction on the connection must have ended
// before this point.
PgLease::~PgLease() {
    if (!core_ || !conn_) return;
    std::lock_guard lock(core_->pool_mutex);
    core_->pool.push_back(std::move(conn_));
}

// --- the store ---

Result<std::unique_ptr<PostgresStore>> PostgresStore::Open(PostgresOptions options) {
    using R = Result<std::unique_ptr<PostgresStore>>;
    if (options.url.empty()) return R::Fail(Invalid("no database URL given"));
    // Checked before anything else uses the name, as it is spliced into statements that cannot
    // take it as a parameter.
    if (!ValidSchemaName(options.schema)) return R::Fail(Invalid("the schema name must be a plain lower-case identifier"));
    auto core = std::make_shared<Core>();
    core->options = std::move(options);
    // Serves both as the NOTIFY channel and, with "/commit" appended in the write statements, as
    // the key of the commit lock. Stores on one schema must therefore build it alike.
    core->channel = "docdb_" + core->options.schema;
    {
        // Host, process id and 64 random bits together tell apart stores on other machines and
        // several in one process. The host buffer is zeroed and one byte is held back, so a name
        // that was cut short still ends properly.
        std::random_device rd;
        char host[64] = {};
        gethostname(host, sizeof host - 1);
        char id[160];
        std::snprintf(id, sizeof id, "%s-pid%d-%08x%08x", host, static_cast<int>(getpid()), rd(), rd());
        core->watcher_id = id;
    }
    std::unique_ptr<pqxx::connection> first;
    try {
        // Connects without SetUp, because that prepares statements over tables which may not exist
        // yet.
        first = std::make_unique<pqxx::connection>(WithConnectTimeout(core->options.url, core->options.connect_timeout));
        pqxx::connection& conn = *first;
        InhibitReactivation(conn);
        const std::string quoted = "\"" + core->options.schema + "\"";
        // A world in use has its current schema: one statement says so, with no lock and no
        // transaction. Anything else (no store yet, an older one, no right to read it) goes
        // through the setup below, which reports what is wrong.
        int found = 0;
        // Only errors reported by the server end here, such as a missing table. A lost connection
        // goes on to the outer handler and fails the call.
        try {
            pqxx::nontransaction n(conn);
            // Names the schema explicitly, as this session has no search_path for it yet.
            pqxx::result r = n.exec("SELECT version FROM " + quoted + ".meta");
            if (!r.empty()) found = r[0][0].as<int>();
        } catch (const pqxx::sql_error&) {
            found = 0;
        }
        // An older program must not run against a layout it does not know, so it stops before
        // changing anything.
        if (found > kSchemaVersion) return R::Fail({Status::IoError, "the store schema was written by a newer version"});
        if (found != kSchemaVersion) {
            // The whole setup is one transaction, as PostgreSQL can roll back table definitions
            // too. A failure half way leaves the database as it was.
            pqxx::work txn(conn);
            // Processes opening one schema at once take turns to create it.
            txn.exec("SELECT pg_advisory_xact_lock(hashtextextended('docdb schema setup', 0))");
            // A world's role owns its schema but may not create schemas (nor, so, run CREATE
            // SCHEMA IF NOT EXISTS, which asks for that right first).
            if (txn.exec_params("SELECT 1 FROM pg_namespace WHERE nspname = $1", core->options.schema).empty())
                txn.exec("CREATE SCHEMA " + quoted);
            // LOCAL ends with the transaction, so the setting does not outlast the setup; SetUp
            // makes the lasting one.
            txn.exec("SET LOCAL search_path TO " + quoted);
            // to_regclass answers NULL for a missing table where a plain SELECT would fail and
            // abort the transaction. The version is read again under the lock, because another
            // process may have finished the setup while this one waited; then nothing is left to
            // do.
            pqxx::result have = txn.exec("SELECT to_regclass('meta') IS NOT NULL");
            int version = 0;
            if (have[0][0].as<bool>()) version = txn.exec("SELECT version FROM meta")[0][0].as<int>();
            if (version > kSchemaVersion)
                return R::Fail({Status::IoError, "the store schema was written by a newer version"});
            // One script serves an empty schema and older ones alike: its statements create what
            // is missing, replace the functions and fill added columns. New statements in it have
            // to tolerate being run on each of these.
            if (version < kSchemaVersion) txn.exec(ReplaceAll(kSchemaSql, "@S@", core->options.schema));
            // Schemas before the sequence counted in a one-row table: carry on above it.
            if (version == 1 || version == 2)
                txn.exec("SELECT setval('change_seq', greatest((SELECT seq FROM counter), "
                         "(SELECT coalesce(max(seq), 0) FROM changes), (SELECT coalesce(max(version), 0) FROM docs)) + 1)");
            txn.commit();
        }
    } catch (...) {
        return R::Fail(ClassifyCurrentException("open store").outcome);
    }
    // The first request needs a connection at once: this one, rather than a new one (a
    // connect costs several round trips). Without it, the first request connects itself.
    try {
        // Now that the tables exist the statements can be prepared. The store is usable even if
        // this fails, as Take opens a connection when the pool is empty.
        core->SetUp(*first);
        // Needs no pool lock, since no other thread knows this Core yet.
        core->pool.push_back(std::move(first));
    } catch (...) {
        engine::DebugLog::Warning("docdb: " + ClassifyCurrentException("set up a connection").outcome.message);
    }
    return {Status::Ok, {}, std::unique_ptr<PostgresStore>(new PostgresStore(std::move(core)))};
}

// Removes the schema with everything in it, over a connection of its own. A schema that does not
// exist counts as success.
Outcome PostgresStore::DropSchema(const PostgresOptions& options) {
    if (!ValidSchemaName(options.schema)) return Invalid("the schema name must be a plain lower-case identifier");
    try {
        pqxx::connection conn(WithConnectTimeout(options.url, options.connect_timeout));
        pqxx::nontransaction n(conn);
        n.exec("DROP SCHEMA IF EXISTS \"" + options.schema + "\" CASCADE");
        return {};
    } catch (...) {
        return ClassifyCurrentException("drop schema").outcome;
    }
}

// The watcher is built from core_ and not from the parameter, which has been moved from by then,
// so core_ must be declared ahead of watcher_ in the class.
PostgresStore::PostgresStore(std::shared_ptr<Core> core)
    : core_(std::move(core)), watcher_(std::make_unique<Watcher>(core_)), jobs_(std::make_unique<engine::WorkerPool::Queue>()) {}

PostgresStore::~PostgresStore() {
    // The queue goes first, while watcher_ and core_ still exist, since a queued job can call into
    // this store.
    jobs_.reset();
    watcher_.reset();
}

void PostgresStore::Dispatch(std::function<void()> job) { jobs_->Push(std::move(job)); }

// Appended at the end, so a rule added earlier takes precedence while it still has counts left.
void PostgresStore::InjectFailure(FailureRule rule) {
    std::lock_guard lock(core_->rules_mutex);
    core_->rules.push_back(std::move(rule));
}

void PostgresStore::ClearInjectedFailures() {
    std::lock_guard lock(core_->rules_mutex);
    core_->rules.clear();
}

Result<Snapshot> PostgresStore::Get(const std::string& path) {
    using R = Result<Snapshot>;
    // Checked before the injected failures, so a malformed path does not use up a rule.
    auto parsed = ParseDocumentPath(path);
    if (!parsed.ok()) return R::Fail(parsed.outcome());
    if (auto failure = core_->TakeFailure({{kOpGet, path}})) return R::Fail(*failure);
    return WithConnection<Snapshot>(*core_, "read", [&](pqxx::connection& c) { return ReadOne(c, parsed.value); });
}

Result<std::vector<Snapshot>> PostgresStore::GetAll(const std::vector<std::string>& paths) {
    using R = Result<std::vector<Snapshot>>;
    std::vector<DocPath> parsed;
    parsed.reserve(paths.size());
    // The whole list is checked first: one malformed path fails the call before a rule is used up
    // or a connection taken.
    for (const std::string& path : paths) {
        auto p = ParseDocumentPath(path);
        if (!p.ok()) return R::Fail(p.outcome());
        parsed.push_back(std::move(p.value));
    }
    // One call per path, unlike in Commit, stopping at the first failure.
    for (const std::string& path : paths) {
        if (auto failure = core_->TakeFailure({{kOpGet, path}})) return R::Fail(*failure);
    }
    if (paths.empty()) return {Status::Ok, {}, {}};
    return WithConnection<std::vector<Snapshot>>(*core_, "read", [&](pqxx::connection& c) -> R {
        // A single statement reads the documents, so the snapshots all show the same moment.
        pqxx::nontransaction n(c);
        pqxx::result rows = n.exec_prepared("get_all", TextArray(paths));
        // The rows come in no set order and hold a document once even if it was asked for twice.
        // Looking them up by path lets the result follow the request, repeats included.
        std::map<std::string, std::pair<std::int64_t, std::string>, std::less<>> found;
        for (const auto& row : rows) found.emplace(FieldText(row[0]), std::pair{row[1].as<std::int64_t>(), FieldText(row[2])});
        std::vector<Snapshot> out;
        out.reserve(parsed.size());
        for (const DocPath& path : parsed) {
            auto it = found.find(path.full);
            if (it == found.end()) {
                out.push_back(MakeSnapshot(path, std::nullopt, 0));
                continue;
            }
            auto doc = DecodeDocument(it->second.second);
            // One body that does not decode fails the whole call, so the caller is never handed a
            // list with a gap it cannot see.
            if (!doc.ok()) return R::Fail({doc.status, doc.message + ": " + path.full});
            out.push_back(MakeSnapshot(path, std::move(doc.value), it->second.first));
        }
        return {Status::Ok, {}, std::move(out)};
    });
}

// Returns the id of the index for a collection and its two fields, creating it on first use. It
// looks in this store's cache, then in query_indexes without a lock, and only then takes the
// exclusive lock to register and fill it. It opens transactions on the connection, so the caller
// must have none open there.
static Result<std::int64_t> EnsureIndex(PostgresStore::Core& core, pqxx::connection& conn, const std::string& coll,
                                        const std::string& eq_field, const std::string& order_field) {
    auto key = std::make_tuple(coll, eq_field, order_field);
    {
        // Not held during the SQL below. Two threads may both miss here; the unique constraint on
        // query_indexes still leaves them with one id.
        std::lock_guard lock(core.index_mutex);
        auto it = core.index_ids.find(key);
        if (it != core.index_ids.end()) return {Status::Ok, {}, it->second};
    }
    std::int64_t id = 0;
    {
        // A row found here belongs to a finished index, because registering and filling are
        // committed together.
        pqxx::nontransaction n(conn);
        pqxx::result r = n.exec_prepared("find_index", coll, eq_field, order_field);
        if (!r.empty()) id = r[0][0].as<std::int64_t>();
    }
    // BIGSERIAL numbers from 1, so 0 can mean "not found".
    if (id == 0) {
        // Registered and filled under the collection's exclusive lock: writers hold it shared
        // from before they read the index list until they commit, so each either finished
        // before the fill reads its document or sees the new index and keeps it current.
        pqxx::work txn(conn);
        // The text must be the same one the "lock" statement builds for a collection, schema then
        // "/c/" then name. With any difference writers and the fill would no longer exclude each
        // other.
        txn.exec_params("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", core.options.schema + "/c/" + coll);
        pqxx::result r = txn.exec_params(
            "INSERT INTO query_indexes(coll, eq_field, order_field) VALUES($1, $2, $3) ON CONFLICT DO NOTHING RETURNING id",
            coll, eq_field, order_field);
        // No row back means that another process registered the index after the lookup above. It
        // held the same lock until it committed, so its row is visible now and its entries are
        // complete.
        if (r.empty()) {
            id = txn.exec_prepared("find_index", coll, eq_field, order_field)[0][0].as<std::int64_t>();
        } else {
            id = r[0][0].as<std::int64_t>();
            IndexDef def{id, ParseStoredField(eq_field), ParseStoredField(order_field)};
            EntryColumns entries;
            std::vector<std::string> bodies, versions;
            // Reads the entire collection into memory, while commits to that collection wait for
            // the lock. This cost falls on the first query of its shape.
            pqxx::result docs = txn.exec_params("SELECT name, body, version FROM docs WHERE coll = $1", coll);
            for (const auto& row : docs) {
                std::string name = FieldText(row[0]);
                auto doc = DecodeDocument(std::string_view(row[1].c_str(), row[1].size()));
                // Such a document is missing from the results of this index until it is replaced;
                // WriteDocs then adds its entry.
                if (!doc.ok()) {
                    engine::DebugLog::Warning("docdb: left out of a query index, " + doc.message + ": " + coll + "/" + name);
                    continue;
                }
                // Documents that yield no entry for this index are passed over and so do not
                // appear in queries that use it.
                if (auto e = EntryOf<PgKey>(doc.value, def, KeyOf)) {
                    entries.Add(id, *e, name);
                    bodies.push_back(FieldText(row[1]));
                    versions.push_back(FieldText(row[2]));
                }
            }
            if (!entries.idx.empty())
                txn.exec_params(
                    "INSERT INTO index_entries(idx, t1, n1, s1, t2, n2, s2, name, body, version) SELECT * FROM unnest("
                    "$1::BIGINT[], $2::SMALLINT[], $3::NUMERIC[], $4::TEXT[], $5::SMALLINT[], $6::NUMERIC[], $7::TEXT[], "
                    "$8::TEXT[], $9::TEXT[], $10::BIGINT[]) ON CONFLICT DO NOTHING",
                    TextArray(entries.idx), TextArray(entries.t1), TextArray(entries.n1), TextArray(entries.s1),
                    TextArray(entries.t2), TextArray(entries.n2), TextArray(entries.s2), TextArray(entries.names),
                    TextArray(bodies), TextArray(versions));
        }
        txn.commit();
    }
    // Reached only after the commit. A failed fill leaves as an exception, so the id of an index
    // that was rolled back does not get into the cache.
    std::lock_guard lock(core.index_mutex);
    core.index_ids[key] = id;
    return {Status::Ok, {}, id};
}

// Checks the query completely, then runs one of five prepared statements. Without filter and
// ordering it reads docs by name; otherwise it reads an index made for exactly this pair of
// fields, in which an unused field is the empty text.
Result<std::vector<Snapshot>> PostgresStore::RunQuery(const Query& query) {
    using R = Result<std::vector<Snapshot>>;
    auto coll = ParseCollectionPath(query.collection);
    if (!coll.ok()) return R::Fail(coll.outcome());
    std::string eq_field, order_field;
    if (query.where_equal) {
        auto fp = ParseFieldPath(query.where_equal->first);
        if (!fp.ok()) return R::Fail(fp.outcome());
        // This text is stored in query_indexes, and ParseStoredField turns it back into a field
        // when entries are computed.
        eq_field = fp.value.ToString();
        const Value& v = query.where_equal->second;
        // KeyOf takes unlisted kinds for text, so lists, maps and the like have to be turned away
        // here.
        if (!IsIndexable(v)) return R::Fail(Invalid("a filter value must be null, bool, number, timestamp or text"));
        if (auto o = CheckStoredValue(v, 0); !o.ok()) return R::Fail(o);
    }
    if (query.order_by) {
        auto fp = ParseFieldPath(*query.order_by);
        if (!fp.ok()) return R::Fail(fp.outcome());
        order_field = fp.value.ToString();
    }
    if (query.start_after) {
        // The position is a value of the ordering field, so without one there is nothing to
        // compare it with.
        if (!query.order_by) return R::Fail(Invalid("start-after needs an ordering"));
        if (!IsIndexable(*query.start_after))
            return R::Fail(Invalid("a cursor value must be null, bool, number, timestamp or text"));
        if (auto o = CheckStoredValue(*query.start_after, 0); !o.ok()) return R::Fail(o);
    }
    if (auto failure = core_->TakeFailure({{kOpQuery, query.collection}})) return R::Fail(*failure);

    // The statements always bind a limit; the largest BIGINT stands for none.
    std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    // Clamped while still unsigned, as a huge size_t would turn negative in the cast and
    // PostgreSQL rejects a negative LIMIT.
    if (query.limit) limit = static_cast<std::int64_t>(std::min<std::size_t>(*query.limit, static_cast<std::size_t>(limit)));

    return WithConnection<std::vector<Snapshot>>(*core_, "query " + coll.value, [&](pqxx::connection& conn) -> R {
        pqxx::result rows;
        if (eq_field.empty() && order_field.empty()) {
            pqxx::nontransaction n(conn);
            rows = n.exec_prepared("scan", coll.value, limit);
        } else {
            // Has to come before the nontransaction below: it opens its own on this connection,
            // and pqxx allows one at a time.
            auto idx = EnsureIndex(*core_, conn, coll.value, eq_field, order_field);
            if (!idx.ok()) return R::Fail(idx.outcome());
            bool desc = query.direction == Direction::Descending;
            // The "after" forms compare the order key alone and not the name, so all entries equal
            // to the cursor are skipped. With order values 5, 5, 7 and cursor 5, the result starts
            // at 7.
            const char* name = query.start_after ? (desc ? "q_desc_after" : "q_asc_after") : (desc ? "q_desc" : "q_asc");
            // Without a filter this is the null key, so the statement selects the entries whose
            // first key is rank 0, number 0 and no text.
            PgKey k1 = query.where_equal ? KeyOf(query.where_equal->second) : PgKey{};
            PgKey k2 = query.start_after ? KeyOf(*query.start_after) : PgKey{};
            pqxx::nontransaction n(conn);
            if (query.start_after)
                rows = n.exec_prepared(name, idx.value, k1.rank, k1.number, k1.text, k2.rank, k2.number, k2.text, limit);
            else
                rows = n.exec_prepared(name, idx.value, k1.rank, k1.number, k1.text, limit);
        }
        std::vector<Snapshot> out;
        out.reserve(rows.size());
        for (const auto& row : rows) {
            Snapshot s;
            s.id = FieldText(row[0]);
            // Index rows carry the name only, so the full path is put together again from the
            // collection.
            s.path = coll.value + "/" + s.id;
            s.version = row[2].as<std::int64_t>();
            auto doc = DecodeDocument(std::string_view(row[1].c_str(), row[1].size()));
            if (!doc.ok()) return R::Fail({doc.status, doc.message + ": " + s.path});
            s.data = std::move(doc.value);
            out.push_back(std::move(s));
        }
        return {Status::Ok, {}, std::move(out)};
    });
}

// Applies the writes as one unit. With no read set there is no version check: concurrent commits
// to one document are put in order by its lock, and the later one builds on the earlier.
Outcome PostgresStore::Commit(const std::vector<Write>& writes) {
    if (writes.empty()) return {};
    auto prepared = PrepareAll(writes);
    if (!prepared.ok()) return prepared.outcome();
    std::vector<std::pair<unsigned, std::string_view>> requests;
    // The views point into writes, which outlives them.
    for (const Write& w : writes) requests.emplace_back(OpOfWrite(w.kind), w.path);
    // Asked once for the whole batch, so one matching write fails all of them and a single count
    // is used.
    if (auto failure = core_->TakeFailure(requests)) return *failure;
    return WriteDocs(*core_, prepared.value, nullptr);
}

// Optimistic transaction: the body runs without locks, then its writes go through only if what it
// read is unchanged. The body can run several times, so its effects outside the transaction must
// bear repeating.
Outcome PostgresStore::RunTransaction(const TransactionBody& body, TransactionOptions options) {
    // At least one attempt is made, even for a limit of zero or less.
    int attempts = std::max(1, options.max_attempts);
    Outcome last;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // New for each attempt, so reads, writes and the conflict mark of a failed one are not
        // carried over.
        PgTransaction txn(*core_);
        Outcome o = body(txn);
        // A failure from the body itself ends the transaction whatever its status, with nothing
        // written.
        if (!o.ok()) return o;
        // A transaction that only read is done here; its versions are not checked again.
        if (txn.writes().empty()) return {};
        // Already known to fail the version check, so the trip to the database is saved and the
        // body runs again after the wait.
        if (!txn.conflicted()) {
            auto prepared = PrepareAll(txn.writes());
            if (!prepared.ok()) return prepared.outcome();
            std::vector<std::pair<unsigned, std::string_view>> requests;
            // Counted as transaction requests whatever the kind of write, so failure rules can
            // single them out.
            for (const Write& w : txn.writes()) requests.emplace_back(kOpTransaction, w.path);
            if (auto failure = core_->TakeFailure(requests)) return *failure;
            last = WriteDocs(*core_, prepared.value, &txn.reads());
            if (last.ok()) return last;
            // Contention, from changed versions or from lock conflicts that outlasted the retries
            // in WriteDocs, is worth another run of the body. Anything else is final, above all a
            // commit with unknown outcome, which might otherwise be applied twice.
            if (last.status != Status::Contention) return last;
        }
        // No wait after the last attempt, as nothing follows it.
        if (attempt < attempts) RetryBackoff(attempt);
    }
    return {Status::Contention, "transaction gave up after " + std::to_string(attempts) +
                                    " attempts: the documents it read kept changing (" + last.message + ")"};
}

// Returns a handle in each case, so a bad path or an injected failure cannot be returned from
// here; it is handed to the watcher together with the callback.
ListenerHandle PostgresStore::Listen(const std::string& path, SnapshotCallback on_snapshot, Delivery delivery) {
    auto parsed = ParseDocumentPath(path);
    std::optional<Outcome> failure;
    if (!parsed.ok()) failure = parsed.outcome();
    else failure = core_->TakeFailure({{kOpListen, path}});
    // A path that does not parse is kept as given, with the other parts empty, so the watcher
    // still has a name for it.
    DocPath where = parsed.ok() ? parsed.value : DocPath{path, {}, {}};
    return watcher_->Listen(std::move(where), std::move(on_snapshot), delivery, std::move(failure));
}

ListenerHandle PostgresStore::ListenAfter(const std::string& path, std::int64_t afterVersion,
                                          SnapshotCallback on_snapshot, Delivery delivery) {
    // Nothing seen yet: the current state comes first, as for any listener.
    if (afterVersion <= 0) return Listen(path, std::move(on_snapshot), delivery);
    // A document's version is the change sequence of its last write, so afterVersion is at the
    // same time a position in the change log from which the watcher can go on.
    auto parsed = ParseDocumentPath(path);
    std::optional<Outcome> failure;
    if (!parsed.ok()) failure = parsed.outcome();
    else failure = core_->TakeFailure({{kOpListen, path}});
    DocPath where = parsed.ok() ? parsed.value : DocPath{path, {}, {}};
    return watcher_->Listen(std::move(where), std::move(on_snapshot), delivery, std::move(failure), afterVersion);
}

}  // namespace docdb
