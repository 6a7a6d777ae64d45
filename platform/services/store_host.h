// The shared world server's store endpoint: serves the remote stores of the games over
// WebSocket, asking a policy (the game's access rules and commands) about every request.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "docdb/store.h"
#include "services/host_result.h"

namespace services {

// Who a connection speaks for, once its hello was accepted.
struct StoreCaller {
    std::string account;  // the signed identity's subject (the account's e-mail)
    std::string userId;   // the character it acts as; "" until it names one
    std::string address;  // the peer's address, for limits and logs
};

// What the game decides. Called on the host's threads, concurrently: thread-safe.
class StoreHostPolicy {
public:
    virtual ~StoreHostPolicy() = default;
    // The account a token names; none when it is forged, expired or malformed.
    virtual std::optional<std::string> VerifyToken(std::string_view token) = 0;
    // A token for the account when the password is its own (a new account is made with it);
    // PermissionDenied otherwise. Never logs the password.
    virtual docdb::Result<std::string> SignIn(const std::string& email, const std::string& password) = 0;
    // Whether the account may act as the character.
    virtual docdb::Outcome MayActAs(const std::string& account, const std::string& userId) = 0;
    // Reads and listeners of a document; queries of a collection; plain writes.
    virtual docdb::Outcome MayRead(const StoreCaller& caller, const std::string& documentPath) = 0;
    virtual docdb::Outcome MayQuery(const StoreCaller& caller, const docdb::Query& query) = 0;
    virtual docdb::Outcome MayWrite(const StoreCaller& caller, const docdb::Write& write) = 0;
    // Plans and commits (or, dry, only plans) a command in its own transaction as the caller.
    virtual docdb::RemoteCommandAnswer RunCommand(const StoreCaller& caller, const docdb::RemoteCommand& command) = 0;
    // What the caller is sent of a document it may read: fields may be left out. Every
    // snapshot a read, a query or a listener sends passes through here.
    virtual void Redact(const StoreCaller& caller, docdb::Snapshot& snapshot) {
        (void)caller;
        (void)snapshot;
    }
};

class StoreHost {
public:
    struct Options {
        std::string bindAddress = "127.0.0.1";
        std::uint16_t port = 0;  // 0: any free port
        std::size_t maxFrameBytes = 2 * 1024 * 1024;
        std::size_t maxConnections = 4096;
        std::size_t maxConnectionsPerAddress = 64;
        std::size_t maxListenersPerConnection = 512;
        // Sign-ins and failed hellos per address per minute; more are refused.
        std::size_t signInsPerAddressPerMinute = 30;
        // A connection that has not said hello by then is closed.
        std::chrono::milliseconds helloTimeout{10000};
        // How long a dropped connection's listeners wait for it to come back (0: not at all).
        std::chrono::milliseconds resumeGrace{30000};
    };

    StoreHost(docdb::Store& store, StoreHostPolicy& policy);
    ~StoreHost();
    StoreHost(const StoreHost&) = delete;
    StoreHost& operator=(const StoreHost&) = delete;

    HostResult Start(Options options);
    HostResult Start();
    void Stop();
    std::uint16_t Port() const;
    // "ws://address:port"
    std::string Url() const;

private:
    class Impl;
    docdb::Store& store_;
    StoreHostPolicy& policy_;
    std::string bindAddress_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace services
