// A live match's signal from its write in one game process to the room handler in the other,
// on a shared SQLite file and on PostgreSQL (KV_TEST_POSTGRES_URL; skipped without it). Each
// run is one match of paced signals; the counters are the one-way latency's p50 and p99.
// Matchmaking among stale rooms: two game processes press Fight in the lobby of a store that
// holds 1,000 rooms nobody can join (older than 30 minutes, or taken); the figure is the time
// from the second player's press until both players are in battle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "docdb/postgres_store.h"
#include "docdb/sqlite_store.h"
#include "support/game_processes.h"

namespace {

// Runs two real game processes against one shared store and turns the lines they print into
// benchmark times and counters. Both cases follow the same path: clear a scratch folder, name a
// store by a spec string, hand two scripts to RunGames, drop the schema and folder, then parse
// what the runs said. The times are set by hand from those printed microsecond values, so process
// start-up is not part of them. The cleanup comes before the checks, so a failed game leaves no
// schema or scratch folder behind.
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
        // The process id and a random part keep this iteration's schema apart from those of other
        // runs on the same server.
        const std::string schema = "bench_pvp_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}() % 100000);
        const std::string spec = postgres ? "postgres:" + schema : "sqlite:" + (scratch / "shared.sqlite").string();
        const std::string n = std::to_string(kSignals);
        // The order of the scripts matters: runs[0] is the host, whose output carries the latency
        // lines read below, and runs[1] is the guest that sends the paced signals. Both get the
        // same count.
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
            // Lines with another first word, or without a number after it, are passed over. The
            // line "latency_us 3500" adds 3.5 ms.
            if (words >> word && word == "latency_us" && words >> us) ms.push_back(us / 1000.0);
        }
        std::filesystem::remove_all(scratch);
        // The sample count must match exactly, so a match that lost signals is reported as an
        // error and not averaged over fewer values.
        if (runs[0].exit != 0 || runs[1].exit != 0 || ms.size() != static_cast<std::size_t>(kSignals)) {
            state.SkipWithError("a game process failed");
            return;
        }
        double sum = 0;
        for (double m : ms) sum += m;
        // The iteration's time is the mean one-way latency in seconds: 200 samples adding up to
        // 600 ms give 0.003 s, shown as 3 ms.
        state.SetIterationTime(sum / 1000.0 / static_cast<double>(ms.size()));
        // The percentiles are taken over the samples of all iterations together, not per match.
        all.insert(all.end(), ms.begin(), ms.end());
    }
    state.counters["p50_ms"] = Percentile(all, 0.50);
    state.counters["p99_ms"] = Percentile(all, 0.99);
}

constexpr int kStaleRooms = 1000;

// Half older than 30 minutes and open, half fresh but taken.
bool SeedStaleRooms(docdb::Store& store) {
    const auto now = docdb::Timestamp::Now().ToDateTime();
    std::vector<docdb::Write> writes;
    for (int i = 0; i < kStaleRooms; ++i) {
        const bool old = i % 2 == 0;
        // Even rooms are 31 to 629 minutes old: room 0 is 31, room 598 is 629, and room 600 starts
        // again at 31. Odd rooms are 5 minutes old, so only is_full and the guest tell them from a
        // joinable room.
        docdb::Document room{{"host", "user_Gone" + std::to_string(i)},
                             {"signal", "join_room"},
                             {"is_full", !old},
                             {"battleback_id", 0},
                             {"date_created", docdb::Timestamp::FromDateTime(
                                                  now - std::chrono::minutes(old ? 31 + i % 600 : 5))}};
        if (!old) room["guest"] = "user_Other" + std::to_string(i);
        if (!store.Set("pvp/stale_" + std::to_string(i), room).ok()) return false;
    }
    return true;
}

// Returns the number on the first line that starts with the given word, or -1 if there is none;
// later lines with the same word are ignored.
std::int64_t Stamp(const testing_support::GameRun& run, const std::string& word) {
    for (const std::string& line : run.Said()) {
        std::istringstream words(line);
        std::string first;
        std::int64_t us = 0;
        if (words >> first && first == word && words >> us) return us;
    }
    return -1;
}

void MatchAmongStaleRooms(benchmark::State& state, bool postgres) {
    const char* url = std::getenv("KV_TEST_POSTGRES_URL");
    if (postgres && (!url || !*url)) {
        state.SkipWithError("KV_TEST_POSTGRES_URL is not set");
        return;
    }
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("bench_lobby_" + std::to_string(getpid()));
    double worst = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
        const std::string schema = "bench_lobby_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}() % 100000);
        const std::string file = (scratch / "shared.sqlite").string();
        const std::string spec = postgres ? "postgres:" + schema : "sqlite:" + file;
        docdb::PostgresOptions pg;
        if (postgres) {
            pg.url = url;
            pg.schema = schema;
        }
        // The store used for seeding lives only inside the branch below, so this process has let
        // go of it before the games open the same place.
        bool seeded = false;
        if (postgres) {
            auto opened = docdb::PostgresStore::Open(pg);
            seeded = opened.ok() && SeedStaleRooms(*opened.value);
        } else {
            docdb::SqliteOptions options;
            options.file = file;
            auto opened = docdb::SqliteStore::Open(options);
            seeded = opened.ok() && SeedStaleRooms(*opened.value);
        }
        std::vector<testing_support::GameRun> runs;
        if (seeded) {
            runs = testing_support::RunGames(spec, scratch,
                                             {"as user_Host\nname Host\nenter\nfight\n",
                                              "as user_Guest\nname Guest\nenter\nawait_open\nfight\n"},
                                             300);
        }
        // Runs even when seeding failed, since opening the store may already have created the
        // schema.
        if (postgres) docdb::PostgresStore::DropSchema(pg);
        std::filesystem::remove_all(scratch);
        const bool played = seeded && runs.size() == 2 && runs[0].exit == 0 && runs[1].exit == 0;
        const std::int64_t pressed = played ? Stamp(runs[1], "pressed") : -1;
        // The later of the two battle stamps counts, as the match is on only when both sides are
        // in. Stamps from two processes are compared here, so both must come from the same clock.
        // A press at 5,000,000 with battles at 5,400,000 and 5,650,000 gives 0.65 s.
        const std::int64_t inBattle = played ? std::max(Stamp(runs[0], "battle"), Stamp(runs[1], "battle")) : -1;
        if (pressed < 0 || inBattle < pressed) {
            // Prints at most the last 3,000 characters of each run: an output of 5,000 is shown
            // from character 2,000 on.
            for (const auto& run : runs) std::fprintf(stderr, "%s\n", run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0).c_str());
            state.SkipWithError("a game process failed");
            // SkipWithError does not leave the loop by itself, so the return is required.
            return;
        }
        const double seconds = static_cast<double>(inBattle - pressed) / 1e6;
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["press_to_battle_ms"] = worst * 1000;
    // A flag and not a time: 1 when the slowest iteration took two seconds or less.
    state.counters["within_2s"] = worst <= 2.0 ? 1 : 0;
}

// One iteration is one whole match with fresh processes and a freshly seeded store. UseManualTime
// makes the library report the value given to SetIterationTime instead of the wall time of all
// that setup.
BENCHMARK_CAPTURE(MatchAmongStaleRooms, Sqlite, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MatchAmongStaleRooms, Postgres, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(SignalToOtherSide, Sqlite, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SignalToOtherSide, Postgres, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
