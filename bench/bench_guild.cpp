// Speed of the guild war leaderboard: the top 100 of 10,000 guilds enlisted for the season,
// beside guilds of an earlier season, as the war screen queries it, on the SQLite store and
// on the PostgreSQL store (KV_TEST_POSTGRES_URL; skipped without it). Target: 200 ms.
// And officers of one guild in four processes, each adding 1 to the guild's provisions 1,000
// times through the guild's counter command: none may be lost, and the commits per second of
// all four together are the figure. Target: 500 commits/s. KV_BENCH_GUILD_INCREMENTS sets a
// smaller count for a quick run.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backend/command_path.h"
#include "docdb/postgres_store.h"
#include "docdb/sqlite_store.h"
#include "guild/canvas_guild_leaderboard.h"
#include "guild/guild_operations.h"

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

// ---- Four processes incrementing one guild ---------------------------------------------

constexpr int kIncrementers = 4;
constexpr const char* kCountedGuild = "guild_benchcounted";

int Increments() {
    const char* set = std::getenv("KV_BENCH_GUILD_INCREMENTS");
    const int count = set ? std::atoi(set) : 1000;
    return count > 0 ? count : 1000;
}

std::string Officer(int index) { return "user_benchofficer" + std::to_string(index); }

std::string& SelfPath() {
    static std::string path;
    return path;
}

// Where a worker opens the store: "sqlite FILE" or "pg SCHEMA" (the URL, which holds a
// password, stays in the environment the workers inherit).
std::unique_ptr<Store> OpenPlace(const std::vector<std::string>& place) {
    if (place.size() == 2 && place[0] == "sqlite") {
        SqliteOptions options;
        options.file = place[1];
        auto opened = SqliteStore::Open(options);
        return opened.ok() ? std::move(opened.value) : nullptr;
    }
    const char* url = std::getenv("KV_TEST_POSTGRES_URL");
    if (place.size() == 2 && place[0] == "pg" && url) {
        PostgresOptions options;
        options.url = url;
        options.schema = place[1];
        auto opened = PostgresStore::Open(options);
        return opened.ok() ? std::unique_ptr<Store>(std::move(opened.value)) : nullptr;
    }
    return nullptr;
}

// `--increment FD INDEX COUNT PLACE...`: waits for a byte on FD, then commits COUNT
// increments as officer INDEX. A commit the contention failed is tried again, so each of
// COUNT lands once; the exit code says whether any could not.
int IncrementWorker(int argc, char** argv) {
    if (argc < 6) return 2;
    const int go = std::atoi(argv[2]);
    const int index = std::atoi(argv[3]);
    const int count = std::atoi(argv[4]);
    std::unique_ptr<Store> store = OpenPlace(std::vector<std::string>(argv + 5, argv + argc));
    if (!store) return 3;
    char c;
    if (read(go, &c, 1) != 1) return 2;
    close(go);
    const GuildCounter increment(kCountedGuild, "provisions", 1, Officer(index));
    for (int i = 0; i < count; ++i) {
        int tries = 0;
        while (CommandPath::CommitNow(*store, increment).status != CommandResult::Status::Done) {
            if (++tries == 100) return 4;
        }
    }
    return 0;
}

// This program run again (fork and exec: a bare fork of a many-threaded process could inherit
// a lock another thread held), waiting on the pipe `go`.
pid_t SpawnIncrementer(int index, int count, const std::vector<std::string>& place, int go[2]) {
    std::vector<std::string> args{SelfPath(), "--increment", std::to_string(go[0]), std::to_string(index),
                                  std::to_string(count)};
    args.insert(args.end(), place.begin(), place.end());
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
    return pid;
}

void SeedCountedGuild(Store& store) {
    List members;
    for (int i = 0; i < kIncrementers; ++i) {
        members.push_back(Officer(i));
        if (!store.Set("users/" + Officer(i), {{"guild", kCountedGuild}, {"guild_data", Map{{"position", 2}}}}).ok())
            std::abort();
    }
    if (!store.Set(std::string("guilds/") + kCountedGuild, {{"members", members}, {"provisions", 0}}).ok()) std::abort();
}

void MeasureIncrements(benchmark::State& state, Store& store, const std::vector<std::string>& place) {
    const int count = Increments();
    for (auto _ : state) {
        SeedCountedGuild(store);
        int go[2];
        if (pipe(go) != 0) std::abort();
        std::vector<pid_t> workers;
        for (int i = 0; i < kIncrementers; ++i) workers.push_back(SpawnIncrementer(i, count, place, go));
        close(go[0]);
        // The workers open their stores before they wait; a moment lets them get there.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto start = std::chrono::steady_clock::now();
        if (write(go[1], "gggg", kIncrementers) != kIncrementers) std::abort();
        close(go[1]);
        bool allDone = true;
        for (pid_t pid : workers) {
            int status = 0;
            waitpid(pid, &status, 0);
            allDone = allDone && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        auto read = store.Get(std::string("guilds/") + kCountedGuild);
        const Value* counted = read.ok() && read.value.exists() ? FindField(*read.value.data, "provisions") : nullptr;
        if (!allDone) state.SkipWithError("a worker could not commit all of its increments");
        else if (!counted || counted->ToInt64() != static_cast<std::int64_t>(kIncrementers) * count)
            state.SkipWithError("increments were lost");
        state.counters["commits_per_s"] = static_cast<double>(kIncrementers) * count / took.count();
    }
    state.SetItemsProcessed(state.iterations() * kIncrementers * count);
}

void BM_GuildIncrementsSqlite(benchmark::State& state) {
    const std::filesystem::path dir = FreshDir();
    const std::filesystem::path file = dir / "guild.sqlite";
    SqliteOptions options;
    options.file = file;
    auto opened = SqliteStore::Open(options);
    if (!opened.ok()) std::abort();
    std::unique_ptr<SqliteStore> store = std::move(opened.value);
    MeasureIncrements(state, *store, {"sqlite", file.string()});
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GuildIncrementsSqlite)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GuildIncrementsPostgres(benchmark::State& state) {
    const char* url = std::getenv("KV_TEST_POSTGRES_URL");
    if (!url || !*url) {
        state.SkipWithError("KV_TEST_POSTGRES_URL is not set");
        return;
    }
    PostgresOptions options;
    options.url = url;
    options.schema = "bench_guild_inc_" + std::to_string(getpid());
    auto opened = PostgresStore::Open(options);
    if (!opened.ok()) {
        state.SkipWithError(opened.message.c_str());
        return;
    }
    std::unique_ptr<Store> store = std::move(opened.value);
    MeasureIncrements(state, *store, {"pg", options.schema});
    store.reset();
    PostgresStore::DropSchema(options);
}
BENCHMARK(BM_GuildIncrementsPostgres)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--increment") return IncrementWorker(argc, argv);
    SelfPath() = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
