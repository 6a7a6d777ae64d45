// Each store through its interface: reads, queries, limits, injected failures, transactions,
// async; and the SQLite store's disk faults and damaged files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>
#include <tuple>

#include "docdb/value_codec.h"
#include "docdb_test_util.h"
#include "engine/main_thread.h"
#include "fault_vfs.h"
#include "store_backends.h"

namespace docdb_test {
namespace {

using namespace docdb;

// Runs its tests once per local kind of store. GoogleTest builds a new fixture for each test, so
// every test begins with its own backend and a store opened on the default place, "main".
class StoreTest : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        store_ = backend_->Open();
        // A fatal failure in SetUp keeps the test body from running, so db() is not called on a
        // null store.
        ASSERT_TRUE(store_);
    }
    Store& db() { return *store_; }

    // Declared before store_, so it is destroyed after it: the store is gone before the backend
    // that holds its place. GetParam() can be used here because GoogleTest sets the parameter
    // before it constructs the fixture.
    std::unique_ptr<StoreBackend> backend_ = MakeBackend(GetParam());
    std::unique_ptr<Store> store_;
};

// The name function turns the parameter into the last part of the test name, as in
// "Stores/StoreTest.TransactionOutcomes/Sqlite". GoogleTest needs these names to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::ValuesIn(AllBackends()),
                         [](const auto& info) { return BackendName(info.param); });

// Disk faults and damaged files of the SQLite store.
class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = OpenStore(dir_.File());
        ASSERT_TRUE(store_);
    }
    Store& db() { return *store_; }

    // Must stay above store_. Members are destroyed in reverse order, so the store closes its file
    // before the directory object goes.
    ScratchDir dir_;
    std::unique_ptr<SqliteStore> store_;
};

// Keeps the order of the result, so comparing with a list of ids checks the sorting as well as the
// selection. The status is not looked at: a test that cares about it checks r itself.
std::vector<std::string> Ids(const Result<std::vector<Snapshot>>& r) {
    std::vector<std::string> out;
    for (const Snapshot& s : r.value) out.push_back(s.id);
    return out;
}

// Pins down the difference between "no such document" and "a document with no fields". Both reads
// succeed; the missing one has its id filled in from the path, no data and version 0, while the
// empty one has data and a version above 0.
TEST_P(StoreTest, MissingDocumentIsNotAnEmptyOne) {
    auto missing = db().Get("users/abc");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing.value.exists());
    EXPECT_EQ(missing.value.id, "abc");
    EXPECT_EQ(missing.value.version, 0);

    ASSERT_TRUE(db().Set("users/abc", {}).ok());
    auto empty = db().Get("users/abc");
    ASSERT_TRUE(empty.ok());
    ASSERT_TRUE(empty.value.exists());
    EXPECT_TRUE(empty.value.data->empty());
    EXPECT_GT(empty.value.version, 0);
}

// Several documents in one read: each as Get would read it, in the order asked.
TEST_P(StoreTest, GetAllReadsEachPathAsGetWould) {
    ASSERT_TRUE(db().Set("users/b", {{"n", 2}}).ok());
    ASSERT_TRUE(db().Set("users/a", {{"n", 1}}).ok());
    ASSERT_TRUE(db().Set("guilds/g1/members/m1", {{"rank", 4}}).ok());
    // One path names no document and users/b is asked for twice. The answer must still have five
    // entries, entry i for path i, with nothing dropped or merged.
    const std::vector<std::string> paths = {"users/b", "users/none", "guilds/g1/members/m1", "users/a", "users/b"};
    auto all = db().GetAll(paths);
    ASSERT_TRUE(all.ok()) << all.message;
    ASSERT_EQ(all.value.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        auto one = db().Get(paths[i]);
        ASSERT_TRUE(one.ok());
        EXPECT_EQ(all.value[i].path, paths[i]);
        EXPECT_EQ(all.value[i].id, one.value.id) << paths[i];
        EXPECT_EQ(all.value[i].version, one.value.version) << paths[i];
        EXPECT_EQ(all.value[i].exists(), one.value.exists()) << paths[i];
        if (one.value.exists()) {
            EXPECT_EQ(*all.value[i].data, *one.value.data) << paths[i];
        }
    }
    EXPECT_FALSE(all.value[1].exists());

    auto none = db().GetAll({});
    EXPECT_TRUE(none.ok() && none.value.empty());
    // A document path has an even number of segments, none of them empty. "users" has one segment
    // and "users/a/b" three, so both are refused. One bad path fails the whole read, even after a
    // good one.
    for (const char* bad : {"users", "", "users/a/b", "users//a"}) {
        auto refused = db().GetAll({"users/a", bad});
        EXPECT_EQ(refused.status, Status::InvalidArgument) << bad;
    }
    // The rule names users/a, which is fourth in the list. A read of several documents therefore
    // counts as a get of each path, and one failing path fails the whole call. The last number, 1,
    // is how many requests the rule fails.
    db().InjectFailure({kOpGet, "users/a", Status::Unavailable, "injected", 1});
    EXPECT_EQ(db().GetAll(paths).status, Status::Unavailable);
    EXPECT_TRUE(db().GetAll(paths).ok()) << "the rule was used up";
}

TEST_P(StoreTest, NestedCollectionsAreSeparateDocuments) {
    ASSERT_TRUE(db().Set("guilds/g1", {{"name", "Leaf"}}).ok());
    ASSERT_TRUE(db().Set("guilds/g1/members/m1", {{"rank", 4}}).ok());
    // g10 begins with the same letters as g1, so matching paths by bare prefix would mix up the
    // two guilds. Listing guilds must also leave out m1, which lies in a collection below g1.
    ASSERT_TRUE(db().Set("guilds/g10", {{"name", "Sand"}}).ok());
    EXPECT_EQ(Ids(db().RunQuery(Query("guilds"))), (std::vector<std::string>{"g1", "g10"}));
    EXPECT_EQ(Ids(db().RunQuery(Query("guilds/g1/members"))), (std::vector<std::string>{"m1"}));
    auto member = db().Get("guilds/g1/members/m1");
    ASSERT_TRUE(member.ok() && member.value.exists());
    EXPECT_EQ(FieldOrNull(*member.value.data, "rank"), Value(4));
    EXPECT_EQ(*FindPath(*db().Get("guilds/g1").value.data, "name"), Value("Leaf"));
}

TEST_P(StoreTest, QueriesFilterOrderLimitAndPage) {
    // The documents differ in the one thing each row below needs: level is an integer, a double,
    // text, a list or absent, and score is a number, text or absent. p2 and p6 tie at 30, and p1
    // and p3 have timestamps one nanosecond-part step apart.
    const std::vector<std::pair<std::string, Document>> docs = {
        {"p1", {{"level", 5}, {"score", 10}, {"name", "a"}, {"at", Timestamp{-5, 0}}}},
        {"p2", {{"level", 5}, {"score", 30}, {"name", "b"}, {"at", Timestamp{10, 0}}}},
        {"p3", {{"level", 7}, {"score", 20}, {"name", "c"}, {"at", Timestamp{-5, 1}}}},
        {"p4", {{"level", 5.0}, {"score", 20.5}, {"name", "d"}}},
        {"p5", {{"level", "5"}, {"score", 40}}},
        {"p6", {{"score", 30}}},
        {"p7", {{"level", 5}}},
        {"p8", {{"score", "high"}, {"level", List{5}}}},
    };
    for (const auto& [id, d] : docs) ASSERT_TRUE(db().Set("players/" + id, d).ok());
    // A document in a collection below p1 that also has level 5. It must stay out of every answer
    // below, since a query covers its own collection and not the ones nested in it.
    ASSERT_TRUE(db().Set("players/p1/items/i1", {{"level", 5}}).ok());

    using V = std::vector<std::string>;
    const auto asc = Direction::Ascending;
    const auto desc = Direction::Descending;
    struct Row {
        const char* what;
        Query query;
        V want;
    };
    // Ordering by a field leaves out documents without it, so p7 has no place in the score rows.
    // With level 5, descending scores are p2 30, p4 20.5, p1 10: the first page of two is p2, p4,
    // and starting after 20.5 leaves p1. StartAfter passes over every document with that value, so
    // starting after 30 in descending order skips both p6 and p2 and begins at p4.
    const std::vector<Row> rows = {
        {"everything, by id", Query("players"), {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}},
        {"equal integer matches the double too", Query("players").WhereEqual("level", 5), {"p1", "p2", "p4", "p7"}},
        {"equal double", Query("players").WhereEqual("level", 5.0), {"p1", "p2", "p4", "p7"}},
        {"equal text is not the number", Query("players").WhereEqual("level", "5"), {"p5"}},
        {"ascending, numbers before text, ties by id", Query("players").OrderBy("score", asc),
         {"p1", "p3", "p4", "p2", "p6", "p5", "p8"}},
        {"descending, ties by id descending", Query("players").OrderBy("score", desc),
         {"p8", "p5", "p6", "p2", "p4", "p3", "p1"}},
        {"filter, order and limit", Query("players").WhereEqual("level", 5).OrderBy("score", desc).Limit(2),
         {"p2", "p4"}},
        {"next page", Query("players").WhereEqual("level", 5).OrderBy("score", desc).StartAfter(20.5).Limit(2),
         {"p1"}},
        {"start after skips the value itself", Query("players").OrderBy("score", asc).StartAfter(20),
         {"p4", "p2", "p6", "p5", "p8"}},
        {"start after, descending", Query("players").OrderBy("score", desc).StartAfter(30), {"p4", "p3", "p1"}},
        {"limit 0", Query("players").OrderBy("score").Limit(0), {}},
        {"order by text", Query("players").OrderBy("name", desc), {"p4", "p3", "p2", "p1"}},
        {"order by timestamp", Query("players").OrderBy("at"), {"p1", "p3", "p2"}},
        {"nested field path", Query("players").WhereEqual("level", 7).OrderBy("name"), {"p3"}},
        {"no match", Query("players").WhereEqual("level", 99), {}},
    };
    for (const Row& r : rows) {
        auto got = db().RunQuery(r.query);
        // Checked before the ids, because a failed query could otherwise pass for an empty one in
        // the rows that want no documents.
        ASSERT_TRUE(got.ok()) << r.what << ": " << got.message;
        EXPECT_EQ(Ids(got), r.want) << r.what;
    }
    // The rows compare ids alone. This checks that a result also carries its full path and its
    // fields. The size is asserted first because the next lines index the vector.
    auto page = db().RunQuery(Query("players").WhereEqual("level", 5).OrderBy("score", desc).Limit(1));
    ASSERT_EQ(page.value.size(), 1u);
    EXPECT_EQ(page.value[0].path, "players/p2");
    EXPECT_EQ(FieldOrNull(*page.value[0].data, "name"), Value("b"));

    // In turn: a start value with no order to apply it to, a document path in place of a
    // collection, an empty path, a list as the value to equal, and an order field with an empty
    // part. Each is refused as an invalid argument and not answered with an empty list.
    for (const Query& bad : {Query("players").StartAfter(1), Query("players/p1"), Query(""),
                             Query("players").WhereEqual("level", List{5}), Query("players").OrderBy("a..b")})
        EXPECT_EQ(db().RunQuery(bad).status, Status::InvalidArgument);
}

// Checks the sharing by comparing what shared() gives for two Gets and one query. A reader that
// changes its snapshot must get a copy of its own at that moment, or the change would show in
// other snapshots and in later reads.
TEST_F(SqliteStoreTest, ReadsShareTheDecodedDocumentButNotChangesToIt) {
    ASSERT_TRUE(db().Set("users/a", {{"n", 1}, {"m", Map{{"k", "v"}}}}).ok());
    auto first = db().Get("users/a");
    auto second = db().Get("users/a");
    auto listed = db().RunQuery(Query("users").OrderBy("n"));
    ASSERT_TRUE(first.ok() && second.ok() && listed.ok());
    ASSERT_EQ(listed.value.size(), 1u);
    EXPECT_EQ(first.value.data.shared(), second.value.data.shared()) << "a kept version is not copied per read";
    EXPECT_EQ(first.value.data.shared(), listed.value[0].data.shared());

    // Mutable() has to detach first from the document it shares with second and listed. The checks
    // below find 2 in first, and 1 both in second and in a new Get.
    first.value.data.Mutable()["n"] = 2;
    EXPECT_EQ(FieldOrNull(*first.value.data, "n"), Value(2));
    EXPECT_EQ(FieldOrNull(*second.value.data, "n"), Value(1)) << "a change stays with the snapshot that made it";
    EXPECT_EQ(FieldOrNull(*db().Get("users/a").value.data, "n"), Value(1));
    // Take() moves the document out of this snapshot, but other holders may share it. The Get
    // below shows that the map "m" is still whole for later readers, so taking must not empty the
    // shared copy.
    std::optional<Document> taken = std::move(second.value.data).Take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(FieldOrNull(*taken, "m"), Value(Map{{"k", "v"}}));
    EXPECT_EQ(FieldOrNull(*db().Get("users/a").value.data, "m"), Value(Map{{"k", "v"}}));
}

// Builds a version 1 file by hand with plain SQLite calls, then opens it as a store. The
// documents, their versions, the registered index and the change sequence must all carry over.
TEST_F(SqliteStoreTest, AFileOfTheFirstLayoutIsCarriedOver) {
    const auto file = dir_.File("v1.sqlite");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    // The old index table has an entry for a alone, while b also has level 3. A query answered
    // from these entries as they stand would miss b. The log's highest sequence is 3, which
    // matches b's version, and user_version marks the layout.
    const std::string v1 = R"sql(
PRAGMA journal_mode=WAL;
CREATE TABLE docs(coll TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, version INTEGER NOT NULL,
  PRIMARY KEY(coll, name));
CREATE TABLE changes(seq INTEGER PRIMARY KEY, path TEXT NOT NULL, state INTEGER NOT NULL, body TEXT);
CREATE TABLE listener_cursors(watcher TEXT PRIMARY KEY, seq INTEGER NOT NULL, heartbeat INTEGER NOT NULL);
CREATE TABLE listened(path TEXT NOT NULL, watcher TEXT NOT NULL, PRIMARY KEY(path, watcher)) WITHOUT ROWID;
CREATE TABLE query_indexes(id INTEGER PRIMARY KEY, coll TEXT NOT NULL, eq_field TEXT NOT NULL,
  order_field TEXT NOT NULL, UNIQUE(coll, eq_field, order_field));
CREATE TABLE index_entries(idx INTEGER NOT NULL, t1 INTEGER NOT NULL, v1 BLOB NOT NULL, t2 INTEGER NOT NULL,
  v2 BLOB NOT NULL, name TEXT NOT NULL, PRIMARY KEY(idx, t1, v1, t2, v2, name)) WITHOUT ROWID;
CREATE INDEX index_entries_by_doc ON index_entries(idx, name);
INSERT INTO changes(seq, path, state) VALUES(3, 'users/b', 2);
INSERT INTO query_indexes VALUES(1, 'users', 'level', 'xp');
INSERT INTO index_entries VALUES(1, 2, 3, 2, 7, 'a');
PRAGMA user_version = 1;
)sql";
    ASSERT_EQ(sqlite3_exec(raw, v1.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "INSERT INTO docs VALUES('users', ?1, ?2, ?3)", -1, &insert, nullptr), SQLITE_OK);
    const std::vector<std::tuple<std::string, Document, int>> rows = {
        {"a", {{"level", 3}, {"xp", 7}}, 1}, {"b", {{"level", 3.0}, {"xp", 9.5}}, 3}, {"c", {{"level", 4}}, 2}};
    for (const auto& [name, doc, version] : rows) {
        std::string body = EncodeDocument(doc);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text. Bindings survive
        // sqlite3_reset, and body is destroyed at the end of each pass, so a borrowed pointer
        // would be left dangling.
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, body.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, version);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    // sqlite3_close refuses to close a connection that still has a prepared statement, so
    // finalizing comes first. The raw connection has to be gone before the store opens the file
    // and changes its layout.
    sqlite3_finalize(insert);
    sqlite3_close(raw);

    auto store = OpenStore(file);
    ASSERT_TRUE(store);
    auto b = store->Get("users/b");
    ASSERT_TRUE(b.ok()) << b.message;
    EXPECT_EQ(b.value.version, 3);
    EXPECT_EQ(FieldOrNull(*b.value.data, "xp"), Value(9.5));
    // Level 3 matches a (integer 3) and b (double 3.0). Descending xp gives b 9.5 before a 7; once
    // c is updated to xp 8 it belongs between them.
    auto query = Query("users").WhereEqual("level", 3).OrderBy("xp", Direction::Descending);
    EXPECT_EQ(Ids(store->RunQuery(query)), (std::vector<std::string>{"b", "a"})) << "the old index is rebuilt";
    ASSERT_TRUE(store->Update("users/c", {{"level", 3}, {"xp", 8}}).ok());
    EXPECT_EQ(Ids(store->RunQuery(query)), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_GT(store->Get("users/c").value.version, 3) << "sequences go on from the old log";
}

// The query runs once before the later writes, so whatever index serves it must then follow a set,
// an update, a merge and a delete. Update moves a to level 4 and out of the answer, and the merge
// creates c inside it, leaving b (xp 5) before c (xp 2).
TEST_P(StoreTest, QueryIndexFollowsLaterWrites) {
    auto query = Query("users").WhereEqual("level", 3).OrderBy("xp", Direction::Descending);
    ASSERT_TRUE(db().Set("users/a", {{"level", 3}, {"xp", 1}}).ok());
    EXPECT_EQ(Ids(db().RunQuery(query)), (std::vector<std::string>{"a"}));
    ASSERT_TRUE(db().Set("users/b", {{"level", 3}, {"xp", 5}}).ok());
    ASSERT_TRUE(db().Update("users/a", {{"level", 4}}).ok());
    ASSERT_TRUE(db().Merge("users/c", {{"level", 3}, {"xp", 2}}).ok());
    EXPECT_EQ(Ids(db().RunQuery(query)), (std::vector<std::string>{"b", "c"}));
    ASSERT_TRUE(db().Delete("users/b").ok());
    // c keeps level 3 but loses the field the query orders by. That alone takes it out of the
    // answer, and b is already deleted, so nothing is left.
    ASSERT_TRUE(db().Update("users/c", {{"xp", DeleteField()}}).ok());
    EXPECT_TRUE(db().RunQuery(query).value.empty());

    // A second store on the file keeps the index current too.
    auto other = backend_->Open();
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->Set("users/d", {{"level", 3}, {"xp", 9}}).ok());
    EXPECT_EQ(Ids(db().RunQuery(query)), (std::vector<std::string>{"d"}));
}

// Two stores on one place take turns writing, and each reads the document before the other changes
// it. A store that answered from its kept copy without noticing the other's write would fail here.
TEST_P(StoreTest, ReadsNeverSeeAStaleCopy) {
    auto other = backend_->Open();
    ASSERT_TRUE(other);
    ASSERT_TRUE(db().Set("users/a", {{"n", 0}}).ok());
    ASSERT_TRUE(db().Get("users/a").ok());
    // A rolled-back batch gives its sequence out again, here to the other store's write.
    EXPECT_EQ(db().Commit({{WriteKind::Merge, "users/a", {{"n", 1}}}, {WriteKind::Update, "users/none", {{"x", 1}}}})
                  .status,
              Status::NotFound);
    ASSERT_TRUE(other->Merge("users/a", {{"m", 2}}).ok());
    // The failed batch had merged n = 1 before its second write found no document. Had that result
    // been kept under its sequence, this read could match it to the other store's write and give n
    // = 1 without m. The right answer is the original n = 0 together with the new m = 2.
    EXPECT_EQ(db().Get("users/a").value.data, (Document{{"n", 0}, {"m", 2}}));
    // Makes the other store read the document now, so that it has a copy which the following
    // increment turns stale.
    ASSERT_TRUE(other->Get("users/a").ok());
    ASSERT_TRUE(db().Update("users/a", {{"n", Increment(5)}}).ok());
    EXPECT_EQ(other->Get("users/a").value.data, (Document{{"n", 5}, {"m", 2}}));
    ASSERT_TRUE(other->Delete("users/a").ok());
    EXPECT_FALSE(db().Get("users/a").value.exists());
    EXPECT_TRUE(db().RunQuery(Query("users")).value.empty());
}

// Every row must fail with its status and a message and leave users/a exactly as it was, and
// users/b uncreated. As no row may change anything, one snapshot taken before the loop serves as
// the reference for them all.
TEST_P(StoreTest, LimitsFailWithNothingWritten) {
    ASSERT_TRUE(db().Set("users/a", {{"keep", 1}}).ok());
    auto before = db().Get("users/a").value;
    // Wraps the number 1 in the given count of maps: deep(2) is {m: {m: 1}}.
    auto deep = [](int maps) {
        Value v = 1;
        for (int i = 0; i < maps; ++i) v = Value(Map{{"m", v}});
        return v;
    };
    // One "f" and 21 times ".f" make a path of 22 names, past the limit of 20.
    std::string deepPath = "f";
    for (int i = 0; i < 21; ++i) deepPath += ".f";
    // The text alone is as large as a whole document may be, so with its field name the document
    // is over the limit.
    const std::string big(kMaxDocumentBytes, 'x');
    // One of these fits in a document. Two hold kMaxDocumentBytes + 32 bytes, so in the merge row
    // the first write passes and the second tips the document over, which must undo the first as
    // well.
    const std::string half(kMaxDocumentBytes / 2 + 16, 'y');

    struct Row {
        const char* what;
        std::vector<Write> writes;
        Status want;
    };
    const std::vector<Row> rows = {
        {"document above 1 MiB", {{WriteKind::Set, "users/a", {{"blob", big}}}}, Status::TooLarge},
        {"merge growing it above 1 MiB",
         {{WriteKind::Merge, "users/a", {{"b1", half}}}, {WriteKind::Merge, "users/a", {{"b2", half}}}},
         Status::TooLarge},
        {"nesting deeper than 20", {{WriteKind::Merge, "users/a", {{"n", deep(21)}}}}, Status::InvalidArgument},
        {"dotted path deeper than 20", {{WriteKind::Update, "users/a", {{deepPath, 1}}}}, Status::InvalidArgument},
        {"empty path", {{WriteKind::Set, "", {{"x", 1}}}}, Status::InvalidArgument},
        {"collection path", {{WriteKind::Set, "users", {{"x", 1}}}}, Status::InvalidArgument},
        {"odd nested path", {{WriteKind::Set, "users/a/b", {{"x", 1}}}}, Status::InvalidArgument},
        {"empty segment", {{WriteKind::Set, "users//a", {{"x", 1}}}}, Status::InvalidArgument},
        {"malformed field path", {{WriteKind::Update, "users/a", {{"a..b", 1}}}}, Status::InvalidArgument},
        {"empty field path", {{WriteKind::Update, "users/a", {{"", 1}}}}, Status::InvalidArgument},
        {"update with no fields", {{WriteKind::Update, "users/a", {}}}, Status::InvalidArgument},
        {"empty field name", {{WriteKind::Merge, "users/a", {{"m", Map{{"", 1}}}}}}, Status::InvalidArgument},
        {"invalid UTF-8", {{WriteKind::Merge, "users/a", {{"t", "\xc3("}}}}, Status::InvalidArgument},
        {"infinite number", {{WriteKind::Merge, "users/a", {{"d", 1e308 * 10}}}}, Status::InvalidArgument},
        {"timestamp past year 9999", {{WriteKind::Merge, "users/a", {{"t", Timestamp{253402300800, 0}}}}},
         Status::InvalidArgument},
        {"one bad write spoils its batch",
         {{WriteKind::Merge, "users/a", {{"ok", 1}}}, {WriteKind::Merge, "users/b", {{"", 1}}}},
         Status::InvalidArgument},
    };
    for (const Row& r : rows) {
        Outcome o = db().Commit(r.writes);
        EXPECT_EQ(o.status, r.want) << r.what << ": " << o.message;
        EXPECT_FALSE(o.message.empty()) << r.what;
        auto after = db().Get("users/a");
        ASSERT_TRUE(after.ok());
        EXPECT_EQ(after.value.data, before.data) << r.what;
        // The version is compared too: a write that put the same data back would leave the fields
        // equal but move the version.
        EXPECT_EQ(after.value.version, before.version) << r.what;
        EXPECT_FALSE(db().Get("users/b").value.exists()) << r.what;
    }
    // The other side of the nesting limit: 21 maps are refused in the rows above, while 20 are
    // accepted.
    EXPECT_TRUE(db().Merge("users/a", {{"n", deep(20)}}).ok());
}

// A rule gives the kind of request, the start of the path (empty matches any path), the status and
// message to fail with, and how many matching requests to fail. Each row arms a rule for one
// failure, sends the request twice and expects the second to pass.
TEST_P(StoreTest, InjectedFailuresHitOnlyMatchingRequests) {
    ASSERT_TRUE(db().Set("users/a", {{"n", 1}}).ok());
    struct Row {
        FailureRule rule;
        std::function<Status(Store&)> request;
    };
    auto update = [](Store& s) { return s.Update("users/a", {{"n", Increment(1)}}).status; };
    auto get = [](Store& s) { return s.Get("users/a").status; };
    auto query = [](Store& s) { return s.RunQuery(Query("users").OrderBy("n")).status; };
    auto txn = [](Store& s) {
        return s.RunTransaction([](Transaction& t) {
                    auto r = t.Get("users/a");
                    // Adds 1 to the n it has read, or starts at 1 when the document is missing, so
                    // the body can run whether or not users/a exists.
                    t.Merge("users/a", {{"n", r.value.data ? FieldOrNull(*r.value.data, "n").ToInt64() + 1 : 1}});
                    return Outcome{};
                }).status;
    };
    const std::vector<Row> rows = {
        {{kOpUpdate, "users/", Status::Unavailable, "offline", 1}, update},
        {{kOpGet, "", Status::IoError, "disk", 1}, get},
        {{kOpQuery, "users", Status::Unavailable, "offline", 1}, query},
        {{kOpTransaction, "users/a", Status::Unavailable, "offline", 1}, txn},
        {{kOpAnyWrite, "", Status::IoError, "disk", 1}, update},
    };
    for (const Row& r : rows) {
        // This read has to come before the rule is armed. The get row's rule matches any path, so
        // a Get made after arming would use up the one failure meant for the request.
        auto before = db().Get("users/a").value;
        db().InjectFailure(r.rule);
        EXPECT_EQ(r.request(db()), r.rule.status) << r.rule.message;
        // The failed request must not have written anything. By now the rule is spent, so this Get
        // passes even in the row that fails gets.
        EXPECT_EQ(db().Get("users/a").value.version, before.version);
        EXPECT_EQ(r.request(db()), Status::Ok) << "only the next matching request fails";
    }

    // Does not match either of the next two requests: the first is an update under users/, the
    // second is under guilds/ but is a get. Kind and path must both match.
    db().InjectFailure({kOpUpdate, "guilds/", Status::Unavailable, "x", 1});
    EXPECT_TRUE(db().Update("users/a", {{"n", 0}}).ok()) << "other paths pass";
    EXPECT_TRUE(db().Get("guilds/g").ok()) << "other kinds pass";
    // With a count of 2, two sets fail in a row and the third goes through.
    db().InjectFailure({kOpSet, "", Status::Unavailable, "x", 2});
    EXPECT_FALSE(db().Set("users/a", {}).ok());
    EXPECT_FALSE(db().Set("users/a", {}).ok());
    EXPECT_TRUE(db().Set("users/a", {}).ok());
    // Four or more failures would still be owed here, so the Get below passes only because
    // clearing dropped the rule before its count ran out.
    db().InjectFailure({kOpAny, "", Status::Unavailable, "x", 5});
    db().ClearInjectedFailures();
    EXPECT_TRUE(db().Get("users/a").ok());
}

// Four threads run 50 transactions each, all adding 1 to the same counter. A transaction may give
// up with Contention, so the total need not be 200, but the counter must equal the number reported
// as committed. A lost update would leave it lower.
TEST_P(StoreTest, TransactionsRetryAndNeverLoseAnUpdate) {
    ASSERT_TRUE(db().Set("counters/c", {{"n", 0}}).ok());
    std::atomic<int> committed{0};
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                Outcome o = db().RunTransaction(
                    [](Transaction& txn) {
                        auto c = txn.Get("counters/c");
                        // Hands a failed read back as the body's outcome before the next line
                        // dereferences the data.
                        if (!c.ok()) return c.outcome();
                        txn.Set("counters/c", {{"n", FieldOrNull(*c.value.data, "n").ToInt64() + 1}});
                        return Outcome{};
                    },
                    {.max_attempts = 50});
                if (o.ok()) ++committed;
                else EXPECT_EQ(o.status, Status::Contention) << o.message;
            }
        });
    // Destroying a jthread joins it, so every worker is done before the counts are compared.
    threads.clear();
    EXPECT_GT(committed.load(), 0);
    EXPECT_EQ(FieldOrNull(*db().Get("counters/c").value.data, "n"), Value(committed.load()));
}

TEST_P(StoreTest, TransactionOutcomes) {
    ASSERT_TRUE(db().Set("rooms/r1", {{"guest", ""}}).ok());
    int runs = 0;
    // The body writes to the document it has just read, through the store and outside the
    // transaction. What it read is therefore out of date at every commit, and after three runs the
    // call gives up with Contention. The guest stays "", so the queued merge was not applied in
    // any run.
    Outcome contended = db().RunTransaction(
        [&](Transaction& t) {
            ++runs;
            auto room = t.Get("rooms/r1");
            EXPECT_TRUE(db().Merge("rooms/r1", {{"meddler", runs}}).ok());
            t.Merge("rooms/r1", {{"guest", "me"}});
            return Outcome{};
        },
        {.max_attempts = 3});
    EXPECT_EQ(contended.status, Status::Contention) << contended.message;
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(FieldOrNull(*db().Get("rooms/r1").value.data, "guest"), Value(""));

    // When the body returns a failure, the caller gets that very status and message, and the
    // writes queued before it are dropped.
    Outcome aborted = db().RunTransaction([](Transaction& t) {
        t.Get("rooms/r1");
        t.Set("rooms/r1", {});
        return Outcome{Status::Aborted, "room is full"};
    });
    EXPECT_EQ(aborted.status, Status::Aborted);
    EXPECT_EQ(aborted.message, "room is full");

    // Within a transaction the reads must come before the writes. The Get after a Merge fails with
    // InvalidArgument, and the body passes that on as its result.
    Outcome readAfterWrite = db().RunTransaction([](Transaction& t) {
        t.Merge("rooms/r1", {{"x", 1}});
        return t.Get("rooms/r1").outcome();
    });
    EXPECT_EQ(readAfterWrite.status, Status::InvalidArgument);

    // The body itself returns success; that the document to update does not exist comes out in the
    // result of RunTransaction.
    Outcome missingUpdate = db().RunTransaction([](Transaction& t) {
        t.Get("rooms/none");
        t.Update("rooms/none", {{"x", 1}});
        return Outcome{};
    });
    EXPECT_EQ(missingUpdate.status, Status::NotFound);

    // The usual pattern: read, decide, then write. The guest is still empty because the attempts
    // above left it so, and the two merged and set documents, one of them in a collection below
    // the room, are written by one commit.
    Outcome joined = db().RunTransaction([](Transaction& t) {
        auto room = t.Get("rooms/r1");
        if (!FieldOrNull(*room.value.data, "guest").ToText().empty()) return Outcome{Status::Aborted, "full"};
        t.Merge("rooms/r1", {{"guest", "me"}});
        t.Set("rooms/r1/log/1", {{"joined", "me"}});
        return Outcome{};
    });
    EXPECT_TRUE(joined.ok()) << joined.message;
    EXPECT_EQ(FieldOrNull(*db().Get("rooms/r1").value.data, "guest"), Value("me"));
    EXPECT_TRUE(db().Get("rooms/r1/log/1").value.exists());
}

// Starts six requests without waiting in between, then pumps the main thread until five callbacks
// have run; the second request has none. The callbacks must arrive in the order the requests were
// started.
TEST_P(StoreTest, AsyncCallsCompleteLaterOnTheMainThread) {
    engine::MainThread::Clear();
    engine::MainThread::MarkCurrent();
    std::vector<std::string> order;
    bool onMain = true;
    db().SetAsync("users/a", {{"n", 1}}, [&](const Outcome& o) {
        EXPECT_TRUE(o.ok());
        onMain = onMain && engine::MainThread::IsCurrent();
        order.push_back("set");
    });
    // Has no callback, but its effect shows in the next read: 1 + 2 gives "get 3", so the requests
    // also take effect in the order they were started.
    db().UpdateAsync("users/a", {{"n", Increment(2)}});
    db().GetAsync("users/a", [&](const Result<Snapshot>& r) {
        onMain = onMain && engine::MainThread::IsCurrent();
        order.push_back("get " + FieldOrNull(*r.value.data, "n").ToText());
    });
    db().UpdateAsync("users/none", {{"n", 1}}, [&](const Outcome& o) { order.push_back(StatusName(o.status)); });
    // Counts one document: the failed update must not have created users/none, and the transaction
    // that deletes users/a comes later.
    db().QueryAsync(Query("users"), [&](const Result<std::vector<Snapshot>>& r) {
        order.push_back("query " + std::to_string(r.value.size()));
    });
    db().RunTransactionAsync(
        [](Transaction& t) {
            t.Get("users/a");
            t.Delete("users/a");
            return Outcome{};
        },
        [&](const Outcome& o) { order.push_back(o.ok() ? "txn" : o.message); });
    EXPECT_TRUE(order.empty()) << "no callback runs inside the call that started it";
    // The callbacks hold references to order and onMain, which are locals, so the test waits for
    // all five before it goes on to compare them.
    ASSERT_TRUE(PumpMainUntil([&] { return order.size() == 5; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(order, (std::vector<std::string>{"set", "get 3", "NotFound", "query 1", "txn"}));
}

// Opens a store on a file system layer whose writes can be made to fail, and fails a plain update
// and a transaction. Both must report IoError and change nothing, and the same store must work
// again once the disk does.
TEST_F(SqliteStoreTest, FailedDiskWriteFailsCleanlyAndTheStoreRecovers) {
    SqliteOptions options;
    options.vfs = FaultyVfsName();
    auto faulty = OpenStore(dir_.File("faulty.sqlite"), options);
    ASSERT_TRUE(faulty);
    ASSERT_TRUE(faulty->Set("users/a", {{"n", 1}, {"pad", std::string(20000, 'p')}}).ok());

    SetDiskFailing(true);
    Outcome failed = faulty->Update("users/a", {{"n", Increment(1)}, {"pad", std::string(30000, 'q')}});
    Outcome failedTxn = faulty->RunTransaction([](Transaction& t) {
        t.Get("users/a");
        t.Merge("users/a", {{"n", 100}});
        return Outcome{};
    });
    // Turned off before anything is checked, so the reads and writes below run on a working disk.
    SetDiskFailing(false);
    EXPECT_EQ(failed.status, Status::IoError) << failed.message;
    EXPECT_EQ(failedTxn.status, Status::IoError) << failedTxn.message;

    auto after = faulty->Get("users/a");
    ASSERT_TRUE(after.ok()) << after.message;
    // Still 1: neither the increment, which would give 2, nor the transaction's 100 got through.
    // The next increment then gives 2, so it starts from the last committed value.
    EXPECT_EQ(FieldOrNull(*after.value.data, "n"), Value(1));
    ASSERT_TRUE(faulty->Update("users/a", {{"n", Increment(1)}}).ok());
    EXPECT_EQ(FieldOrNull(*faulty->Get("users/a").value.data, "n"), Value(2));
    // Closes the store before the file is opened again through the ordinary file system layer,
    // which shows that the recovered state is in the file and not just in memory.
    faulty.reset();

    auto reopened = OpenStore(dir_.File("faulty.sqlite"));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(FieldOrNull(*reopened->Get("users/a").value.data, "n"), Value(2));
}

TEST_F(SqliteStoreTest, DamagedFilesAndDocumentsGiveErrorsNotCrashes) {
    auto junk = dir_.File("junk.sqlite");
    std::ofstream(junk) << std::string(8192, 'j');
    SqliteOptions options;
    options.file = junk;
    auto opened = SqliteStore::Open(options);
    EXPECT_EQ(opened.status, Status::DataLoss) << opened.message;
    EXPECT_EQ(std::filesystem::file_size(junk), 8192u) << "a file that is not a store is left alone";

    ASSERT_TRUE(db().Set("users/bad", {{"n", 1}}).ok());
    ASSERT_TRUE(db().Set("users/good", {{"n", 2}}).ok());
    sqlite3* raw = nullptr;
    // File() without a name is the file the fixture's store has open, so this second connection
    // changes a document behind that store's back. Raising the version matters: with the old one,
    // the store could answer from the document it had already decoded.
    ASSERT_EQ(sqlite3_open(dir_.File().c_str(), &raw), SQLITE_OK);
    // As a faulty writer would leave it: a new version whose body does not decode.
    ASSERT_EQ(sqlite3_exec(raw, "UPDATE docs SET body='{\"n\":', version=version+1000 WHERE name='bad'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    // A get, a merge and a query of the collection all need the stored body and so report the
    // loss; one bad document fails the whole query. A set replaces the body without needing the
    // old one, which is why it can mend the document.
    EXPECT_EQ(db().Get("users/bad").status, Status::DataLoss);
    EXPECT_EQ(db().Merge("users/bad", {{"m", 1}}).status, Status::DataLoss);
    EXPECT_EQ(db().RunQuery(Query("users")).status, Status::DataLoss);
    EXPECT_TRUE(db().Get("users/good").ok());
    EXPECT_TRUE(db().Set("users/bad", {{"n", 3}}).ok()) << "a replacing set mends it";
    EXPECT_EQ(FieldOrNull(*db().Get("users/bad").value.data, "n"), Value(3));
    EXPECT_TRUE(db().RunQuery(Query("users")).ok());
}

// Reads in binary mode, so that the comparisons are byte for byte.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t Permissions(const std::filesystem::path& file) {
    struct stat st {};
    // A file that cannot be looked up gives 0, which no check for 0600 accepts, so a missing file
    // fails the test.
    if (stat(file.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

TEST_F(SqliteStoreTest, TheFilesAreReadableByTheirOwnerOnly) {
    const auto file = dir_.File("private.sqlite");
    const std::vector<std::filesystem::path> files = {file, file.string() + "-wal", file.string() + "-shm"};
    // The umask belongs to the whole process, so it is put back after the block.
    mode_t saved = umask(0);  // so the permissions come from the store, not from the umask
    {
        auto store = OpenStore(file);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Set("users/a", {{"n", 1}}).ok());
        // Checked while the store is open, because SQLite removes the -wal and -shm files when the
        // last connection closes cleanly.
        for (const auto& f : files) EXPECT_EQ(Permissions(f), 0600u) << f;
    }
    umask(saved);
    // A file an older build left readable by everyone is narrowed at the next open.
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    auto store = OpenStore(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(Permissions(file), 0600u);
}

// A page of the documents table: its root, or the leaf of its last rows.
enum class DocsPage { Root, LastLeaf };

// The page's number and the file's page size.
std::pair<std::int64_t, std::int64_t> FindDocsPage(const std::filesystem::path& file, DocsPage which) {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    // The root page is listed in the schema table. The leaves are found through dbstat, a virtual
    // table that SQLite offers only when built with it; the highest page number among them is
    // taken as the last leaf.
    const char* sql = which == DocsPage::Root
                          ? "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema WHERE name='docs'"
                          : "SELECT max(pageno), (SELECT page_size FROM pragma_page_size) FROM dbstat "
                            "WHERE name='docs' AND pagetype='leaf'";
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw, sql, -1, &st, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    std::pair<std::int64_t, std::int64_t> found{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1)};
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return found;
}

std::string PageBytes(const std::filesystem::path& file, std::pair<std::int64_t, std::int64_t> page) {
    // SQLite numbers pages from 1, so page 5 of a file with 4096-byte pages starts at byte 4 *
    // 4096 = 16384.
    return Bytes(file).substr(static_cast<std::size_t>((page.first - 1) * page.second),
                              static_cast<std::size_t>(page.second));
}

// Overwrites one page of the documents table with junk, as a failing disk would; gives the
// page found.
std::pair<std::int64_t, std::int64_t> DamageDocsPage(const std::filesystem::path& file,
                                                     DocsPage which = DocsPage::Root) {
    auto page = FindDocsPage(file, which);
    // Page 1 holds the file header and the schema, and 0 is what an empty max() would come out as.
    // Neither is a page of the documents table.
    EXPECT_GT(page.first, 1);
    // Opening for both reading and writing keeps the contents; opening for output alone would
    // truncate the file.
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp((page.first - 1) * page.second);
    out << std::string(static_cast<std::size_t>(page.second), '\xa5');
    EXPECT_TRUE(out.good());
    return page;
}

// A store of 100 documents over several leaves, closed cleanly (the last connection folds
// the write-ahead log into the file).
void FillAndClose(const std::filesystem::path& file) {
    auto store = OpenStore(file);
    ASSERT_TRUE(store);
    // The padding alone comes to 100 * 300 = 30000 bytes, which at 4096 bytes a page needs at
    // least eight leaves. u0 and u99 therefore lie far apart, and u99 is the last both as written
    // and in text order.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(store->Set("users/u" + std::to_string(i), {{"pad", std::string(300, 'p')}}).ok());
}

// A game process that opens the store and dies without closing it.
void OpenAndDie(const std::filesystem::path& file) {
    pid_t child = Fork([&] {
        SqliteOptions options;
        options.file = file;
        // The opened store is a temporary that lives until the end of this full expression, and
        // _exit does not return, so the process ends with the store still open and no destructor
        // run. Keeping only the ok() result in a variable first would close the store cleanly and
        // spoil the scenario.
        _exit(SqliteStore::Open(options).ok() ? 0 : 1);
        return 1;
    });
    ASSERT_EQ(WaitExit(child), 0);
}

TEST_F(SqliteStoreTest, AFileDamagedInsideItsPagesIsRefusedAndKeptAsItIs) {
    const auto file = dir_.File("damaged.sqlite");
    {
        auto store = OpenStore(file);
        ASSERT_TRUE(store);
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(store->Set("users/u" + std::to_string(i), {{"pad", std::string(300, 'p')}}).ok());
    }  // the last connection folds the write-ahead log into the file
    // Damages the root page, which is among the pages read at open, so the open itself must refuse
    // the file.
    DamageDocsPage(file);
    // Taken after the damage and before the open, so the comparison at the end covers what the
    // refused open did to the file.
    const std::string before = Bytes(file);

    SqliteOptions options;
    options.file = file;
    auto opened = SqliteStore::Open(options);
    EXPECT_EQ(opened.status, Status::DataLoss) << opened.message;
    EXPECT_NE(opened.message.find("damaged"), std::string::npos) << opened.message;
    EXPECT_EQ(opened.value, nullptr);
    // EXPECT_TRUE on the comparison keeps a failure from printing the whole binary file.
    EXPECT_TRUE(Bytes(file) == before) << "not one byte of the damaged file is written";
}

// Only the first pages of each table are read at open, so damage deeper in a cleanly closed
// file is met by the request that reads it; from then on the store writes nothing.
TEST_F(SqliteStoreTest, DamageMetByAReadStopsEveryWriteAndIsLeftAsFound) {
    const auto file = dir_.File("deep.sqlite");
    FillAndClose(file);
    auto page = DamageDocsPage(file, DocsPage::LastLeaf);
    const std::string damaged = PageBytes(file, page);
    {
        auto store = OpenStore(file);
        ASSERT_TRUE(store) << "a clean file opens without reading every page";
        EXPECT_TRUE(store->AwaitFileCheck().ok()) << "a clean close owes no full check";
        EXPECT_TRUE(store->Get("users/u0").ok());
        // This read meets the damaged leaf, and the writes below depend on it: until then the
        // store has no sign of the damage.
        EXPECT_EQ(store->Get("users/u99").status, Status::DataLoss);
        // The four outcomes are computed, in order, before the loop body first runs. They cover a
        // replacement, a new document, a delete and a transaction, and are refused although u0
        // itself can still be read.
        for (const Outcome& write : {store->Set("users/u0", {{"n", 1}}), store->Set("users/new", {{"n", 1}}),
                                     store->Delete("users/u1"), store->RunTransaction([](Transaction& t) {
                                         t.Get("users/u2");
                                         t.Set("users/u2", {{"n", 2}});
                                         return Outcome{};
                                     })})
            EXPECT_EQ(write.status, Status::DataLoss) << write.message;
        EXPECT_TRUE(store->Get("users/u0").ok()) << "what is sound stays readable";
        EXPECT_FALSE(store->Get("users/new").value.exists());
    }
    // Looked at after the block has closed the store, so a write made during closing would show as
    // well.
    EXPECT_TRUE(PageBytes(file, page) == damaged) << "the damaged page is never written";
}

// A store that died open leaves its marker: the next open returns at once and checks every
// page on the worker pool; damage found stops the writes, and the check stays owed.
TEST_F(SqliteStoreTest, AfterAnUncleanCloseEveryPageIsCheckedAndDamageStopsTheWrites) {
    const auto file = dir_.File("crashed.sqlite");
    FillAndClose(file);
    auto page = DamageDocsPage(file, DocsPage::LastLeaf);
    const std::string damaged = PageBytes(file, page);
    OpenAndDie(file);
    // The second pass follows a clean close of the first store. It must find the damage again, so
    // a check that failed is not taken as done.
    for (int open = 0; open < 2; ++open) {
        auto store = OpenStore(file);
        ASSERT_TRUE(store);
        // Waits for the background check before trying a write. Until the check has found the
        // damage, nothing tells the store to refuse it.
        Outcome checked = store->AwaitFileCheck();
        EXPECT_EQ(checked.status, Status::DataLoss) << "open " << open << ": " << checked.message;
        EXPECT_NE(checked.message.find("damaged"), std::string::npos) << checked.message;
        EXPECT_EQ(store->Set("users/u0", {{"n", 1}}).status, Status::DataLoss) << "open " << open;
        EXPECT_TRUE(store->Get("users/u0").ok());
    }
    EXPECT_TRUE(PageBytes(file, page) == damaged);
}

// The counterpart of the damaged case: after a process has died with the store open, a sound file
// passes its full check, accepts writes, and is free of markers once the store closes.
TEST_F(SqliteStoreTest, AFileThatPassesItsCheckAfterAnUncleanCloseOwesNoMore) {
    const auto file = dir_.File("sound.sqlite");
    FillAndClose(file);
    OpenAndDie(file);
    {
        auto store = OpenStore(file);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->AwaitFileCheck().ok());
        EXPECT_TRUE(store->Set("users/u0", {{"n", 1}}).ok());
    }
    std::error_code ec;
    // The path with "-open" added is expected to exist and to be empty. A missing path would make
    // is_empty return false and set ec, so the next line tells that case apart from a marker left
    // behind.
    EXPECT_TRUE(std::filesystem::is_empty(file.string() + "-open", ec)) << "no marker is left after clean closes";
    EXPECT_FALSE(ec) << ec.message();
}

}  // namespace
}  // namespace docdb_test
