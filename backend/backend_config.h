// Where the game's outside services are: the hosts of the cloud functions and time services.
#pragma once

#include <string>

// Hosts are base URLs without a trailing slash ("http://127.0.0.1:40123"); request paths are
// appended to them. All start empty, so nothing is contacted until something points them at a
// service: LocalBackend at game start (the local service host, or what the settings below
// say), tests at their own loopback servers. An empty host makes its requests fail.
// Main thread only.
struct BackendConfig {
    // Text settings (engine::Settings) with which a deployment points the game elsewhere.
    static constexpr const char* kDatabaseFileKey = "backend_database_file";
    // A database URL is the world's server's alone: a game never opens one (one in the
    // environment is ignored with a warning).
    static constexpr const char* kDatabaseUrlEnv = "KV_DATABASE_URL";
    // A shared world's server ("ws://host:port" of its store endpoint): when set, the game
    // signs in there and plays on the world's store instead of its own file. The environment
    // wins over the setting.
    static constexpr const char* kWorldServerKey = "backend_world_server";
    static constexpr const char* kWorldServerEnv = "KV_WORLD_SERVER";
    // The account's password for that sign-in; from the environment only, never stored.
    static constexpr const char* kWorldPasswordEnv = "KV_WORLD_PASSWORD";
    static constexpr const char* kServerTimeHostKey = "backend_server_time_host";
    static constexpr const char* kClaimHostKey = "backend_claim_host";
    static constexpr const char* kTerraHostKey = "backend_time_host_terra";
    static constexpr const char* kWillowHostKey = "backend_time_host_willow";
    static constexpr const char* kProbeHostKey = "backend_probe_host";

    // The server-time cloud function ("/server-time") and the claim function
    // ("/claimPvpOfflineSavings").
    static inline std::string serverTimeHost;
    static inline std::string claimHost;
    // The public time services "terra" and "willow".
    static inline std::string terraHost;
    static inline std::string willowHost;
    // The address the game manager's reachability probe asks (a whole URL). Empty: the public
    // connectivity addresses, and no periodic watch, as nothing says where the game's
    // services are.
    static inline std::string probeHost;

    static void Clear() {
        probeHost.clear();
        serverTimeHost.clear();
        claimHost.clear();
        terraHost.clear();
        willowHost.clear();
    }
};
