// The embedded default back end: opening the store, starting the local host, pointing the settings.
#include "backend/local_backend.h"

#include <cstdlib>

#include "backend/backend_config.h"
#include "backend/firebase_manager.h"
#include "backend/offline_pvp_claim_command.h"
#include "backend/ws_client.h"
#include "docdb/postgres_store.h"
#include "docdb/sqlite_store.h"
#include "engine/debug_log.h"
#include "engine/settings.h"
#include "services/chat_relay.h"
#include "services/cloud_functions_host.h"
#include "services/identity_token.h"

namespace {

std::unique_ptr<LocalBackend>& Running() {
    static std::unique_ptr<LocalBackend> running;
    return running;
}

// The setting's text when it is set and not empty, else the fallback.
std::string Setting(const char* key, const std::string& fallback) {
    std::string value = engine::Settings::HasKey(key) ? engine::Settings::GetString(key) : std::string();
    return value.empty() ? fallback : value;
}

}  // namespace

LocalBackend* LocalBackend::Start() { return Start(Options{}); }

LocalBackend* LocalBackend::Start(Options options) {
    if (Running()) return Running().get();

    std::unique_ptr<LocalBackend> backend(new LocalBackend());
    std::filesystem::path file = options.databaseFile;
    // The environment first: a URL may hold a password, which the settings file would keep.
    const char* fromEnvironment = std::getenv(BackendConfig::kDatabaseUrlEnv);
    std::string url = !file.empty()                         ? std::string()
                      : fromEnvironment && *fromEnvironment ? std::string(fromEnvironment)
                                                            : Setting(BackendConfig::kDatabaseUrlKey, "");
    if (!url.empty()) {
        docdb::PostgresOptions storeOptions;
        storeOptions.url = url;
        storeOptions.schema = Setting(BackendConfig::kDatabaseSchemaKey, storeOptions.schema);
        auto opened = docdb::PostgresStore::Open(std::move(storeOptions));
        if (!opened.ok()) {
            // The URL may carry a password, so it stays out of the log.
            engine::DebugLog::Error(std::string("The shared document store could not be opened: ") +
                                    docdb::StatusName(opened.status) + ": " + opened.message);
            return nullptr;
        }
        backend->store_ = std::move(opened.value);
        // Without the world's secret this game's requests carry no signed identity, and the
        // world's server would refuse each of its offline-savings claims.
        if (!services::IdentitySecretFromEnvironment())
            engine::DebugLog::Warning(std::string(services::kIdentitySecretEnv) + " is unset or shorter than " +
                                      std::to_string(services::kMinIdentitySecretBytes) +
                                      " characters: the world's server will pay this game no offline savings");
    } else {
        if (file.empty()) file = Setting(BackendConfig::kDatabaseFileKey, docdb::SqliteStore::DefaultFile().string());
        docdb::SqliteOptions storeOptions;
        storeOptions.file = file;
        auto opened = docdb::SqliteStore::Open(std::move(storeOptions));
        if (!opened.ok()) {
            engine::DebugLog::Error("The document store " + file.string() + " could not be opened: " +
                                    docdb::StatusName(opened.status) + ": " + opened.message);
            return nullptr;
        }
        backend->databaseFile_ = file;
        backend->store_ = std::move(opened.value);
    }
    FirebaseManager::SetDefaultDatabase(backend->store_.get());

    std::string serverTimeHost = Setting(BackendConfig::kServerTimeHostKey, "");
    std::string claimHost = Setting(BackendConfig::kClaimHostKey, "");
    if (serverTimeHost.empty() || claimHost.empty()) {
        auto host = std::make_unique<services::CloudFunctionsHost>(*backend->store_, OfflinePvpClaimer::Shared());
        if (auto started = host->Start()) {
            if (serverTimeHost.empty()) serverTimeHost = host->BaseUrl();
            if (claimHost.empty()) claimHost = host->BaseUrl();
            backend->host_ = std::move(host);
        } else {
            engine::DebugLog::Error("The local cloud functions host did not start: " + started.message);
        }
    }
    // The game's "internet" is its own back end: the probe asks the server-time function.
    BackendConfig::probeHost = Setting(BackendConfig::kProbeHostKey,
                                       serverTimeHost.empty() ? std::string() : serverTimeHost + "/server-time");
    BackendConfig::serverTimeHost = serverTimeHost;
    BackendConfig::claimHost = claimHost;
    BackendConfig::terraHost = Setting(BackendConfig::kTerraHostKey, options.terraHost);
    BackendConfig::willowHost = Setting(BackendConfig::kWillowHostKey, options.willowHost);

    // The world chat's relay, unless a deployment names a chat server of its own.
    if (Setting(WsClient::kHostKey, "").empty()) {
        auto relay = std::make_unique<services::ChatRelay>();
        if (auto started = relay->Start()) {
            WsClient::defaultUrl = "ws://" + relay->Host();
            WsClient::defaultPort = relay->Port();
            backend->relay_ = std::move(relay);
        } else {
            engine::DebugLog::Error("The local chat relay did not start: " + started.message);
        }
    }

    Running() = std::move(backend);
    return Running().get();
}

LocalBackend* LocalBackend::Current() { return Running().get(); }

void LocalBackend::Stop() {
    if (!Running()) return;
    if (FirebaseManager::DefaultDatabase() == Running()->store_.get()) FirebaseManager::SetDefaultDatabase(nullptr);
    BackendConfig::Clear();
    WsClient::defaultUrl.clear();
    WsClient::defaultPort = 0;
    Running().reset();
}

LocalBackend::~LocalBackend() {
    if (relay_) relay_->Stop();
    if (host_) host_->Stop();
}
