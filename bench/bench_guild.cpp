// Speed of the guild war leaderboard: the top 100 of 10,000 guilds enlisted for the season,
// beside guilds of an earlier season, as the war screen queries it, on the SQLite store and
// on the PostgreSQL store (KV_TEST_POSTGRES_URL; skipped without it). Target: 200 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "docdb/postgres_store.h"
#include "docdb/sqlite_store.h"
#include "guild/canvas_guild_leaderboard.h"

namespace {

using namespace docdb;

constexpr int kEnlisted = 10'000;
constexpr int kEarlier = 2'000;
constexpr int kSeason = 9;

std::filesystem::path FreshDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "guild-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Guild documents as enlistment leaves them, with points earned since.
void Fill(Store& store) {
    std::mt19937 rng(7);
    std::vector<Write> batch;
    for (int i = 0; i < kEnlisted + kEarlier; ++i) {
        const std::string id = "guild_bench" + std::to_string(i);
        Document doc{{"guild_id", id},
                     {"name", "Guild " + std::to_string(i)},
                     {"icon", "emblem_" + std::to_string(i % 8)},
                     {"war_season", i < kEnlisted ? kSeason : kSeason - 1},
                     {"points", static_cast<std::int64_t>(rng() % 200'000)},
                     {"defenseless", static_cast<std::int64_t>(rng() % 100)},
                     {"is_eliminated", rng() % 20 == 0},
                     {"members", List(12, Value("user_member"))}};
        batch.push_back({WriteKind::Set, "guilds/" + id, std::move(doc)});
        if (batch.size() == 1000) {
            if (!store.Commit(batch).ok()) std::abort();
            batch.clear();
        }
    }
    if (!batch.empty() && !store.Commit(batch).ok()) std::abort();
    // The first query registers and fills the index; it is not what is measured.
    store.RunQuery(CanvasGuildLeaderboard::LeaderboardQuery(kSeason));
}

void Measure(benchmark::State& state, Store& store) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto got = store.RunQuery(CanvasGuildLeaderboard::LeaderboardQuery(kSeason));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!got.ok() || got.value.size() != static_cast<std::size_t>(CanvasGuildLeaderboard::kTopRows))
            state.SkipWithError("the leaderboard query failed");
        benchmark::DoNotOptimize(got);
        state.SetIterationTime(took.count());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_WarLeaderboardSqlite(benchmark::State& state) {
    const std::filesystem::path dir = FreshDir();
    SqliteOptions options;
    options.file = dir / "guilds.sqlite";
    auto opened = SqliteStore::Open(options);
    if (!opened.ok()) std::abort();
    std::unique_ptr<SqliteStore> store = std::move(opened.value);
    Fill(*store);
    Measure(state, *store);
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WarLeaderboardSqlite)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WarLeaderboardPostgres(benchmark::State& state) {
    const char* url = std::getenv("KV_TEST_POSTGRES_URL");
    if (!url || !*url) {
        state.SkipWithError("KV_TEST_POSTGRES_URL is not set");
        return;
    }
    PostgresOptions options;
    options.url = url;
    options.schema = "bench_guild_" + std::to_string(getpid());
    auto opened = PostgresStore::Open(options);
    if (!opened.ok()) {
        state.SkipWithError(opened.message.c_str());
        return;
    }
    std::unique_ptr<Store> store = std::move(opened.value);
    Fill(*store);
    Measure(state, *store);
    store.reset();
    PostgresStore::DropSchema(options);
}
BENCHMARK(BM_WarLeaderboardPostgres)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
