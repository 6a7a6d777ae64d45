// A live match's signal from its write in one game process to the room handler in the other,
// on a shared SQLite file and on PostgreSQL (KV_TEST_POSTGRES_URL; skipped without it). Each
// run is one match of paced signals; the counters are the one-way latency's p50 and p99.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "docdb/postgres_store.h"
#include "support/game_processes.h"

namespace {

constexpr int kSignals = 200;

double Percentile(std::vector<double> sorted, double p) {
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

void SignalToOtherSide(benchmark::State& state, bool postgres) {
    const char* url = std::getenv("KV_TEST_POSTGRES_URL");
    if (postgres && (!url || !*url)) {
        state.SkipWithError("KV_TEST_POSTGRES_URL is not set");
        return;
    }
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("bench_pvp_" + std::to_string(getpid()));
    std::vector<double> all;
    for (auto _ : state) {
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
        const std::string schema = "bench_pvp_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}() % 100000);
        const std::string spec = postgres ? "postgres:" + schema : "sqlite:" + (scratch / "shared.sqlite").string();
        const std::string n = std::to_string(kSignals);
        const auto runs = testing_support::RunGames(
            spec, scratch,
            {"as user_Host\njoin r_bench\nwait_guest\nlatencies " + n + "\ndelete\n",
             "as user_Guest\nawait_room r_bench\njoin r_bench\npaced " + n + "\n"},
            300);
        if (postgres) {
            docdb::PostgresOptions options;
            options.url = url;
            options.schema = schema;
            docdb::PostgresStore::DropSchema(options);
        }
        std::vector<double> ms;
        for (const std::string& line : runs[0].Said()) {
            std::istringstream words(line);
            std::string word;
            double us = 0;
            if (words >> word && word == "latency_us" && words >> us) ms.push_back(us / 1000.0);
        }
        std::filesystem::remove_all(scratch);
        if (runs[0].exit != 0 || runs[1].exit != 0 || ms.size() != static_cast<std::size_t>(kSignals)) {
            state.SkipWithError("a game process failed");
            return;
        }
        double sum = 0;
        for (double m : ms) sum += m;
        state.SetIterationTime(sum / 1000.0 / static_cast<double>(ms.size()));
        all.insert(all.end(), ms.begin(), ms.end());
    }
    state.counters["p50_ms"] = Percentile(all, 0.50);
    state.counters["p99_ms"] = Percentile(all, 0.99);
}

BENCHMARK_CAPTURE(SignalToOtherSide, Sqlite, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SignalToOtherSide, Postgres, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
