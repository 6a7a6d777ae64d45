// The shared world's server: the games' store endpoint (reads, listeners and commands under
// the world's access rules, and the accounts' sign-in), the cloud functions and the world chat
// relay, on a PostgreSQL store.
//
//   KV_DATABASE_URL=postgresql://... KV_IDENTITY_SECRET=... korvalemish-server
//       [--schema docdb] [--bind 0.0.0.0] [--http-port 8700] [--chat-port 8701] [--store-port 8702]
//       [--seed content/core/store_seed.json]
//
// The database URL and the identity secret come from the environment only, so neither shows
// in the process list, a log or a file; neither is ever printed, nor is a token or a password.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "backend/offline_pvp_claim_command.h"
#include "backend/store_seed.h"
#include "backend/world_policy.h"
#include "docdb/postgres_store.h"
#include "engine/debug_log.h"
#include "hub/game_features.h"
#include "services/chat_relay.h"
#include "services/cloud_functions_host.h"
#include "services/identity_token.h"
#include "services/store_host.h"

namespace {

struct Options {
    std::string schema = "docdb";
    std::string bind = "127.0.0.1";
    int httpPort = 0;
    int chatPort = 0;
    int storePort = 0;
    // The documents a fresh world starts with (backend/store_seed.h); none: no seed.
    std::string seed;
};

bool ParsePort(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 65535) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--schema" && more) o.schema = argv[++i];
        else if (a == "--bind" && more) o.bind = argv[++i];
        else if (a == "--http-port" && more && ParsePort(argv[i + 1], o.httpPort)) ++i;
        else if (a == "--chat-port" && more && ParsePort(argv[i + 1], o.chatPort)) ++i;
        else if (a == "--store-port" && more && ParsePort(argv[i + 1], o.storePort)) ++i;
        else if (a == "--seed" && more) o.seed = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: KV_DATABASE_URL=... %s=... %s [--schema NAME] [--bind ADDRESS] [--http-port N] "
                         "[--chat-port N] [--store-port N] [--seed FILE]\n",
                         services::kIdentitySecretEnv, argv[0]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) return 2;
    engine::DebugLog::SetEcho(true);
    const char* url = std::getenv("KV_DATABASE_URL");
    if (!url || !*url) {
        std::fprintf(stderr, "korvalemish-server: set KV_DATABASE_URL to the world's PostgreSQL database\n");
        return 2;
    }
    auto secret = services::IdentitySecretFromEnvironment();
    if (!secret) {
        std::fprintf(stderr, "korvalemish-server: set %s to a secret of at least %zu characters; it signs the "
                             "identities this server issues and stays with it\n",
                     services::kIdentitySecretEnv, services::kMinIdentitySecretBytes);
        return 2;
    }

    // Signals are taken by sigwait below rather than by handlers, on every thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    docdb::PostgresOptions storeOptions;
    storeOptions.url = url;
    storeOptions.schema = options.schema;
    auto opened = docdb::PostgresStore::Open(storeOptions);
    if (!opened.ok()) {
        std::fprintf(stderr, "korvalemish-server: the database could not be opened: %s: %s\n",
                     docdb::StatusName(opened.status), opened.message.c_str());
        return 1;
    }
    auto store = std::move(opened.value);
    if (!options.seed.empty()) {
        std::ifstream in(options.seed, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const StoreSeed::Result seeded = in ? StoreSeed::ApplyText(*store, text) : StoreSeed::Result{0, 0, "unreadable"};
        if (!seeded.error.empty()) {
            std::fprintf(stderr, "korvalemish-server: the seed %s: %s\n", options.seed.c_str(), seeded.error.c_str());
            return 1;
        }
    }
    // The commands' decoders and the catalogues they derive grants from, before any caller.
    GameFeatures::RegisterAll();
    GameFeatures::InstallServerTables();

    services::CloudFunctionsHost functions(*store, OfflinePvpClaimer::Shared());
    services::CloudFunctionsHost::Options functionsOptions;
    functionsOptions.bindAddress = options.bind;
    functionsOptions.port = static_cast<std::uint16_t>(options.httpPort);
    functionsOptions.identitySecret = *secret;
    if (auto started = functions.Start(functionsOptions); !started) {
        std::fprintf(stderr, "korvalemish-server: %s\n", started.message.c_str());
        return 1;
    }
    services::ChatRelay relay;
    services::ChatRelay::Options relayOptions;
    relayOptions.bindAddress = options.bind;
    relayOptions.port = static_cast<std::uint16_t>(options.chatPort);
    if (auto started = relay.Start(relayOptions); !started) {
        std::fprintf(stderr, "korvalemish-server: %s\n", started.message.c_str());
        return 1;
    }
    WorldPolicy policy(*store, *secret);
    services::StoreHost storeHost(*store, policy);
    services::StoreHost::Options storeHostOptions;
    storeHostOptions.bindAddress = options.bind;
    storeHostOptions.port = static_cast<std::uint16_t>(options.storePort);
    if (auto started = storeHost.Start(storeHostOptions); !started) {
        std::fprintf(stderr, "korvalemish-server: %s\n", started.message.c_str());
        return 1;
    }
    // One line for people and scripts alike.
    std::printf("korvalemish-server ready: http %s chat ws://%s:%u store %s\n", functions.BaseUrl().c_str(),
                relay.Host().c_str(), static_cast<unsigned>(relay.Port()), storeHost.Url().c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::printf("korvalemish-server stopping\n");
    storeHost.Stop();
    relay.Stop();
    functions.Stop();
    return 0;
}
