// Network speed: the chat relay's fan-out and HTTP round trips to the local cloud-function host.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/scratch_dir.h"
#include "docdb/sqlite_store.h"
#include "engine/main_thread.h"
#include "net/http_client.h"
#include "net/web_socket_client.h"
#include "services/chat_relay.h"
#include "services/cloud_functions_host.h"
#include "services/offline_pvp_claim.h"

namespace {

using namespace std::chrono_literals;

// The figures ask the server time only; the engine layer's bench has no game to decide claims.
class NoClaims : public services::SavingsClaim {
public:
    services::ClaimAnswer Claim(docdb::Store&, const std::string&, std::chrono::system_clock::time_point) const override {
        return {500, services::kClaimFailed, std::nullopt, std::nullopt};
    }
};

// Counts how many clients have opened and received the current round's line; only the last
// arrival wakes the waiting benchmark thread, so the count itself costs next to nothing.
struct FanOutCounter {
    explicit FanOutCounter(int target) : target(target) {}

    void Bump(std::atomic<int>& field) {
        if (field.fetch_add(1) + 1 != target) return;
        std::lock_guard lock(mutex);
        cv.notify_all();
    }
    bool WaitFor(std::atomic<int>& field, std::chrono::seconds limit) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, limit, [&] { return field.load() == target; });
    }

    const int target;
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<int> received{0};
    std::atomic<int> opened{0};
};

// Send to last receipt, for one line sent by one client to every connected client.
// Target: under 20 ms with 200 clients.
void BM_RelayFanOut(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    services::ChatRelay relay;
    if (!relay.Start()) {
        state.SkipWithError("relay did not start");
        return;
    }
    FanOutCounter counter(clients);
    std::vector<std::unique_ptr<net::WebSocketClient>> sockets;
    for (int i = 0; i < clients; ++i) {
        net::WebSocketClient::Events events;
        events.onOpen = [&] { counter.Bump(counter.opened); };
        events.onMessage = [&](std::string) { counter.Bump(counter.received); };
        sockets.push_back(std::make_unique<net::WebSocketClient>(std::move(events)));
        sockets.back()->Connect(relay.Host(), relay.Port());
    }
    if (!counter.WaitFor(counter.opened, 30s)) {
        state.SkipWithError("clients did not open");
        return;
    }
    for (int i = 0; i < 30'000 && relay.ClientCount() != static_cast<std::size_t>(clients); ++i) {
        std::this_thread::sleep_for(1ms);
    }

    for (auto _ : state) {
        counter.received = 0;
        const auto start = std::chrono::steady_clock::now();
        sockets.front()->Send("Aki: fan-out line");
        if (!counter.WaitFor(counter.received, 10s)) {
            state.SkipWithError("a client missed the line");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_RelayFanOut)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// Many concurrent "/server-time" requests through the frame-loop-polled client against the
// local cloud-function host; the "frame loop" here pumps as fast as it can.
void BM_ServerTimeConcurrentGets(benchmark::State& state) {
    const int requests = static_cast<int>(state.range(0));
    const bench::ScratchDir scratch("kv-bench-net");
    const std::filesystem::path& dir = scratch.path();
    docdb::SqliteOptions storeOptions;
    storeOptions.file = dir / "docdb.sqlite";
    auto store = docdb::SqliteStore::Open(storeOptions);
    if (!store.ok()) {
        state.SkipWithError("store did not open");
        return;
    }
    {
        const NoClaims claims;
        services::CloudFunctionsHost host(*store.value, claims);
        if (!host.Start()) {
            state.SkipWithError("host did not start");
            return;
        }
        const std::string url = host.BaseUrl() + "/server-time";
        engine::MainThread::MarkCurrent();
        net::HttpClient client;
        int failed = 0;
        for (auto _ : state) {
            int done = 0;
            for (int i = 0; i < requests; ++i) {
                client.Get(url, [&](net::HttpResponse r) {
                    ++done;
                    if (!r) ++failed;
                });
            }
            while (done < requests) {
                engine::MainThread::RunPollers();
                engine::MainThread::Drain();
            }
        }
        if (failed) state.SkipWithError("a request failed");
        state.SetItemsProcessed(state.iterations() * requests);
    }
}
BENCHMARK(BM_ServerTimeConcurrentGets)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
