// The PostgreSQL store on a real server: stored forms, queries, listeners across stores,
// the change log, lost connections, killed clients and server restarts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>

#include "engine/main_thread.h"
#include "store_backends.h"

#ifndef KV_PG_CLUSTER_SCRIPT
#error "KV_PG_CLUSTER_SCRIPT must name scripts/pg_cluster.sh"
#endif

namespace docdb_test {
namespace {

using namespace docdb;

struct Received {
    std::mutex mutex;
    std::vector<Result<Snapshot>> items;

    SnapshotCallback Callback() {
        return [this](const Result<Snapshot>& r) {
            std::lock_guard lock(mutex);
            items.push_back(r);
        };
    }
    std::size_t size() {
        std::lock_guard lock(mutex);
        return items.size();
    }
    std::vector<std::int64_t> Turns() {
        std::lock_guard lock(mutex);
        std::vector<std::int64_t> out;
        for (const auto& r : items)
            out.push_back(!r.ok() ? -2 : !r.value.exists() ? -1 : FieldOrNull(*r.value.data, "turn").ToInt64());
        return out;
    }
};

std::int64_t CountRows(const PostgresOptions& o, const std::string& sql) {
    pqxx::connection conn(o.url);
    pqxx::nontransaction n(conn);
    n.exec("SET search_path TO " + o.schema);
    return n.exec(sql)[0][0].as<std::int64_t>();
}

void Exec(const PostgresOptions& o, const std::string& sql) {
    pqxx::connection conn(o.url);
    pqxx::nontransaction n(conn);
    n.exec("SET search_path TO " + o.schema);
    n.exec(sql);
}

class PostgresStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::Clear();
        store_ = OpenPostgres(schema_.options());
        ASSERT_TRUE(store_);
    }
    ScratchSchema schema_;
    std::unique_ptr<PostgresStore> store_;
};

TEST_F(PostgresStoreTest, EveryKindComesBackExactly) {
    const Document doc{
        {"int", std::numeric_limits<std::int64_t>::min()},
        {"big", std::numeric_limits<std::int64_t>::max()},
        {"one_double", 1.0},
        {"exp_double", 2.5e20},
        {"tiny", 5e-324},
        {"neg_zero", -0.0},
        {"when", Timestamp{-62135596800, 999999999}},
        {"text", "quote \" backslash \\ brace { } comma , nul-free \xE2\x9C\x93"},
        {"$tagged", Map{{"$ts", List{1, 2}}}},
        {"nested", Map{{"l", List{1, 1.0, Map{}, List{}, nullptr, true}}}},
    };
    ASSERT_TRUE(store_->Set("kinds/a", doc).ok());
    auto got = store_->Get("kinds/a");
    ASSERT_TRUE(got.ok()) << got.message;
    ASSERT_TRUE(got.value.exists());
    EXPECT_EQ(*got.value.data, doc);
    EXPECT_TRUE(got.value.data->at("exp_double").if_double());
    EXPECT_TRUE(std::signbit(*got.value.data->at("neg_zero").if_double()));
    EXPECT_GT(got.value.version, 0);
}

// Both stores hold the same documents and must answer every query alike.
TEST(PostgresQueries, AnswerLikeTheSqliteStore) {
    constexpr std::int64_t k2p53 = std::int64_t{1} << 53;
    const std::vector<std::pair<std::string, Document>> docs = {
        {"a", {{"v", k2p53 + 1}, {"g", 1}}},
        {"b", {{"v", static_cast<double>(k2p53)}, {"g", 1.0}}},
        {"c", {{"v", 3}, {"g", "1"}}},
        {"d", {{"v", 3.0}, {"g", 2}}},
        {"e", {{"v", 2.5}, {"g", 1}}},
        {"f", {{"v", "B"}, {"g", 1}}},
        {"g", {{"v", "a"}, {"g", 1}}},
        {"h", {{"v", "\xC3\xA9"}, {"g", 1}}},
        {"i", {{"v", Timestamp{-5, 250000000}}, {"g", 1}}},
        {"j", {{"v", Timestamp{3, 0}}, {"g", 2}}},
        {"k", {{"v", true}, {"g", 1}}},
        {"l", {{"v", nullptr}, {"g", 1}}},
        {"m", {{"v", List{1}}, {"g", 1}}},
        {"n", {{"g", 1}}},
        {"o", {{"v", -1e300}, {"g", nullptr}}},
        {"p", {{"v", Map{{"x", 1}}}, {"g", 1}}},
    };
    const std::vector<Query> queries = {
        Query("q"),
        Query("q").Limit(3),
        Query("q").OrderBy("v"),
        Query("q").OrderBy("v", Direction::Descending),
        Query("q").OrderBy("v").StartAfter(3),
        Query("q").OrderBy("v").StartAfter(static_cast<double>(k2p53)),
        Query("q").OrderBy("v", Direction::Descending).StartAfter("a").Limit(4),
        Query("q").OrderBy("v").StartAfter(Timestamp{-5, 0}),
        Query("q").WhereEqual("g", 1),
        Query("q").WhereEqual("g", 1.0).OrderBy("v", Direction::Descending),
        Query("q").WhereEqual("g", "1"),
        Query("q").WhereEqual("g", nullptr),
        Query("q").WhereEqual("v", 3).OrderBy("g"),
    };
    auto sqlite = MakeBackend(BackendKind::Sqlite);
    auto postgres = MakeBackend(BackendKind::Postgres);
    auto s = sqlite->Open();
    auto p = postgres->Open();
    ASSERT_TRUE(s && p);
    for (const auto& [id, doc] : docs) {
        ASSERT_TRUE(s->Set("q/" + id, doc).ok());
        ASSERT_TRUE(p->Set("q/" + id, doc).ok());
    }
    ASSERT_TRUE(p->Set("q/x/sub/y", {{"v", 1}}).ok()) << "a nested collection stays out of q";
    auto ids = [](const Result<std::vector<Snapshot>>& r) {
        std::vector<std::string> out;
        for (const auto& snap : r.value) out.push_back(snap.id);
        return out;
    };
    for (std::size_t i = 0; i < queries.size(); ++i) {
        SCOPED_TRACE("query " + std::to_string(i));
        auto a = s->RunQuery(queries[i]);
        auto b = p->RunQuery(queries[i]);
        ASSERT_TRUE(a.ok()) << a.message;
        ASSERT_TRUE(b.ok()) << b.message;
        EXPECT_EQ(ids(b), ids(a));
    }
    // Later writes keep the indexes current.
    for (auto* st : {s.get(), p.get()}) {
        ASSERT_TRUE(st->Update("q/e", {{"v", 100}}).ok());
        ASSERT_TRUE(st->Delete("q/a").ok());
        ASSERT_TRUE(st->Set("q/z", {{"v", 0}, {"g", 1}}).ok());
    }
    for (std::size_t i = 0; i < queries.size(); ++i) {
        SCOPED_TRACE("after writes, query " + std::to_string(i));
        EXPECT_EQ(ids(p->RunQuery(queries[i])), ids(s->RunQuery(queries[i])));
    }
}

// Query answers come from the index entries' copies of the documents: every write must move
// them on, the ones that keep their key included, and a schema from before the copies gets
// them when it is opened.
TEST_F(PostgresStoreTest, QueryAnswersMatchTheStoredDocuments) {
    auto expect_current = [](Store& store) {
        auto got = store.RunQuery(Query("users").WhereEqual("level", 1).OrderBy("xp", Direction::Descending));
        ASSERT_TRUE(got.ok()) << got.message;
        std::vector<std::string> ids;
        for (const Snapshot& s : got.value) {
            ids.push_back(s.id);
            auto now = store.Get(s.path);
            ASSERT_TRUE(now.ok() && now.value.exists()) << s.path;
            EXPECT_EQ(s.version, now.value.version) << s.path;
            EXPECT_EQ(*s.data, *now.value.data) << s.path;
        }
        EXPECT_EQ(ids, (std::vector<std::string>{"c", "b", "a"}));
    };
    ASSERT_TRUE(store_->Set("users/a", {{"level", 1}, {"xp", 5}, {"note", "one"}}).ok());
    ASSERT_TRUE(store_->Set("users/b", {{"level", 1}, {"xp", 7}}).ok());
    ASSERT_TRUE(store_->Set("users/d", {{"level", 2}, {"xp", 9}}).ok());
    ASSERT_TRUE(store_->RunQuery(Query("users").WhereEqual("level", 1).OrderBy("xp", Direction::Descending)).ok());
    ASSERT_TRUE(store_->Merge("users/a", {{"note", "two"}}).ok());
    ASSERT_TRUE(store_->Commit({{WriteKind::Set, "users/b", {{"level", 1}, {"xp", 7}, {"note", "first"}}},
                                {WriteKind::Merge, "users/b", {{"note", "second"}}},
                                {WriteKind::Update, "users/d", {{"level", 1}, {"xp", 8}}},
                                {WriteKind::Set, "users/c", {{"level", 1}, {"xp", 8}}}})
                    .ok());
    ASSERT_TRUE(store_->RunTransaction([](Transaction& txn) {
        auto a = txn.Get("users/a");
        if (!a.ok()) return a.outcome();
        txn.Update("users/a", {{"note", "three"}});
        txn.Delete("users/d");
        return Outcome{};
    }).ok());
    expect_current(*store_);

    store_.reset();
    Exec(schema_.options(), "ALTER TABLE index_entries DROP COLUMN body, DROP COLUMN version; UPDATE meta SET version = 3");
    auto reopened = OpenPostgres(schema_.options());
    ASSERT_TRUE(reopened);
    expect_current(*reopened);
    ASSERT_TRUE(reopened->Merge("users/c", {{"note", "after"}}).ok());
    expect_current(*reopened);
}

TEST_F(PostgresStoreTest, ListenerSeesEveryVersionOfAnotherStoreInOrder) {
    auto other = OpenPostgres(schema_.options());
    ASSERT_TRUE(other);
    Received got;
    auto h = store_->Listen("rooms/r1", got.Callback(), Delivery::StoreThread);
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    for (int turn = 1; turn <= 200; ++turn) {
        ASSERT_TRUE(other->Set("rooms/r1", {{"turn", turn}}).ok());
        ASSERT_TRUE(other->Set("rooms/r2", {{"turn", turn}}).ok());
    }
    ASSERT_TRUE(other->Delete("rooms/r1").ok());
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 202; }));
    std::vector<std::int64_t> want{-1};
    for (int turn = 1; turn <= 200; ++turn) want.push_back(turn);
    want.push_back(-1);
    EXPECT_EQ(got.Turns(), want);
    h.Remove();
}

// A listener resumed after a version it saw gets every later one from the log, or the current
// state where the log cannot replay them (written while nobody listened to the path).
TEST_F(PostgresStoreTest, ListenAfterReplaysTheLogOrGivesTheCurrentState) {
    auto holder = OpenPostgres(schema_.options());
    ASSERT_TRUE(holder);
    Received held;
    auto h = holder->Listen("rooms/r1", held.Callback(), Delivery::StoreThread);
    ASSERT_TRUE(PumpMainUntil([&] { return held.size() == 1; }));
    std::vector<std::int64_t> versions{0};
    for (int turn = 1; turn <= 5; ++turn) {
        ASSERT_TRUE(store_->Set("rooms/r1", {{"turn", turn}}).ok());
        versions.push_back(store_->Get("rooms/r1").value.version);
    }
    ASSERT_TRUE(PumpMainUntil([&] { return held.size() == 6; }));

    const struct {
        const char* name;
        int seenTurn;
        std::vector<std::int64_t> want;
    } cases[] = {
        {"from the log", 2, {3, 4, 5}},
        {"nothing newer", 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A watcher's heartbeat may trim the log between the writes and the resume (a loaded
        // machine); only then is the current state alone right.
        const bool trimmed = c.seenTurn < 5 && CountRows(schema_.options(), "SELECT count(*) FROM changes WHERE seq = " +
                                                                                std::to_string(versions[c.seenTurn + 1])) == 0;
        Received got;
        auto resumed = store_->ListenAfter("rooms/r1", versions[c.seenTurn], got.Callback(), Delivery::StoreThread);
        if (!c.want.empty()) PumpMainUntil([&] { return got.size() == c.want.size(); });
        PumpMainUntil([] { return false; }, std::chrono::milliseconds(200));
        if (trimmed && c.want.size() > 1) {
            EXPECT_EQ(got.Turns(), std::vector<std::int64_t>{c.want.back()});
        } else {
            EXPECT_EQ(got.Turns(), c.want);
        }
        resumed.Remove();
    }

    h.Remove();
    PumpMainUntil([] { return false; }, std::chrono::milliseconds(200));
    for (int turn = 6; turn <= 7; ++turn) ASSERT_TRUE(store_->Set("rooms/r1", {{"turn", turn}}).ok());
    Received got;
    auto resumed = store_->ListenAfter("rooms/r1", versions[5], got.Callback(), Delivery::StoreThread);
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    ASSERT_TRUE(store_->Set("rooms/r1", {{"turn", 8}}).ok());
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got.Turns(), (std::vector<std::int64_t>{7, 8}));
    resumed.Remove();
}

TEST_F(PostgresStoreTest, LogIsTrimmedBelowTheLowestLiveCursor) {
    const auto& o = schema_.options();
    const char* count = "SELECT count(*) FROM changes";
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(store_->Set("users/a", {{"turn", i}}).ok());
    EXPECT_LT(CountRows(o, count), 64) << "with no watcher the log is trimmed as writes go";

    // Another machine's live watcher (seen only through its row) holds the log past its cursor.
    std::int64_t last = CountRows(o, "SELECT max(seq) FROM changes");
    Exec(o, "INSERT INTO listener_cursors VALUES('ghost', " + std::to_string(last) + ", now())");
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(store_->Set("users/a", {{"turn", i}}).ok());
    EXPECT_GE(CountRows(o, "SELECT count(*) FROM changes WHERE seq > " + std::to_string(last)), 200);

    // Once its heartbeat is older than the expiry it counts as dead and its hold goes.
    Exec(o, "UPDATE listener_cursors SET heartbeat = now() - interval '1 hour' WHERE watcher = 'ghost'");
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(store_->Set("users/a", {{"turn", i}}).ok());
    EXPECT_LT(CountRows(o, count), 64);
    EXPECT_EQ(CountRows(o, "SELECT count(*) FROM listener_cursors"), 0);

    // A live listener here holds it until its heartbeat reports that it has passed.
    Received got;
    auto h = store_->Listen("users/a", got.Callback(), Delivery::StoreThread);
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(store_->Set("users/a", {{"turn", i}}).ok());
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 101; }));
    EXPECT_TRUE(PumpMainUntil([&] { return CountRows(o, count) < 10; }, std::chrono::seconds(10)));
    h.Remove();
    EXPECT_TRUE(PumpMainUntil([&] { return CountRows(o, "SELECT count(*) FROM listener_cursors") == 0; }));
}

TEST_F(PostgresStoreTest, ExpiredCursorIsClaimedAgainWithTheCurrentState) {
    Received got;
    auto h = store_->Listen("rooms/r1", got.Callback(), Delivery::StoreThread);
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    // As if this process had stalled past the expiry: its row and the log it needed go.
    Exec(schema_.options(), "DELETE FROM listener_cursors; DELETE FROM listened;");
    auto other = OpenPostgres(schema_.options());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->Set("rooms/r1", {{"turn", 5}}).ok());
    ASSERT_TRUE(PumpMainUntil([&] { return !got.Turns().empty() && got.Turns().back() == 5; }));
    ASSERT_TRUE(PumpMainUntil([&] { return CountRows(schema_.options(), "SELECT count(*) FROM listened") == 1; }));
    ASSERT_TRUE(other->Set("rooms/r1", {{"turn", 6}}).ok());
    ASSERT_TRUE(PumpMainUntil([&] { return got.Turns().back() == 6; }));
    h.Remove();
}

// Opening a world that has its store asks for no lock: a game launching while another
// process sets up a store of its own on the same database does not wait for that. A store
// still being set up takes its turn. (The server gives up on a lock after lock_timeout,
// so a wait shows as a failure here rather than as a hang.)
TEST_F(PostgresStoreTest, OpeningAWorldThatHasItsStoreWaitsForNoSetup) {
    ASSERT_TRUE(store_->Set("users/u1", {{"n", 1}}).ok());
    const auto impatient = [](PostgresOptions o) {
        o.url += (o.url.find('?') == std::string::npos ? "?" : "&") + std::string("options=-c%20lock_timeout%3D300");
        return o;
    };
    pqxx::connection setter(schema_.options().url);
    pqxx::work setting(setter);
    setting.exec("SELECT pg_advisory_xact_lock(hashtextextended('docdb schema setup', 0))");

    auto opened = PostgresStore::Open(impatient(schema_.options()));
    ASSERT_TRUE(opened.ok()) << opened.message;
    auto got = opened.value->Get("users/u1");
    ASSERT_TRUE(got.ok() && got.value.exists()) << got.message;
    EXPECT_EQ(FieldOrNull(*got.value.data, "n"), Value(1));

    ScratchSchema unset;
    EXPECT_EQ(PostgresStore::Open(impatient(unset.options())).status, Status::Unavailable);
    setting.abort();
    EXPECT_TRUE(PostgresStore::Open(impatient(unset.options())).ok()) << "its turn came";
}

TEST(PostgresOpen, RefusesBadSettingsAndUnreachableServers) {
    PostgresOptions o;
    EXPECT_EQ(PostgresStore::Open(o).status, Status::InvalidArgument) << "no URL";
    o.url = PostgresTestUrl();
    for (const char* schema : {"", "Upper", "x;drop", "1abc", "quote\"d"}) {
        o.schema = schema;
        EXPECT_EQ(PostgresStore::Open(o).status, Status::InvalidArgument) << schema;
    }
    PostgresOptions nowhere;
    nowhere.url = "postgresql://kv:secret-word@127.0.0.1:1/postgres";
    nowhere.connect_timeout = std::chrono::milliseconds(1000);
    auto opened = PostgresStore::Open(nowhere);
    EXPECT_EQ(opened.status, Status::Unavailable);
    EXPECT_EQ(opened.message.find("secret-word"), std::string::npos) << "the URL's password stays out of messages";
}

// --- a private server that tests stop and start ---

std::string RunScript(const std::string& args) {
    std::string cmd = std::string("bash ") + KV_PG_CLUSTER_SCRIPT + " " + args + " 2>&1";
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    int rc = pclose(pipe);
    if (rc != 0) ADD_FAILURE() << "pg_cluster.sh " << args << " failed: " << out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

class PrivateServer {
public:
    PrivateServer() { url_ = RunScript("start " + dir_.path().string()); }
    ~PrivateServer() { Stop(); }
    void Stop(const char* mode = "fast") { RunScript("stop " + dir_.path().string() + " " + mode); }
    void Start() { EXPECT_EQ(RunScript("start " + dir_.path().string()), url_); }
    const std::string& url() const { return url_; }
    // The store's settings on this server, in the one schema the world's role owns.
    PostgresOptions Options(std::chrono::milliseconds reconnect_every) const {
        PostgresOptions o;
        o.url = url_;
        o.schema = "docdb";
        o.connect_timeout = std::chrono::milliseconds(1000);
        o.reconnect_every = reconnect_every;
        return o;
    }

private:
    ScratchDir dir_;
    std::string url_;
};

TEST(PostgresRestart, ErrorsWhileDownThenRecoveryWithEveryAcknowledgedWrite) {
    engine::MainThread::Clear();
    PrivateServer server;
    ASSERT_FALSE(server.url().empty());
    PostgresOptions o = server.Options(std::chrono::milliseconds(50));
    auto store = OpenPostgres(o);
    ASSERT_TRUE(store);
    Received got;
    auto h = store->Listen("rooms/r1", got.Callback(), Delivery::StoreThread);
    ASSERT_TRUE(PumpMainUntil([&] { return got.size() == 1; }));
    ASSERT_TRUE(store->Set("rooms/r1", {{"turn", -10}}).ok());

    // A writer thread that never stops while the server goes away and comes back.
    std::mutex mutex;
    std::vector<int> acknowledged;
    std::vector<Status> failures;
    std::atomic<bool> stop{false};
    std::atomic<int> next{0};
    std::jthread writer([&] {
        while (!stop) {
            int i = next++;
            Outcome o1 = store->Commit({Write{WriteKind::Set, "acks/" + std::to_string(i), {{"i", i}}},
                                        Write{WriteKind::Update, "rooms/r1", {{"turn", i}}}});
            std::lock_guard lock(mutex);
            if (o1.ok()) acknowledged.push_back(i);
            else failures.push_back(o1.status);
            if (!o1.ok()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    auto acks = [&] {
        std::lock_guard lock(mutex);
        return acknowledged.size();
    };
    ASSERT_TRUE(PumpMainUntil([&] { return acks() >= 20; }));
    server.Stop("immediate");
    auto failed = [&] {
        std::lock_guard lock(mutex);
        return failures.size();
    };
    ASSERT_TRUE(PumpMainUntil([&] { return failed() >= 5; }));
    EXPECT_EQ(store->Get("rooms/r1").status, Status::Unavailable);
    std::size_t before = acks();
    server.Start();
    ASSERT_TRUE(PumpMainUntil([&] { return acks() >= before + 20; })) << "the store reconnects by itself";
    stop = true;
    writer.join();

    for (Status s : failures) EXPECT_EQ(s, Status::Unavailable) << StatusName(s);
    for (int i : acknowledged) {
        auto doc = store->Get("acks/" + std::to_string(i));
        ASSERT_TRUE(doc.ok()) << doc.message;
        EXPECT_TRUE(doc.value.exists()) << "acknowledged write " << i << " is missing";
    }
    // The listener came back too and got the latest turn.
    int last = acknowledged.back();
    EXPECT_TRUE(PumpMainUntil([&] { return got.Turns().back() == last; }));
    std::vector<std::int64_t> turns = got.Turns();
    EXPECT_TRUE(std::is_sorted(turns.begin() + 1, turns.end())) << "versions arrive in order";
    EXPECT_EQ(std::adjacent_find(turns.begin(), turns.end()), turns.end()) << "each version once";
    h.Remove();
    store.reset();
}

// An outage ends no listener, whether it was listening when the server went or was
// registered while it was away: each resumes once the server is back, with every version
// written since, in order.
TEST(PostgresRestart, ListenersOutliveAnOutageAndGetWhatWasWrittenMeanwhile) {
    engine::MainThread::Clear();
    PrivateServer server;
    ASSERT_FALSE(server.url().empty());
    PostgresOptions o = server.Options(std::chrono::milliseconds(300));
    auto listening = OpenPostgres(o);
    ASSERT_TRUE(listening);
    ASSERT_TRUE(listening->Set("chats/global", {{"turn", 0}}).ok());
    Received before, during;
    auto h1 = listening->Listen("chats/global", before.Callback(), Delivery::StoreThread);
    ASSERT_TRUE(PumpMainUntil([&] { return before.size() == 1; }));

    server.Stop("immediate");
    auto h2 = listening->Listen("chats/global", during.Callback(), Delivery::StoreThread);
    PumpMainUntil([] { return false; }, std::chrono::milliseconds(1000));
    EXPECT_EQ(during.size(), 0u) << (during.size() ? during.items[0].message : "");
    EXPECT_TRUE(h1.IsActive());
    EXPECT_TRUE(h2.IsActive());

    server.Start();
    auto writer = OpenPostgres(o);
    ASSERT_TRUE(writer);
    for (int turn = 1; turn <= 5; ++turn) ASSERT_TRUE(writer->Set("chats/global", {{"turn", turn}}).ok());
    auto last = [](Received& r) { return r.size() > 0 && r.Turns().back() == 5; };
    ASSERT_TRUE(PumpMainUntil([&] { return last(before) && last(during); }));
    EXPECT_EQ(before.Turns(), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
    // Its first snapshot is the document as it was when the registration went through.
    std::vector<std::int64_t> turns = during.Turns();
    EXPECT_EQ(std::count(turns.begin(), turns.end(), -2), 0) << "no error reached the listener";
    EXPECT_TRUE(std::is_sorted(turns.begin(), turns.end()));
    EXPECT_EQ(std::adjacent_find(turns.begin(), turns.end()), turns.end()) << "each version once";
    EXPECT_TRUE(h1.IsActive());
    EXPECT_TRUE(h2.IsActive());
    h1.Remove();
    h2.Remove();
}

TEST(PostgresKill, AClientKilledMidCommitLeavesNothingHalfWritten) {
    ScratchSchema schema;
    const auto& o = schema.options();
    {
        auto setup = OpenPostgres(o);
        ASSERT_TRUE(setup);
    }
    for (int round = 0; round < 6; ++round) {
        Pipe ready;
        pid_t child = Fork([&] {
            auto store = docdb::PostgresStore::Open(o);
            if (!store.ok()) return 3;
            ready.Signal();
            // Each commit writes one pair of documents and the totals: all or nothing.
            for (int i = 0;; ++i) {
                std::string id = std::to_string(round) + "-" + std::to_string(i);
                Document big{{"pad", std::string(64 * 1024, 'x')}, {"i", i}};
                store.value->Commit({Write{WriteKind::Set, "left/" + id, big}, Write{WriteKind::Set, "right/" + id, big},
                                     Write{WriteKind::Merge, "totals/t", {{"pairs", Increment(1)}}}});
            }
            return 0;
        });
        ready.CloseWrite();
        ready.WaitSignal();
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + 37 * round));
        kill(child, SIGKILL);
        EXPECT_EQ(WaitExit(child), -2);
    }
    auto store = OpenPostgres(o);
    ASSERT_TRUE(store);
    // Whatever a killed client held is released: a write of the same documents passes.
    ASSERT_TRUE(store->Merge("totals/t", {{"check", 1}}).ok());
    auto left = store->RunQuery(Query("left"));
    auto right = store->RunQuery(Query("right"));
    auto totals = store->Get("totals/t");
    ASSERT_TRUE(left.ok() && right.ok() && totals.ok());
    ASSERT_EQ(left.value.size(), right.value.size());
    for (std::size_t i = 0; i < left.value.size(); ++i) EXPECT_EQ(left.value[i].id, right.value[i].id);
    EXPECT_EQ(FieldOrNull(*totals.value.data, "pairs").ToInt64(), static_cast<std::int64_t>(left.value.size()));
    EXPECT_GT(left.value.size(), 0u);
}

}  // namespace
}  // namespace docdb_test
