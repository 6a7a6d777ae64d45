// Speed of the document stores: point reads, merge writes, indexed queries and listener
// latency across processes, each for the SQLite store and the PostgreSQL store, and beside
// each PostgreSQL figure the same work written directly against libpqxx. The PostgreSQL
// figures use KV_TEST_POSTGRES_URL when set, else a throwaway server of their own.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include <pqxx/pqxx>

#include <cstdio>

#include "docdb/mutation.h"
#include "docdb/postgres_store.h"
#include "docdb/sqlite_store.h"
#include "docdb/value_codec.h"
#include "engine/main_thread.h"

namespace {

using namespace docdb;

enum class Kind { Sqlite, Postgres };

std::filesystem::path FreshDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "docdb-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file) {
    SqliteOptions options;
    options.file = file;
    auto opened = SqliteStore::Open(options);
    if (!opened.ok()) {
        std::fprintf(stderr, "cannot open %s: %s\n", file.c_str(), opened.message.c_str());
        std::abort();
    }
    return std::move(opened.value);
}

// The server of the PostgreSQL figures, started on first use when no URL is given.
struct PostgresServer {
    std::string url;
    std::filesystem::path dir;
    ~PostgresServer() {
        if (dir.empty()) return;
        std::string cmd = std::string("bash ") + KV_PG_CLUSTER_SCRIPT + " stop " + dir.string() + " immediate";
        [[maybe_unused]] int rc = std::system(cmd.c_str());
        std::filesystem::remove_all(dir);
    }
};

const std::string& PostgresUrl() {
    static PostgresServer server = [] {
        PostgresServer s;
        if (const char* url = std::getenv("KV_TEST_POSTGRES_URL"); url && *url) {
            s.url = url;
            return s;
        }
        s.dir = FreshDir();
        std::string cmd = std::string("bash ") + KV_PG_CLUSTER_SCRIPT + " start " + s.dir.string();
        FILE* out = popen(cmd.c_str(), "r");
        char line[256] = {};
        if (!out || !fgets(line, sizeof line, out)) std::abort();
        pclose(out);
        s.url = line;
        while (!s.url.empty() && (s.url.back() == '\n' || s.url.back() == '\r')) s.url.pop_back();
        return s;
    }();
    return server.url;
}

// Where one benchmark's store keeps its data: a folder, or a schema dropped afterwards.
struct Place {
    Kind kind;
    std::filesystem::path dir;
    PostgresOptions pg;
    explicit Place(Kind k) : kind(k) {
        static int counter = 0;
        if (kind == Kind::Sqlite) {
            dir = FreshDir();
        } else {
            pg.url = PostgresUrl();
            pg.schema = "bench_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        }
    }
    ~Place() {
        if (kind == Kind::Sqlite) std::filesystem::remove_all(dir);
        else PostgresStore::DropSchema(pg);
    }
    std::unique_ptr<Store> Open() const {
        if (kind == Kind::Sqlite) return ::Open(dir / "store.sqlite");
        auto opened = PostgresStore::Open(pg);
        if (!opened.ok()) {
            std::fprintf(stderr, "cannot open the PostgreSQL store: %s\n", opened.message.c_str());
            std::abort();
        }
        return std::move(opened.value);
    }
};

// About 2 KB in storage form, shaped like a user document.
Document UserDocument() {
    Document d;
    d["name"] = "Aki Hoshino";
    d["user_id"] = "u-0001";
    d["device_id"] = "device-1234567890abcdef";
    d["level"] = 42;
    d["exp"] = 123456;
    d["gold"] = 98765;
    d["token"] = 321;
    d["talent_point"] = 12;
    d["rank"] = "Chunin";
    d["division"] = "Assault";
    d["last_online"] = Timestamp::Now();
    d["is_banned"] = false;
    Map pvp;
    pvp["wins"] = 10;
    pvp["losses"] = 3;
    pvp["rating"] = 1500.5;
    d["online_pvp"] = std::move(pvp);
    List items, jutsus, friends;
    for (int i = 0; i < 40; ++i) items.emplace_back(1000 + i);
    for (int i = 0; i < 12; ++i) jutsus.emplace_back("jutsu_" + std::to_string(i));
    for (int i = 0; i < 10; ++i) {
        Map f;
        f["id"] = "friend-" + std::to_string(i);
        f["since"] = Timestamp{1700000000 + i, 0};
        friends.emplace_back(std::move(f));
    }
    d["all_items"] = std::move(items);
    d["jutsus"] = std::move(jutsus);
    d["friends"] = std::move(friends);
    Map metadata;
    for (int i = 0; i < 20; ++i) metadata["counter_" + std::to_string(i)] = i * 3;
    d["metadata"] = std::move(metadata);
    d["bio"] = std::string(600, 'b');
    return d;
}

void BM_PointRead(benchmark::State& state, Kind kind) {
    Place place(kind);
    auto store = place.Open();
    store->Set("users/u1", UserDocument());
    for (auto _ : state) {
        auto got = store->Get("users/u1");
        if (!got.ok() || !got.value.exists()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(got);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["doc_bytes"] = static_cast<double>(EncodeDocument(UserDocument()).size());
    store.reset();
}
BENCHMARK_CAPTURE(BM_PointRead, sqlite, Kind::Sqlite)->UseRealTime();
BENCHMARK_CAPTURE(BM_PointRead, postgres, Kind::Postgres)->UseRealTime();

// Reads cycling through more documents than the store keeps decoded, so each one decodes.
void BM_PointReadUncached(benchmark::State& state, Kind kind) {
    constexpr int kDocs = 10'000;
    Place place(kind);
    auto store = place.Open();
    std::vector<Write> batch;
    for (int i = 0; i < kDocs; ++i) batch.push_back({WriteKind::Set, "users/u" + std::to_string(i), UserDocument()});
    store->Commit(batch);
    int i = 0;
    for (auto _ : state) {
        auto got = store->Get("users/u" + std::to_string(i++ % kDocs));
        if (!got.ok() || !got.value.exists()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(got);
    }
    state.SetItemsProcessed(state.iterations());
    store.reset();
}
BENCHMARK_CAPTURE(BM_PointReadUncached, sqlite, Kind::Sqlite)->UseRealTime();
BENCHMARK_CAPTURE(BM_PointReadUncached, postgres, Kind::Postgres)->UseRealTime();

void BM_MergeWrite(benchmark::State& state, Kind kind) {
    Place place(kind);
    auto store = place.Open();
    store->Set("users/u1", UserDocument());
    std::int64_t i = 0;
    for (auto _ : state) {
        ++i;
        Outcome o = store->Merge("users/u1", {{"gold", i}, {"online_pvp", Map{{"wins", Increment(1)}}},
                                              {"last_online", Timestamp::Now()}});
        if (!o.ok()) state.SkipWithError(o.message.c_str());
    }
    state.SetItemsProcessed(state.iterations());
    store.reset();
}
BENCHMARK_CAPTURE(BM_MergeWrite, sqlite, Kind::Sqlite)->UseRealTime();
BENCHMARK_CAPTURE(BM_MergeWrite, postgres, Kind::Postgres)->UseRealTime();

// 100,000 documents, 1,000 per level, built once for every run of the query benchmark and
// removed at exit.
struct LargeCollection {
    Place place;
    std::unique_ptr<Store> store;
    explicit LargeCollection(Kind kind) : place(kind) {}
    ~LargeCollection() { store.reset(); }
};

void BM_Query50Of100k(benchmark::State& state, Kind kind) {
    static LargeCollection sqlite(Kind::Sqlite), postgres(Kind::Postgres);
    LargeCollection& large = kind == Kind::Sqlite ? sqlite : postgres;
    if (!large.store) {
        auto s = large.place.Open();
        std::mt19937 rng(7);
        std::vector<Write> batch;
        for (int i = 0; i < 100'000; ++i) {
            batch.push_back({WriteKind::Set, "bench_users/u" + std::to_string(i),
                             {{"level", i % 100}, {"xp", static_cast<std::int64_t>(rng() % 1'000'000)},
                              {"name", "player " + std::to_string(i)}, {"guild", "g" + std::to_string(i % 37)}}});
            if (batch.size() == 1000) {
                s->Commit(batch);
                batch.clear();
            }
        }
        // The first query registers and fills the index; it is not what is measured.
        s->RunQuery(Query("bench_users").WhereEqual("level", 1).OrderBy("xp", Direction::Descending).Limit(50));
        large.store = std::move(s);
    }
    int level = 0;
    for (auto _ : state) {
        auto got = large.store->RunQuery(
            Query("bench_users").WhereEqual("level", level++ % 100).OrderBy("xp", Direction::Descending).Limit(50));
        if (!got.ok() || got.value.size() != 50) state.SkipWithError("query failed");
        benchmark::DoNotOptimize(got);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Query50Of100k, sqlite, Kind::Sqlite)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Query50Of100k, postgres, Kind::Postgres)->UseRealTime()->Unit(benchmark::kMillisecond);

std::int64_t MonotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A writer process commits successive versions of one document at 200 writes/s, each
// stamped with the monotonic clock (shared by processes on one machine) just before the
// commit; this process measures commit-to-callback time on the store thread and, with a
// main loop draining every millisecond, on the main thread.
void BM_ListenerLatencyAcrossProcesses(benchmark::State& state, Kind kind) {
    constexpr int kWrites = 1000;
    constexpr auto kPeriod = std::chrono::microseconds(5000);
    for (auto _ : state) {
        Place place(kind);
        int go[2];
        if (pipe(go) != 0) std::abort();
        pid_t writer = fork();
        if (writer == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 1) _exit(2);
            auto store = place.Open();
            auto next = std::chrono::steady_clock::now();
            for (int i = 1; i <= kWrites; ++i) {
                next += kPeriod;
                std::this_thread::sleep_until(next);
                store->Set("pvp_rooms/bench", {{"seq", i}, {"sent_ns", MonotonicNanos()}});
            }
            _exit(0);
        }
        close(go[0]);

        auto store = place.Open();
        std::mutex mutex;
        std::vector<double> onStore, onMain;
        auto record = [&](std::vector<double>& into, const Result<Snapshot>& r) {
            if (!r.ok() || !r.value.exists()) return;
            const Value* sent = FindField(*r.value.data, "sent_ns");
            if (!sent) return;
            double ms = static_cast<double>(MonotonicNanos() - sent->ToInt64()) / 1e6;
            std::lock_guard lock(mutex);
            into.push_back(ms);
        };
        auto h1 = store->Listen("pvp_rooms/bench", [&](const Result<Snapshot>& r) { record(onStore, r); },
                                Delivery::StoreThread);
        auto h2 = store->Listen("pvp_rooms/bench", [&](const Result<Snapshot>& r) { record(onMain, r); });
        engine::MainThread::MarkCurrent();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (write(go[1], "g", 1) != 1) std::abort();
        close(go[1]);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            engine::MainThread::Drain();
            {
                std::lock_guard lock(mutex);
                if (onStore.size() >= kWrites && onMain.size() >= kWrites) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        int status = 0;
        waitpid(writer, &status, 0);
        h1.Remove();
        h2.Remove();
        store.reset();

        auto pct = [](std::vector<double> v, double p) {
            if (v.empty()) return -1.0;
            std::sort(v.begin(), v.end());
            return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
        };
        state.counters["received"] = static_cast<double>(onStore.size());
        state.counters["store_p50_ms"] = pct(onStore, 0.50);
        state.counters["store_p99_ms"] = pct(onStore, 0.99);
        state.counters["store_max_ms"] = pct(onStore, 1.0);
        state.counters["main_p50_ms"] = pct(onMain, 0.50);
        state.counters["main_p99_ms"] = pct(onMain, 0.99);
    }
}
BENCHMARK_CAPTURE(BM_ListenerLatencyAcrossProcesses, sqlite, Kind::Sqlite)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListenerLatencyAcrossProcesses, postgres, Kind::Postgres)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// --- the same work written directly against libpqxx, for the PostgreSQL figures ---

// A schema of plain tables, dropped afterwards, and a connection to it.
struct RawPlace {
    PostgresOptions pg;
    std::unique_ptr<pqxx::connection> conn;
    RawPlace() {
        static int counter = 0;
        pg.url = PostgresUrl();
        pg.schema = "raw_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        conn = std::make_unique<pqxx::connection>(pg.url);
        pqxx::nontransaction n(*conn);
        n.exec("CREATE SCHEMA " + pg.schema);
        n.exec("SET search_path TO " + pg.schema);
        n.exec("CREATE TABLE docs(path TEXT COLLATE \"C\" PRIMARY KEY, body TEXT NOT NULL, version BIGINT NOT NULL)");
        n.exec("CREATE TABLE log(seq BIGSERIAL PRIMARY KEY, path TEXT NOT NULL)");
    }
    ~RawPlace() {
        conn.reset();
        PostgresStore::DropSchema(pg);
    }
};

// A point read: one prepared statement, and decoding the body as the store does.
void BM_RawPointRead(benchmark::State& state) {
    RawPlace place;
    pqxx::connection& c = *place.conn;
    {
        pqxx::nontransaction n(c);
        n.exec_params("INSERT INTO docs VALUES($1, $2, 1)", "users/u1", EncodeDocument(UserDocument()));
    }
    c.prepare("get", "SELECT version, body FROM docs WHERE path = $1");
    for (auto _ : state) {
        pqxx::nontransaction n(c);
        pqxx::result r = n.exec_prepared("get", "users/u1");
        auto doc = DecodeDocument(std::string_view(r[0][1].c_str(), r[0][1].size()));
        if (!doc.ok()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(doc);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawPointRead)->UseRealTime();

// A merge: lock and read the row, apply the merge here, write it back and log the change,
// in one transaction.
void BM_RawMergeWrite(benchmark::State& state) {
    RawPlace place;
    pqxx::connection& c = *place.conn;
    {
        pqxx::nontransaction n(c);
        n.exec_params("INSERT INTO docs VALUES($1, $2, 1)", "users/u1", EncodeDocument(UserDocument()));
    }
    c.prepare("lock", "SELECT body FROM docs WHERE path = $1 FOR UPDATE");
    c.prepare("put", "UPDATE docs SET body = $2, version = version + 1 WHERE path = $1");
    c.prepare("log", "INSERT INTO log(path) VALUES($1)");
    std::int64_t i = 0;
    for (auto _ : state) {
        ++i;
        auto merge = PrepareWrite({WriteKind::Merge, "users/u1",
                                   {{"gold", i}, {"online_pvp", Map{{"wins", Increment(1)}}}, {"last_online", Timestamp::Now()}}});
        pqxx::work w(c);
        pqxx::result r = w.exec_prepared("lock", "users/u1");
        auto doc = DecodeDocument(std::string_view(r[0][0].c_str(), r[0][0].size()));
        auto next = ApplyWrite(merge.value, std::move(doc.value));
        w.exec_prepared("put", "users/u1", EncodeDocument(*next.value));
        w.exec_prepared("log", "users/u1");
        w.commit();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawMergeWrite)->UseRealTime();

// The leaderboard query on columns of its own with a B-tree index, decoding each body.
void BM_RawQuery50Of100k(benchmark::State& state) {
    static std::unique_ptr<RawPlace> place;
    if (!place) {
        place = std::make_unique<RawPlace>();
        pqxx::work w(*place->conn);
        w.exec("CREATE TABLE users(path TEXT COLLATE \"C\" PRIMARY KEY, level BIGINT, xp BIGINT, body TEXT NOT NULL)");
        std::mt19937 rng(7);
        for (int i = 0; i < 100'000; i += 1000) {
            std::vector<std::string> paths, levels, xps, bodies;
            for (int k = i; k < i + 1000; ++k) {
                std::int64_t xp = static_cast<std::int64_t>(rng() % 1'000'000);
                paths.push_back("bench_users/u" + std::to_string(k));
                levels.push_back(std::to_string(k % 100));
                xps.push_back(std::to_string(xp));
                bodies.push_back(EncodeDocument({{"level", k % 100}, {"xp", xp}, {"name", "player " + std::to_string(k)},
                                                 {"guild", "g" + std::to_string(k % 37)}}));
            }
            auto array = [](const std::vector<std::string>& v) {
                std::string out = "{";
                for (std::size_t j = 0; j < v.size(); ++j) {
                    out += j ? ",\"" : "\"";
                    for (char ch : v[j]) {
                        if (ch == '"' || ch == '\\') out += '\\';
                        out += ch;
                    }
                    out += '"';
                }
                return out + "}";
            };
            w.exec_params("INSERT INTO users SELECT * FROM unnest($1::TEXT[], $2::BIGINT[], $3::BIGINT[], $4::TEXT[])",
                          array(paths), array(levels), array(xps), array(bodies));
        }
        w.exec("CREATE INDEX users_by_level_xp ON users(level, xp DESC, path DESC)");
        w.exec("ANALYZE users");
        w.commit();
        place->conn->prepare("top", "SELECT path, body FROM users WHERE level = $1 ORDER BY xp DESC, path DESC LIMIT 50");
    }
    int level = 0;
    for (auto _ : state) {
        pqxx::nontransaction n(*place->conn);
        pqxx::result r = n.exec_prepared("top", level++ % 100);
        std::vector<Document> docs;
        for (const auto& row : r) docs.push_back(DecodeDocument(std::string_view(row[1].c_str(), row[1].size())).value);
        if (docs.size() != 50) state.SkipWithError("query failed");
        benchmark::DoNotOptimize(docs);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawQuery50Of100k)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
