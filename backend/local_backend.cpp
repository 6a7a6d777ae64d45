// The embedded default back end: opening the store, starting the local host, pointing the settings.
#include "backend/local_backend.h"

#include <cstdlib>

#include "backend/backend_config.h"
#include "backend/firebase_manager.h"
#include "backend/offline_pvp_claim_command.h"
#include "backend/world_identity.h"
#include "backend/ws_client.h"
#include "docdb/remote_store.h"
#include "docdb/sqlite_store.h"
#include "engine/debug_log.h"
#include "engine/settings.h"
#include "services/chat_relay.h"
#include "services/cloud_functions_host.h"
#include "services/play_games.h"
#include "services/sign_in.h"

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
    if (const char* url = std::getenv(BackendConfig::kDatabaseUrlEnv); url && *url)
        engine::DebugLog::Warning(std::string(BackendConfig::kDatabaseUrlEnv) +
                                  " is set, but a game never opens a database itself: it is ignored (a shared "
                                  "world is reached through its server, " + BackendConfig::kWorldServerEnv + ")");
    // The environment first, as a test or a launcher names the world for one run.
    const char* worldFromEnvironment = std::getenv(BackendConfig::kWorldServerEnv);
    const std::string world = !file.empty()                                   ? std::string()
                              : worldFromEnvironment && *worldFromEnvironment ? std::string(worldFromEnvironment)
                                                                              : Setting(BackendConfig::kWorldServerKey, "");
    if (!world.empty()) {
        if (!backend->JoinWorld(world)) return nullptr;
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
    // A shared world's functions and chat are its server's: a host of this game's own would
    // decide claims it has no right to decide.
    const bool shared = !backend->world_.empty();
    if (shared && (serverTimeHost.empty() || claimHost.empty()))
        engine::DebugLog::Warning(std::string("The shared world's cloud functions host is not set (") +
                                  BackendConfig::kServerTimeHostKey + ", " + BackendConfig::kClaimHostKey + ")");
    if (!shared && (serverTimeHost.empty() || claimHost.empty())) {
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
    if (shared && Setting(WsClient::kHostKey, "").empty())
        engine::DebugLog::Warning(std::string("The shared world's chat host is not set (") + WsClient::kHostKey + ")");
    if (!shared && Setting(WsClient::kHostKey, "").empty()) {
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

// The account is the one this device signs in (its e-mail, as the sign-in reads it) and the
// password comes from the environment, so neither a password nor a secret is kept here; the
// world's server issues the identity, which the sign-in hands to the cloud functions too.
bool LocalBackend::JoinWorld(const std::string& url) {
    services::SignIn& accounts = services::PlayGames::Accounts();
    if (!accounts.SignedInEmail())
        if (services::LocalSignIn* local = services::PlayGames::LocalAccounts()) local->Authenticate({});
    const std::optional<std::string> email = accounts.SignedInEmail();
    const char* password = std::getenv(BackendConfig::kWorldPasswordEnv);
    if (!email || !password || !*password) {
        engine::DebugLog::Error(std::string("The shared world ") + url + " needs a signed-in account and its password (" +
                                BackendConfig::kWorldPasswordEnv + ")");
        return false;
    }
    docdb::Result<std::string> token = docdb::RemoteSignIn(url, *email, password);
    if (!token.ok()) {
        engine::DebugLog::Error(std::string("The shared world's sign-in failed: ") + docdb::StatusName(token.status) +
                                ": " + token.message);
        return false;
    }
    if (services::LocalSignIn* local = services::PlayGames::LocalAccounts()) local->SetIdentityToken(token.value);
    docdb::RemoteOptions remote;
    remote.url = url;
    // Asked on the store's own thread; the password is read again from the environment only
    // when the identity is renewed.
    auto identity = std::make_shared<WorldIdentity>(token.value, [url, account = *email] {
        const char* again = std::getenv(BackendConfig::kWorldPasswordEnv);
        if (!again || !*again) return docdb::Result<std::string>{docdb::Status::PermissionDenied, "no password", {}};
        return docdb::RemoteSignIn(url, account, again);
    });
    remote.token = [identity] { return identity->Current(); };
    auto opened = docdb::RemoteStore::Open(std::move(remote));
    if (!opened.ok()) {
        engine::DebugLog::Error(std::string("The shared world's store could not be opened: ") +
                                docdb::StatusName(opened.status) + ": " + opened.message);
        return false;
    }
    world_ = url;
    store_ = std::move(opened.value);
    return true;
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
