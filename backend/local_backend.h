// The embedded default back end: the store file in the local data folder and the local host
// of the cloud functions on it, wired into the access layer and the service hosts.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "docdb/store.h"

namespace services {
class ChatRelay;
class CloudFunctionsHost;
}

// One per run, owned here from Start until Stop (or the end of the program). Start and Stop
// belong to the main thread; the host answers on threads of its own through the store's
// thread-safe calls.
class LocalBackend {
public:
    struct Options {
        // Empty: the shared world of BackendConfig::kWorldServerEnv or kWorldServerKey when
        // one is named (its server's store, signed in with the account's password from
        // kWorldPasswordEnv), else the file of the setting BackendConfig::kDatabaseFileKey,
        // else "docdb.sqlite" in the local data folder.
        std::filesystem::path databaseFile;
        // The public time services, unless their settings say otherwise.
        std::string terraHost = "https://timeapi.io";
        std::string willowHost = "https://worldtimeapi.org";
    };

    // Opens the store, installs it as the access layer's default database, starts the cloud
    // functions host on a free loopback port on that store and points BackendConfig at it
    // (a host setting that is present wins over the local host). Returns the running back end,
    // the same one when called again; null when the store could not be opened, with the
    // reason logged (every database request then fails through its error path). A host that
    // cannot start leaves the store in use and its hosts empty, logged likewise.
    static LocalBackend* Start();
    static LocalBackend* Start(Options options);
    static LocalBackend* Current();
    // Stops the host, uninstalls and closes the store and clears BackendConfig. Objects that
    // took the store must be gone first.
    static void Stop();

    ~LocalBackend();
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    docdb::Store& store() { return *store_; }
    // Empty when the store is a shared world's.
    const std::filesystem::path& databaseFile() const { return databaseFile_; }
    // The shared world's server; empty for the embedded store.
    const std::string& world() const { return world_; }
    // Null when both cloud function hosts are set elsewhere or the host failed to start.
    services::CloudFunctionsHost* host() { return host_.get(); }
    // Null when a chat server is set elsewhere or the relay failed to start.
    services::ChatRelay* relay() { return relay_.get(); }

private:
    LocalBackend() = default;
    // Signs in at the world's server and opens its store; false (logged) when either fails.
    bool JoinWorld(const std::string& url);

    std::filesystem::path databaseFile_;
    std::string world_;
    std::unique_ptr<docdb::Store> store_;
    // Declared after the store: destroyed first, so no request reaches a closed store.
    std::unique_ptr<services::CloudFunctionsHost> host_;
    std::unique_ptr<services::ChatRelay> relay_;
};
