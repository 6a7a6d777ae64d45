// Speed of the embedded document store: point reads, merge writes, indexed queries and
// listener latency across processes.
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

#include "docdb/sqlite_store.h"
#include "docdb/value_codec.h"
#include "engine/main_thread.h"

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

void BM_PointRead(benchmark::State& state) {
    auto dir = FreshDir();
    auto store = Open(dir / "store.sqlite");
    store->Set("users/u1", UserDocument());
    for (auto _ : state) {
        auto got = store->Get("users/u1");
        if (!got.ok() || !got.value.exists()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(got);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["doc_bytes"] = static_cast<double>(EncodeDocument(UserDocument()).size());
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PointRead)->UseRealTime();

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

// 100,000 documents, 1,000 per level, built once for every run of the query benchmark and
// removed at exit.
struct LargeCollection {
    std::filesystem::path dir = FreshDir();
    std::unique_ptr<SqliteStore> store;
    ~LargeCollection() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_Query50Of100k(benchmark::State& state) {
    static LargeCollection large;
    if (!large.store) {
        auto s = Open(large.dir / "store.sqlite");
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
BENCHMARK(BM_Query50Of100k)->UseRealTime()->Unit(benchmark::kMillisecond);

std::int64_t MonotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A writer process commits successive versions of one document at 200 writes/s, each
// stamped with the monotonic clock (shared by processes on one machine) just before the
// commit; this process measures commit-to-callback time on the store thread and, with a
// main loop draining every millisecond, on the main thread.
void BM_ListenerLatencyAcrossProcesses(benchmark::State& state) {
    constexpr int kWrites = 1000;
    constexpr auto kPeriod = std::chrono::microseconds(5000);
    for (auto _ : state) {
        auto dir = FreshDir();
        auto file = dir / "store.sqlite";
        int go[2];
        if (pipe(go) != 0) std::abort();
        pid_t writer = fork();
        if (writer == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 1) _exit(2);
            auto store = Open(file);
            auto next = std::chrono::steady_clock::now();
            for (int i = 1; i <= kWrites; ++i) {
                next += kPeriod;
                std::this_thread::sleep_until(next);
                store->Set("pvp_rooms/bench", {{"seq", i}, {"sent_ns", MonotonicNanos()}});
            }
            _exit(0);
        }
        close(go[0]);

        auto store = Open(file);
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
        std::filesystem::remove_all(dir);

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
BENCHMARK(BM_ListenerLatencyAcrossProcesses)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
