// The local host of the game's two cloud functions, on the loopback address by default.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "services/host_result.h"

namespace docdb {
class Store;
}

namespace services {

class SavingsClaim;

// Serves, over HTTP:
//   GET  "/server-time"            -> {"serverTime": "2024-03-01T23:59:59.123Z"} (UTC, ISO 8601)
//   POST "/claimPvpOfflineSavings" {"userId": ...} -> {"response", "savings", "token"}
// The server-time and claim host settings of the game both point at BaseUrl. One connection
// carries one request. Its headers (8 KB at most) and body (64 KB at most, however it is
// sent) must arrive within the request deadline, else it is answered 408 and closed, so
// slow clients cannot hold the host; 413 and 431 answer what is too large. Requests are
// handled on the host's own threads; the store's synchronous calls are thread-safe.
//
// With an identity secret (a host that other machines reach), a claim must carry
// "Authorization: Bearer <token>" (services/identity_token.h) naming the signed-in account,
// and pays only a character listed in that account's "user_ids" (services/account_document.h):
// no valid identity gives 401, a character of another account 403, and nothing is paid.
class CloudFunctionsHost {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        std::string bindAddress = "127.0.0.1";
        std::uint16_t port = 0;  // 0: a free port, chosen at Start
        Clock clock;             // empty: the system clock
        std::chrono::milliseconds requestDeadline{5'000};  // headers and body together
        std::size_t maxConnections = 256;  // beyond it, a new connection is closed at once
        // One address's share of them, so that sockets from one machine cannot hold every
        // connection; beyond it, that address's new connection is closed at once.
        std::size_t maxConnectionsPerAddress = 32;
        // Empty: callers are not identified (the game's own loopback host). Never logged.
        std::string identitySecret;
    };

    // The claim decides each claim on `store`; both must outlive the host.
    CloudFunctionsHost(docdb::Store& store, const SavingsClaim& claim);
    ~CloudFunctionsHost();
    CloudFunctionsHost(const CloudFunctionsHost&) = delete;
    CloudFunctionsHost& operator=(const CloudFunctionsHost&) = delete;

    // Binds before returning, so Port is known (and a bind failure reported) at once.
    HostResult Start();
    HostResult Start(Options options);
    void Stop();

    bool Running() const;
    const std::string& Host() const;
    std::uint16_t Port() const;
    // "http://127.0.0.1:PORT", without a trailing slash; the paths are appended to it.
    std::string BaseUrl() const;

private:
    class Impl;
    docdb::Store& store_;
    const SavingsClaim& claim_;
    std::unique_ptr<Impl> impl_;
    std::string host_;
    std::uint16_t port_ = 0;
};

// The "serverTime" text: UTC with milliseconds and a "Z" designator.
std::string FormatServerTime(std::chrono::system_clock::time_point when);

}  // namespace services
