// Speed of the document stores: point reads, merge writes, indexed queries and listener
// latency across processes, for the SQLite store beside raw SQLite doing the same, and for
// the PostgreSQL store beside the same work written directly against libpqxx. The
// PostgreSQL figures use KV_TEST_POSTGRES_URL when set, else a throwaway server of their own.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <pqxx/pqxx>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "backend/store_seed.h"
#include "docdb/mutation.h"
#include "docdb/postgres_store.h"
#include "docdb/sqlite_store.h"
#include "docdb/value_codec.h"
#include "engine/main_thread.h"
#include "engine/paths.h"

namespace {

using namespace docdb;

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

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Our figure and the raw one measured side by side in each iteration, so machine noise
// hits both alike; the reported time is ours.
struct SideBySide {
    double ours = 0, raw = 0;
    void Report(benchmark::State& state) const {
        auto n = static_cast<double>(state.iterations());
        state.counters["ours_us"] = ours / n * 1e6;
        state.counters["raw_us"] = raw / n * 1e6;
        state.counters["ratio"] = raw > 0 ? ours / raw : 0;
    }
};

template <class F>
double Timed(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return Seconds(std::chrono::steady_clock::now() - t0);
}

// A plain connection with the store's settings: the raw SQLite side of the comparisons.
sqlite3* OpenRaw(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        std::abort();
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return db;
}

sqlite3_stmt* PrepareRaw(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::abort();
    }
    return st;
}

std::string ColumnText(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// A read of a document the store holds decoded, beside a raw read of the same row (its
// version and stored text copied out).
void BM_PointRead(benchmark::State& state) {
    auto dir = FreshDir();
    auto store = Open(dir / "store.sqlite");
    store->Set("users/u1", UserDocument());
    store->Get("users/u1");  // decoded once, then kept
    sqlite3* raw = OpenRaw(dir / "store.sqlite");
    sqlite3_stmt* read = PrepareRaw(raw, "SELECT version, body FROM docs WHERE coll=?1 AND name=?2");
    SideBySide t;
    for (auto _ : state) {
        double ours = Timed([&] {
            auto got = store->Get("users/u1");
            if (!got.ok() || !got.value.exists()) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(got);
        });
        t.ours += ours;
        t.raw += Timed([&] {
            sqlite3_bind_text(read, 1, "users", -1, SQLITE_STATIC);
            sqlite3_bind_text(read, 2, "u1", -1, SQLITE_STATIC);
            if (sqlite3_step(read) != SQLITE_ROW) state.SkipWithError("raw read failed");
            std::int64_t version = sqlite3_column_int64(read, 0);
            std::string body = ColumnText(read, 1);
            sqlite3_reset(read);
            benchmark::DoNotOptimize(version);
            benchmark::DoNotOptimize(body);
        });
        state.SetIterationTime(ours);
    }
    t.Report(state);
    state.SetItemsProcessed(state.iterations());
    state.counters["doc_bytes"] = static_cast<double>(EncodeDocument(UserDocument()).size());
    sqlite3_finalize(read);
    sqlite3_close(raw);
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PointRead)->UseManualTime();

// Reads cycling through more documents than the store keeps decoded, so each one decodes.
void BM_PointReadUncached(benchmark::State& state) {
    constexpr int kDocs = 10'000;
    auto dir = FreshDir();
    auto store = Open(dir / "store.sqlite");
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
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PointReadUncached)->UseRealTime();

void BM_MergeWrite(benchmark::State& state) {
    auto dir = FreshDir();
    auto store = Open(dir / "store.sqlite");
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
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MergeWrite)->UseRealTime();

// N documents, N/100 per level, in the store and, for the raw side, in a plain table with
// typed columns and an index on (level, xp) holding the same stored text. Built once per
// size for every run of the query benchmark and removed at exit.
struct LargeCollection {
    std::filesystem::path dir = FreshDir();
    std::unique_ptr<SqliteStore> store;
    sqlite3* raw = nullptr;
    sqlite3_stmt* query = nullptr;

    explicit LargeCollection(int docs) {
        auto s = Open(dir / "store.sqlite");
        raw = OpenRaw(dir / "raw.sqlite");
        sqlite3_exec(raw,
                     "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT NOT NULL, level INTEGER NOT NULL, "
                     "xp INTEGER NOT NULL, body TEXT NOT NULL); "
                     "CREATE INDEX users_by_level_xp ON users(level, xp)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = PrepareRaw(raw, "INSERT INTO users(name, level, xp, body) VALUES(?1, ?2, ?3, ?4)");
        std::mt19937 rng(7);
        std::vector<Write> batch;
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < docs; ++i) {
            std::int64_t level = i % 100, xp = rng() % 1'000'000;
            Document doc{{"level", level}, {"xp", xp}, {"name", "player " + std::to_string(i)},
                         {"guild", "g" + std::to_string(i % 37)}};
            std::string name = "u" + std::to_string(i), body = EncodeDocument(doc);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, level);
            sqlite3_bind_int64(insert, 3, xp);
            sqlite3_bind_text(insert, 4, body.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_reset(insert);
            batch.push_back({WriteKind::Set, "bench_users/" + name, std::move(doc)});
            if (batch.size() == 1000) {
                if (!s->Commit(batch).ok()) std::abort();
                batch.clear();
            }
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
        query = PrepareRaw(raw, "SELECT name, body FROM users WHERE level=?1 ORDER BY xp DESC LIMIT ?2");
        // The first query registers and fills the index; it is not what is measured.
        s->RunQuery(Query("bench_users").WhereEqual("level", 1).OrderBy("xp", Direction::Descending).Limit(50));
        store = std::move(s);
    }
    ~LargeCollection() {
        sqlite3_finalize(query);
        sqlite3_close(raw);
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

// Fifty documents of one level by descending xp, beside the same rows (name and stored
// text copied out) from the typed table.
void BM_Query50(benchmark::State& state) {
    static std::map<int, std::unique_ptr<LargeCollection>> built;
    auto& large = built[static_cast<int>(state.range(0))];
    if (!large) large = std::make_unique<LargeCollection>(static_cast<int>(state.range(0)));
    SideBySide t;
    int level = 0;
    for (auto _ : state) {
        int at = level++ % 100;
        double ours = Timed([&] {
            auto got = large->store->RunQuery(
                Query("bench_users").WhereEqual("level", at).OrderBy("xp", Direction::Descending).Limit(50));
            if (!got.ok() || got.value.size() != 50) state.SkipWithError("query failed");
            benchmark::DoNotOptimize(got);
        });
        t.ours += ours;
        t.raw += Timed([&] {
            std::vector<std::pair<std::string, std::string>> rows;
            sqlite3_bind_int64(large->query, 1, at);
            sqlite3_bind_int64(large->query, 2, 50);
            while (sqlite3_step(large->query) == SQLITE_ROW)
                rows.emplace_back(ColumnText(large->query, 0), ColumnText(large->query, 1));
            sqlite3_reset(large->query);
            if (rows.size() != 50) state.SkipWithError("raw query failed");
            benchmark::DoNotOptimize(rows);
        });
        state.SetIterationTime(ours);
    }
    t.Report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Query50)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A store file of about 1 GB (250,000 documents of 4 KB), built once for every run of the
// open benchmark and removed at exit. The rows go in through a plain connection in one
// transaction, since a million store commits would take minutes; the store made the schema.
struct LargeStoreFile {
    static constexpr int kDocs = 250'000;
    std::filesystem::path dir = FreshDir();
    std::filesystem::path file = dir / "store.sqlite";

    LargeStoreFile() {
        Open(file).reset();
        sqlite3* raw = OpenRaw(file);
        const std::string body = EncodeDocument(Document{{"pad", std::string(4000, 'p')}});
        sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = PrepareRaw(raw, "INSERT INTO docs(coll, name, body, version) VALUES('users', ?1, ?2, ?3)");
        for (int i = 0; i < kDocs; ++i) {
            std::string name = "u" + std::to_string(i);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, body.c_str(), static_cast<int>(body.size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, 3, i + 1);
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(raw, "COMMIT; INSERT INTO changes(path, state) VALUES('users/u0', 2); PRAGMA journal_mode=WAL",
                     nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    ~LargeStoreFile() { std::filesystem::remove_all(dir); }
};

// Opening a store of about 1 GB, warm (the file is in the page cache once built), beside a
// plain connection that reads the schema version. Closing is not measured.
void BM_OpenLargeStore(benchmark::State& state) {
    static LargeStoreFile large;
    SideBySide t;
    for (auto _ : state) {
        std::unique_ptr<SqliteStore> store;
        double ours = Timed([&] { store = Open(large.file); });
        store.reset();
        t.ours += ours;
        t.raw += Timed([&] {
            sqlite3* raw = nullptr;
            if (sqlite3_open_v2(large.file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
            sqlite3_stmt* st = PrepareRaw(raw, "PRAGMA user_version");
            if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("raw open failed");
            sqlite3_finalize(st);
            sqlite3_close(raw);
        });
        state.SetIterationTime(ours);
    }
    t.Report(state);
    state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(large.file)) / 1e6;
}
BENCHMARK(BM_OpenLargeStore)->UseManualTime()->Unit(benchmark::kMillisecond);

std::int64_t MonotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int kWrites = 1000;
constexpr auto kPeriod = std::chrono::microseconds(5000);

std::string& SelfPath() {
    static std::string path;
    return path;
}

// The writer is this program run again (fork and then exec): a child that ran on after a bare
// fork of this many-threaded process could inherit a lock another thread held at that
// instant, SQLite's allocator lock among them, and wait for it for good. It starts when a byte
// arrives on the pipe whose ends are `go`.
pid_t SpawnWriter(std::vector<std::string> args, int go[2]) {
    args.insert(args.begin(), {SelfPath(), "--writer", std::to_string(go[0])});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        close(go[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(go[0]);
    return pid;
}

// A writer process commits successive versions of one document at 200 writes/s, each
// stamped with the monotonic clock (shared by processes on one machine) just before the
// commit; this process measures commit-to-callback time on the store thread and, with a
// main loop draining every millisecond, on the main thread.
// `open` opens a store on the place of this run in this process; `writer` is the place as
// the writer process's arguments (see WriterMain).
void ListenerLatency(benchmark::State& state, const std::function<std::unique_ptr<Store>()>& open,
                     std::vector<std::string> writer) {
    {
        int go[2];
        if (pipe(go) != 0) std::abort();
        const pid_t writerPid = SpawnWriter(std::move(writer), go);

        auto store = open();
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
        waitpid(writerPid, &status, 0);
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

void BM_ListenerLatencyAcrossProcesses(benchmark::State& state) {
    for (auto _ : state) {
        auto dir = FreshDir();
        ListenerLatency(state, [&]() -> std::unique_ptr<Store> { return Open(dir / "store.sqlite"); },
                        {"store-sqlite", (dir / "store.sqlite").string()});
        std::filesystem::remove_all(dir);
    }
}
BENCHMARK(BM_ListenerLatencyAcrossProcesses)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
// --- the PostgreSQL store, beside the same work written directly against libpqxx ---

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
        std::string cmd = std::string("bash ") + KV_PG_CLUSTER_SCRIPT + " start " + s.dir.string() + " --throwaway";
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

// A schema of the store, dropped afterwards; and a plain connection with a schema of plain
// tables beside it for the raw side.
struct PgPlace {
    PostgresOptions options;
    PostgresOptions rawOptions;
    std::unique_ptr<pqxx::connection> raw;
    PgPlace() {
        static int counter = 0;
        options.url = rawOptions.url = PostgresUrl();
        options.schema = "bench_" + std::to_string(getpid()) + "_" + std::to_string(counter);
        rawOptions.schema = "raw_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        raw = std::make_unique<pqxx::connection>(options.url);
        pqxx::nontransaction n(*raw);
        n.exec("CREATE SCHEMA " + rawOptions.schema);
        n.exec("SET search_path TO " + rawOptions.schema);
        n.exec("CREATE TABLE docs(path TEXT COLLATE \"C\" PRIMARY KEY, body TEXT NOT NULL, version BIGINT NOT NULL)");
        n.exec("CREATE TABLE log(seq BIGSERIAL PRIMARY KEY, path TEXT NOT NULL, body TEXT)");
    }
    ~PgPlace() {
        raw.reset();
        PostgresStore::DropSchema(options);
        PostgresStore::DropSchema(rawOptions);
    }
    std::unique_ptr<Store> Open() const {
        auto opened = PostgresStore::Open(options);
        if (!opened.ok()) {
            std::fprintf(stderr, "cannot open the PostgreSQL store: %s\n", opened.message.c_str());
            std::abort();
        }
        return std::move(opened.value);
    }
};

std::string PgArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (std::size_t j = 0; j < items.size(); ++j) {
        out += j ? ",\"" : "\"";
        for (char ch : items[j]) {
            if (ch == '"' || ch == '\\') out += '\\';
            out += ch;
        }
        out += '"';
    }
    return out + "}";
}

// A read of one document, beside a prepared read of the same row decoded the same way.
void BM_PgPointRead(benchmark::State& state) {
    PgPlace place;
    auto store = place.Open();
    store->Set("users/u1", UserDocument());
    pqxx::connection& c = *place.raw;
    {
        pqxx::nontransaction n(c);
        n.exec_params("INSERT INTO docs VALUES($1, $2, 1)", "users/u1", EncodeDocument(UserDocument()));
    }
    c.prepare("get", "SELECT version, body FROM docs WHERE path = $1");
    SideBySide t;
    for (auto _ : state) {
        double ours = Timed([&] {
            auto got = store->Get("users/u1");
            if (!got.ok() || !got.value.exists()) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(got);
        });
        t.ours += ours;
        t.raw += Timed([&] {
            pqxx::nontransaction n(c);
            pqxx::result r = n.exec_prepared("get", "users/u1");
            auto doc = DecodeDocument(std::string_view(r[0][1].c_str(), r[0][1].size()));
            if (!doc.ok()) state.SkipWithError("raw read failed");
            benchmark::DoNotOptimize(doc);
        });
        state.SetIterationTime(ours);
    }
    t.Report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PgPointRead)->UseManualTime();

// Reads cycling through 10,000 documents, beside prepared reads of the same rows decoded the
// same way, so neither side reads one hot row.
void BM_PgPointReadUncached(benchmark::State& state) {
    constexpr int kDocs = 10'000;
    PgPlace place;
    auto store = place.Open();
    pqxx::connection& c = *place.raw;
    const std::string body = EncodeDocument(UserDocument());
    std::vector<std::string> paths;
    for (int i = 0; i < kDocs; i += 1000) {
        std::vector<Write> batch;
        std::vector<std::string> some, bodies;
        for (int k = i; k < i + 1000; ++k) {
            paths.push_back("users/u" + std::to_string(k));
            some.push_back(paths.back());
            bodies.push_back(body);
            batch.push_back({WriteKind::Set, paths.back(), UserDocument()});
        }
        if (!store->Commit(batch).ok()) std::abort();
        pqxx::nontransaction n(c);
        n.exec_params("INSERT INTO docs SELECT p, b, 1 FROM unnest($1::TEXT[], $2::TEXT[]) AS u(p, b)", PgArray(some),
                      PgArray(bodies));
    }
    c.prepare("get", "SELECT version, body FROM docs WHERE path = $1");
    SideBySide t;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& path = paths[i++ % paths.size()];
        double ours = Timed([&] {
            auto got = store->Get(path);
            if (!got.ok() || !got.value.exists()) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(got);
        });
        t.ours += ours;
        t.raw += Timed([&] {
            pqxx::nontransaction n(c);
            pqxx::result r = n.exec_prepared("get", path);
            auto doc = DecodeDocument(std::string_view(r[0][1].c_str(), r[0][1].size()));
            if (!doc.ok()) state.SkipWithError("raw read failed");
            benchmark::DoNotOptimize(doc);
        });
        state.SetIterationTime(ours);
    }
    t.Report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PgPointReadUncached)->UseManualTime();

// A merge with an increment, beside one transaction that locks and reads the row, applies
// the same merge here, writes it back and logs the change.
void BM_PgMergeWrite(benchmark::State& state) {
    PgPlace place;
    auto store = place.Open();
    store->Set("users/u1", UserDocument());
    pqxx::connection& c = *place.raw;
    {
        pqxx::nontransaction n(c);
        n.exec_params("INSERT INTO docs VALUES($1, $2, 1)", "users/u1", EncodeDocument(UserDocument()));
    }
    c.prepare("lock", "SELECT body FROM docs WHERE path = $1 FOR UPDATE");
    c.prepare("put", "UPDATE docs SET body = $2, version = version + 1 WHERE path = $1");
    c.prepare("log", "INSERT INTO log(path) VALUES($1)");
    SideBySide t;
    std::int64_t i = 0;
    for (auto _ : state) {
        ++i;
        Document fields{{"gold", i}, {"online_pvp", Map{{"wins", Increment(1)}}}, {"last_online", Timestamp::Now()}};
        double ours = Timed([&] {
            Outcome o = store->Merge("users/u1", fields);
            if (!o.ok()) state.SkipWithError(o.message.c_str());
        });
        t.ours += ours;
        t.raw += Timed([&] {
            auto merge = PrepareWrite({WriteKind::Merge, "users/u1", fields});
            pqxx::work w(c);
            pqxx::result r = w.exec_prepared("lock", "users/u1");
            auto doc = DecodeDocument(std::string_view(r[0][0].c_str(), r[0][0].size()));
            auto next = ApplyWrite(merge.value, std::move(doc.value));
            w.exec_prepared("put", "users/u1", EncodeDocument(*next.value));
            w.exec_prepared("log", "users/u1");
            w.commit();
        });
        state.SetIterationTime(ours);
    }
    t.Report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PgMergeWrite)->UseManualTime();

// 100,000 documents, 1,000 per level, in the store and in a plain table with typed columns
// and an index on (level, xp) holding the same stored text.
struct PgLargeCollection {
    PgPlace place;
    std::unique_ptr<Store> store;
    PgLargeCollection() {
        constexpr int kDocs = 100'000;
        auto s = place.Open();
        pqxx::work w(*place.raw);
        w.exec("CREATE TABLE users(path TEXT COLLATE \"C\" PRIMARY KEY, level BIGINT, xp BIGINT, body TEXT NOT NULL)");
        std::mt19937 rng(7);
        for (int i = 0; i < kDocs; i += 1000) {
            std::vector<std::string> paths, levels, xps, bodies;
            std::vector<Write> batch;
            for (int k = i; k < i + 1000; ++k) {
                std::int64_t level = k % 100, xp = rng() % 1'000'000;
                Document doc{{"level", level}, {"xp", xp}, {"name", "player " + std::to_string(k)},
                             {"guild", "g" + std::to_string(k % 37)}};
                paths.push_back("bench_users/u" + std::to_string(k));
                levels.push_back(std::to_string(level));
                xps.push_back(std::to_string(xp));
                bodies.push_back(EncodeDocument(doc));
                batch.push_back({WriteKind::Set, paths.back(), std::move(doc)});
            }
            if (!s->Commit(batch).ok()) std::abort();
            w.exec_params("INSERT INTO users SELECT * FROM unnest($1::TEXT[], $2::BIGINT[], $3::BIGINT[], $4::TEXT[])",
                          PgArray(paths), PgArray(levels), PgArray(xps), PgArray(bodies));
        }
        w.exec("CREATE INDEX users_by_level_xp ON users(level, xp DESC, path DESC)");
        w.exec("ANALYZE users");
        w.commit();
        place.raw->prepare("top", "SELECT path, body FROM users WHERE level = $1 ORDER BY xp DESC, path DESC LIMIT 50");
        // The first query registers and fills the index; it is not what is measured.
        s->RunQuery(Query("bench_users").WhereEqual("level", 1).OrderBy("xp", Direction::Descending).Limit(50));
        store = std::move(s);
    }
};

// Fifty documents of one level by descending xp, beside the same rows from the typed table,
// each body decoded as the store does.
void BM_PgQuery50(benchmark::State& state) {
    static std::unique_ptr<PgLargeCollection> large;
    if (!large) large = std::make_unique<PgLargeCollection>();
    SideBySide t;
    int level = 0;
    for (auto _ : state) {
        int at = level++ % 100;
        double ours = Timed([&] {
            auto got = large->store->RunQuery(
                Query("bench_users").WhereEqual("level", at).OrderBy("xp", Direction::Descending).Limit(50));
            if (!got.ok() || got.value.size() != 50) state.SkipWithError("query failed");
            benchmark::DoNotOptimize(got);
        });
        t.ours += ours;
        t.raw += Timed([&] {
            pqxx::nontransaction n(*large->place.raw);
            pqxx::result r = n.exec_prepared("top", at);
            std::vector<Document> docs;
            for (const auto& row : r) docs.push_back(DecodeDocument(std::string_view(row[1].c_str(), row[1].size())).value);
            if (docs.size() != 50) state.SkipWithError("raw query failed");
            benchmark::DoNotOptimize(docs);
        });
        state.SetIterationTime(ours);
    }
    t.Report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PgQuery50)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The raw side of the listener figure: a writer process updates the row, appends the body to
// a log and notifies in one statement; this process, woken by the notification, reads the
// log past its cursor and decodes every version, as a watcher does.
void RawListenerLatency(benchmark::State& state, const PgPlace& place) {
    const std::string path = "pvp_rooms/bench";
    {
        pqxx::nontransaction n(*place.raw);
        n.exec_params("INSERT INTO docs VALUES($1, $2, 0)", path, EncodeDocument({{"seq", 0}}));
    }
    struct Doorbell final : pqxx::notification_receiver {
        using notification_receiver::notification_receiver;
        void operator()(const std::string&, int) override {}
    };
    pqxx::connection listen(place.options.url);
    pqxx::nontransaction(listen).exec("SET search_path TO " + place.rawOptions.schema);
    Doorbell bell(listen, "raw_bench");
    listen.prepare("since", "SELECT seq, body FROM log WHERE path = $1 AND seq > $2 ORDER BY seq");

    int go[2];
    if (pipe(go) != 0) std::abort();
    const pid_t writer = SpawnWriter({"raw-pg", place.options.url, place.rawOptions.schema}, go);
    if (write(go[1], "g", 1) != 1) std::abort();
    close(go[1]);
    std::vector<double> got;
    std::int64_t cursor = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (got.size() < kWrites && std::chrono::steady_clock::now() < deadline) {
        listen.await_notification(0, 50000);
        pqxx::nontransaction n(listen);
        for (const auto& row : n.exec_prepared("since", path, cursor)) {
            cursor = row[0].as<std::int64_t>();
            auto doc = DecodeDocument(std::string_view(row[1].c_str(), row[1].size()));
            if (!doc.ok()) continue;
            const Value* sent = FindField(doc.value, "sent_ns");
            if (sent) got.push_back(static_cast<double>(MonotonicNanos() - sent->ToInt64()) / 1e6);
        }
    }
    int status = 0;
    waitpid(writer, &status, 0);
    std::sort(got.begin(), got.end());
    auto pct = [&](double p) {
        return got.empty() ? -1.0 : got[std::min(got.size() - 1, static_cast<std::size_t>(p * static_cast<double>(got.size())))];
    };
    state.counters["raw_received"] = static_cast<double>(got.size());
    state.counters["raw_p50_ms"] = pct(0.50);
    state.counters["raw_p99_ms"] = pct(0.99);
    state.counters["raw_max_ms"] = pct(1.0);
}

void BM_PgListenerLatencyAcrossProcesses(benchmark::State& state) {
    for (auto _ : state) {
        PgPlace place;
        ListenerLatency(state, [&] { return place.Open(); }, {"store-pg", place.options.url, place.options.schema});
        RawListenerLatency(state, place);
    }
}
BENCHMARK(BM_PgListenerLatencyAcrossProcesses)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// What every launch of a game on a shared world asks of its store before the title screen:
// opening it and checking the sample documents of the seed, on a world that has them. Each
// round trip counts here; across a network it costs the link's delay on top.
void BM_PgLaunch(benchmark::State& state) {
    PgPlace place;
    const std::optional<std::string> seed = engine::ReadFile(KV_STORE_SEED_FILE);
    if (!seed) return state.SkipWithError("no store seed");
    if (!StoreSeed::ApplyText(*place.Open(), *seed).error.empty()) return state.SkipWithError("seeding failed");
    for (auto _ : state) {
        std::unique_ptr<Store> store;
        StoreSeed::Result checked;
        const double took = Timed([&] {
            store = place.Open();
            checked = StoreSeed::ApplyText(*store, *seed);
        });
        if (!checked.error.empty() || checked.written != 0 || checked.kept == 0) state.SkipWithError("seed check failed");
        state.SetIterationTime(took);
    }
}
BENCHMARK(BM_PgLaunch)->UseManualTime()->Unit(benchmark::kMillisecond);

// The writer process of the listener figures: `--writer FD KIND PLACE...`. It waits for a
// byte on FD, then commits kWrites versions of one document at kPeriod, each stamped with the
// monotonic clock just before its commit.
int WriterMain(int argc, char** argv) {
    if (argc < 5) return 2;
    const int go = std::atoi(argv[2]);
    const std::string kind = argv[3];
    char c;
    if (read(go, &c, 1) != 1) return 2;
    close(go);
    const std::string path = "pvp_rooms/bench";
    auto next = std::chrono::steady_clock::now();
    if (kind == "raw-pg" && argc >= 6) {
        pqxx::connection w(argv[4]);
        pqxx::nontransaction(w).exec("SET search_path TO " + std::string(argv[5]));
        w.prepare("put",
                  "WITH u AS (UPDATE docs SET body = $2, version = version + 1 WHERE path = $1), "
                  "l AS (INSERT INTO log(path, body) VALUES($1, $2)) SELECT pg_notify('raw_bench', '')");
        for (int i = 1; i <= kWrites; ++i) {
            next += kPeriod;
            std::this_thread::sleep_until(next);
            pqxx::nontransaction n(w);
            n.exec_prepared("put", path, EncodeDocument({{"seq", i}, {"sent_ns", MonotonicNanos()}}));
        }
        return 0;
    }
    std::unique_ptr<Store> store;
    if (kind == "store-sqlite") {
        store = Open(argv[4]);
    } else if (kind == "store-pg" && argc >= 6) {
        PostgresOptions options;
        options.url = argv[4];
        options.schema = argv[5];
        auto opened = PostgresStore::Open(options);
        if (!opened.ok()) return 3;
        store = std::move(opened.value);
    } else {
        return 2;
    }
    for (int i = 1; i <= kWrites; ++i) {
        next += kPeriod;
        std::this_thread::sleep_until(next);
        store->Set(path, {{"seq", i}, {"sent_ns", MonotonicNanos()}});
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--writer") return WriterMain(argc, argv);
    SelfPath() = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
