// The shared world through its server: how long a live match's signal takes from one game to
// the other's listener, and what a command's round trip through the server costs beside the
// same command committed in-process on PostgreSQL. The server is the real program, started on
// a schema of its own (KV_TEST_POSTGRES_URL when set, else a throwaway cluster of our own).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "backend/command_path.h"
#include "docdb/remote_store.h"
#include "pvp/live_pvp_room.h"
#include "support/world_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::WorldServer;

constexpr int kSignals = 200;
constexpr int kCommands = 200;
constexpr const char* kHost = "user_BenchHost001";
constexpr const char* kGuest = "user_BenchGuest01";
constexpr const char* kRoom = "bench_room";
constexpr const char* kLocalRoom = "bench_local_room";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// The PostgreSQL server the world server stores in: the tests' one, or a throwaway of ours.
struct Database {
    std::filesystem::path dir;
    Database() {
        if (const char* url = std::getenv("KV_TEST_POSTGRES_URL"); url && *url) return;
        dir = std::filesystem::temp_directory_path() / ("bench_world_pg_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        const std::string cmd = std::string("bash ") + KV_PG_CLUSTER_SCRIPT + " start " + dir.string() + " --throwaway";
        FILE* out = popen(cmd.c_str(), "r");
        char line[512] = {};
        if (!out || !fgets(line, sizeof line, out)) std::abort();
        pclose(out);
        std::string url = line;
        while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
        // The world server fixture takes the database from here, as the tests' runs do.
        setenv("KV_TEST_POSTGRES_URL", url.c_str(), 1);
    }
    ~Database() {
        if (dir.empty()) return;
        const std::string cmd = std::string("bash ") + KV_PG_CLUSTER_SCRIPT + " stop " + dir.string() + " immediate";
        [[maybe_unused]] int rc = std::system(cmd.c_str());
        std::filesystem::remove_all(dir);
    }
};

// Two players of one room, each with an account of its own, and their games' remote stores.
struct World {
    Database database;
    std::unique_ptr<WorldServer> server;
    std::unique_ptr<docdb::RemoteStore> host, guest;
    bool ready = false;

    World() {
        server = std::make_unique<WorldServer>();
        if (!server->available()) {
            std::fprintf(stderr, "bench_world: %s\n", server->problem().c_str());
            return;
        }
        docdb::Store& db = server->db();
        server->SeedAccount("host@example.com", {kHost});
        server->SeedAccount("guest@example.com", {kGuest});
        for (const char* user : {kHost, kGuest}) db.Set(std::string("users/") + user, {{"name", user}});
        for (const char* room : {kRoom, kLocalRoom}) {
            db.Set(std::string("pvp/") + room, {{"host", kHost}, {"guest", kGuest}, {"is_full", true}, {"signal", "join_room"}});
        }
        host = Open("host@example.com", kHost);
        guest = Open("guest@example.com", kGuest);
        ready = host && guest;
    }

    std::unique_ptr<docdb::RemoteStore> Open(const std::string& account, const std::string& user) {
        docdb::RemoteOptions options;
        options.url = server->storeUrl();
        options.token = [account]() -> std::optional<std::string> { return WorldServer::Token(account); };
        options.userId = user;
        auto opened = docdb::RemoteStore::Open(std::move(options));
        if (!opened.ok()) {
            std::fprintf(stderr, "bench_world: no remote store: %s %s\n", docdb::StatusName(opened.status),
                         opened.message.c_str());
            return nullptr;
        }
        return std::move(opened.value);
    }

    static World& Shared() {
        static World world;
        return world;
    }
};

PvpRoomSignal Signal(const char* room, int n) { return PvpRoomSignal(room, kHost, "bench", docdb::Map{{"n_host", n}}); }

docdb::RemoteCommand Remote(const Command& command) {
    return docdb::RemoteCommand{std::string(Describe(command.Kind()).name), command.Params().value_or(docdb::Document{})};
}

// The host's signal, sent as a command through the server, until the guest's listener on the
// room has it: the time a live match's move takes to reach the other side.
void BM_ListenerLatencyThroughServer(benchmark::State& state) {
    World& world = World::Shared();
    if (!world.ready) return state.SkipWithError("the world server did not start");
    std::mutex mutex;
    std::condition_variable arrived;
    int seen = -1;
    auto listener = world.guest->Listen(
        std::string("pvp/") + kRoom,
        [&](const docdb::Result<docdb::Snapshot>& s) {
            if (!s.ok() || !s.value.exists()) return;
            const docdb::Value* n = docdb::FindField(*s.value.data, "n_host");
            std::lock_guard lock(mutex);
            seen = n ? n->ToInt32() : -1;
            arrived.notify_all();
        },
        docdb::Delivery::StoreThread);
    std::vector<double> latencies;
    int lost = 0;
    for (auto _ : state) {
        for (int i = 1; i <= kSignals; ++i) {
            const auto sent = Clock::now();
            world.host->RunCommandAsync(Remote(Signal(kRoom, i)), {});
            std::unique_lock lock(mutex);
            if (!arrived.wait_for(lock, std::chrono::seconds(5), [&] { return seen >= i; })) {
                ++lost;
                continue;
            }
            latencies.push_back(Ms(Clock::now() - sent));
        }
    }
    listener.Remove();
    state.counters["received"] = static_cast<double>(latencies.size());
    state.counters["lost"] = lost;
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
}
BENCHMARK(BM_ListenerLatencyThroughServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One command, answered: through the server (the game's remote store) beside CommandPath's
// own commit on the same PostgreSQL schema in this process.
void BM_CommandRoundTrip(benchmark::State& state) {
    World& world = World::Shared();
    if (!world.ready) return state.SkipWithError("the world server did not start");
    std::vector<double> remote, local;
    int failed = 0;
    for (auto _ : state) {
        for (int i = 1; i <= kCommands; ++i) {
            const PvpRoomSignal command = Signal(kRoom, 100000 + i);
            auto start = Clock::now();
            const docdb::RemoteCommandAnswer answer = world.host->RunCommand(Remote(command));
            remote.push_back(Ms(Clock::now() - start));
            failed += answer.status != docdb::RemoteCommandAnswer::Status::Done;

            const PvpRoomSignal same = Signal(kLocalRoom, 100000 + i);
            start = Clock::now();
            const CommandResult result = CommandPath::CommitNow(world.server->db(), same);
            local.push_back(Ms(Clock::now() - start));
            failed += result.status != CommandResult::Status::Done;
        }
    }
    state.counters["failed"] = failed;
    state.counters["server_p50_ms"] = Percentile(remote, 0.50);
    state.counters["server_p99_ms"] = Percentile(remote, 0.99);
    state.counters["in_process_p50_ms"] = Percentile(local, 0.50);
    state.counters["in_process_p99_ms"] = Percentile(local, 0.99);
    const double localMid = Percentile(local, 0.50);
    state.counters["ratio_p50"] = localMid > 0 ? Percentile(remote, 0.50) / localMid : -1;
}
BENCHMARK(BM_CommandRoundTrip)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
