// The embedded default wiring: the store file, the local host on it, the settings pointed at it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "backend/account_commands.h"
#include "backend/backend_config.h"
#include "backend/cloud_functions.h"
#include "backend/firebase_manager.h"
#include "backend/local_backend.h"
#include "backend/server_time.h"
#include "backend/world_policy.h"
#include "data/save_manager.h"
#include "docdb/postgres_store.h"
#include "docdb/remote_store.h"
#include "docdb/sqlite_store.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "engine/settings.h"
#include "services/cloud_functions_host.h"
#include "services/play_games.h"
#include "services/sign_in.h"
#include "services/store_host.h"
#include "shell/game_utility.h"
#include "test_world.h"

namespace {

class LocalBackendTest : public ::testing::Test {
protected:
    LocalBackendTest() { world.emplace(); }
    ~LocalBackendTest() override {
        world.reset();
        LocalBackend::Stop();
        engine::MainThread::Clear();
        ServerTime::Failures = 0;
    }

    // Loopback stand-ins for the public time services, so nothing leaves the machine.
    static LocalBackend::Options Offline(std::filesystem::path file = {}) {
        LocalBackend::Options options;
        options.databaseFile = std::move(file);
        options.terraHost = "http://127.0.0.1:9";
        options.willowHost = "http://127.0.0.1:9";
        return options;
    }

    std::optional<testing_support::TestWorld> world;
};

TEST_F(LocalBackendTest, OpensTheDefaultFileAndServesTheCloudFunctionsOnIt) {
    LocalBackend* backend = LocalBackend::Start(Offline());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(LocalBackend::Start(Offline()), backend) << "started once";
    EXPECT_EQ(backend->databaseFile(), world->dataDir() / "docdb.sqlite");
    EXPECT_TRUE(std::filesystem::exists(backend->databaseFile()));
    ASSERT_NE(backend->host(), nullptr);
    EXPECT_EQ(BackendConfig::serverTimeHost, backend->host()->BaseUrl());
    EXPECT_EQ(BackendConfig::claimHost, backend->host()->BaseUrl());
    EXPECT_EQ(BackendConfig::serverTimeHost.rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(BackendConfig::terraHost, "http://127.0.0.1:9");

    EXPECT_EQ(FirebaseManager::DefaultDatabase(), &backend->store());
    FirebaseManager* access = FirebaseManager::Create();
    EXPECT_EQ(access->InstalledStore(), &backend->store());

    // The host answers on the same store the access layer writes.
    ASSERT_TRUE(backend->store().Set("users/user_abc", {{"token", 1}, {"offline_pvp", docdb::Map{{"savings", 2}}}}).ok());
    CloudFunctions* client = CloudFunctions::Create();
    std::optional<bool> claimed;
    int token = 0;
    SaveManager::Instance = nullptr;
    client->ClaimOfflinePvpSavings([&](bool ok, const std::string&, int, int t) {
        claimed = ok;
        token = t;
    });
    std::optional<GameUtility::DateTime> now;
    ServerTime::Get([&](GameUtility::DateTime t) { now = t; });
    EXPECT_TRUE(world->Until([&] { return claimed.has_value() && now.has_value(); }));
    EXPECT_FALSE(*claimed) << "no played character, no user id";
}

TEST_F(LocalBackendTest, HostSettingsPointElsewhere) {
    engine::Settings::SetString(BackendConfig::kServerTimeHostKey, "http://127.0.0.1:1");
    LocalBackend* backend = LocalBackend::Start(Offline());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(BackendConfig::serverTimeHost, "http://127.0.0.1:1");
    ASSERT_NE(backend->host(), nullptr) << "the claim still needs the local host";
    EXPECT_EQ(BackendConfig::claimHost, backend->host()->BaseUrl());
    LocalBackend::Stop();

    engine::Settings::SetString(BackendConfig::kClaimHostKey, "http://127.0.0.1:2");
    engine::Settings::SetString(BackendConfig::kTerraHostKey, "http://127.0.0.1:3");
    backend = LocalBackend::Start(Offline());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->host(), nullptr) << "nothing left for a local host to serve";
    EXPECT_EQ(BackendConfig::claimHost, "http://127.0.0.1:2");
    EXPECT_EQ(BackendConfig::terraHost, "http://127.0.0.1:3");
}

TEST_F(LocalBackendTest, DatabaseFileSettingAndExplicitFile) {
    auto fromSetting = world->dataDir() / "elsewhere.sqlite";
    engine::Settings::SetString(BackendConfig::kDatabaseFileKey, fromSetting.string());
    ASSERT_NE(LocalBackend::Start(Offline()), nullptr);
    EXPECT_EQ(LocalBackend::Current()->databaseFile(), fromSetting);
    LocalBackend::Stop();
    EXPECT_EQ(LocalBackend::Current(), nullptr);
    EXPECT_EQ(FirebaseManager::DefaultDatabase(), nullptr);
    EXPECT_TRUE(BackendConfig::serverTimeHost.empty());

    auto explicitFile = world->dataDir() / "given.sqlite";
    ASSERT_NE(LocalBackend::Start(Offline(explicitFile)), nullptr);
    EXPECT_EQ(LocalBackend::Current()->databaseFile(), explicitFile);
}

TEST_F(LocalBackendTest, AStoreThatCannotOpenLeavesEveryRequestToItsFailurePath) {
    std::filesystem::create_directories(world->dataDir() / "a_folder.sqlite");
    EXPECT_EQ(LocalBackend::Start(Offline(world->dataDir() / "a_folder.sqlite")), nullptr);
    EXPECT_EQ(LocalBackend::Current(), nullptr);
    EXPECT_EQ(FirebaseManager::DefaultDatabase(), nullptr);
    EXPECT_TRUE(engine::DebugLog::Contains("could not be opened", engine::LogLevel::Error));
}

TEST_F(LocalBackendTest, ADamagedStoreFileTakesTheFailurePathAndIsKeptAsItIs) {
    auto file = world->dataDir() / "damaged.sqlite";
    {
        docdb::SqliteOptions options;
        options.file = file;
        auto opened = docdb::SqliteStore::Open(options);
        ASSERT_TRUE(opened.ok()) << opened.message;
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(opened.value->Set("users/u" + std::to_string(i), {{"pad", std::string(300, 'p')}}).ok());
    }
    {
        // Junk over the page after the schema page: the documents table's first page.
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(4096);
        out << std::string(4096, '\x5a');
        ASSERT_TRUE(out.good());
    }
    auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes();
    EXPECT_EQ(LocalBackend::Start(Offline(file)), nullptr);
    EXPECT_EQ(FirebaseManager::DefaultDatabase(), nullptr) << "no request reaches the damaged file";
    EXPECT_TRUE(engine::DebugLog::Contains("DataLoss", engine::LogLevel::Error));
    EXPECT_TRUE(bytes() == before);
}

// A shared world: the game signs in at the world's server (korvalemish-server's policy and
// store endpoint, here in-process on a throwaway PostgreSQL schema) and plays on its store,
// under its rules. It opens no database of its own, even when handed a URL, and its identity
// is the one the server issued.
TEST_F(LocalBackendTest, WorldServerSettingPlaysOnTheServersStore) {
    const char* url = std::getenv("KV_TEST_POSTGRES_URL");
    ASSERT_TRUE(url && *url) << "KV_TEST_POSTGRES_URL is not set: run the tests through ./test.sh";
    docdb::PostgresOptions shared;
    shared.url = url;
    shared.schema = "backend_" + std::to_string(getpid());
    auto serverStore = docdb::PostgresStore::Open(shared);
    ASSERT_TRUE(serverStore.ok()) << serverStore.message;
    WorldPolicy::Options policyOptions;
    policyOptions.passwordIterations = 1000;
    WorldPolicy policy(*serverStore.value, "a world secret of some length", policyOptions);
    services::StoreHost host(*serverStore.value, policy);
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(policy.SignIn("aki@example.com", "hidden-word-1").ok()) << "the account exists";

    services::PlayGames::LocalAccounts()->SignInAs("aki@example.com");
    setenv(BackendConfig::kDatabaseUrlEnv, "postgresql://kv:hidden-db-word@127.0.0.1:1/postgres", 1);
    setenv(BackendConfig::kWorldServerEnv, host.Url().c_str(), 1);
    setenv(BackendConfig::kWorldPasswordEnv, "hidden-word-2", 1);
    EXPECT_EQ(LocalBackend::Start(Offline()), nullptr) << "a wrong password";
    EXPECT_TRUE(engine::DebugLog::Contains("sign-in failed", engine::LogLevel::Error));

    setenv(BackendConfig::kWorldPasswordEnv, "hidden-word-1", 1);
    LocalBackend* backend = LocalBackend::Start(Offline());
    unsetenv(BackendConfig::kDatabaseUrlEnv);
    unsetenv(BackendConfig::kWorldServerEnv);
    unsetenv(BackendConfig::kWorldPasswordEnv);
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(engine::DebugLog::Contains(std::string(BackendConfig::kDatabaseUrlEnv) + " is set", engine::LogLevel::Warning));
    EXPECT_EQ(backend->world(), host.Url());
    EXPECT_TRUE(backend->databaseFile().empty());
    EXPECT_FALSE(std::filesystem::exists(world->dataDir() / "docdb.sqlite")) << "no file of its own";
    EXPECT_EQ(backend->host(), nullptr) << "the world's functions are its server's";
    ASSERT_NE(backend->store().Commands(), nullptr);
    const std::optional<std::string> token = services::PlayGames::Accounts().IdentityToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(policy.VerifyToken(*token), std::optional<std::string>("aki@example.com"));

    // A character of its own, then only what the rules let a player write.
    const AccountCharacterAdd made("ignored@example.com", "u_aki", "Aki", "dev1", docdb::Timestamp::Now());
    const auto sent = CommandWire::Encode(made);
    ASSERT_TRUE(sent);
    EXPECT_EQ(backend->store().Commands()->RunCommand(*sent).status, docdb::RemoteCommandAnswer::Status::Done);
    ASSERT_TRUE(static_cast<docdb::RemoteStore&>(backend->store()).ActAs("u_aki").ok());
    EXPECT_TRUE(backend->store().Merge("users/u_aki", {{"level", 3}}).ok());
    EXPECT_EQ(backend->store().Merge("users/u_aki", {{"gold", 999}}).status, docdb::Status::PermissionDenied);
    EXPECT_EQ(backend->store().Get("user_accounts/ren@example.com").status, docdb::Status::PermissionDenied);
    auto got = serverStore.value->Get("users/u_aki");
    ASSERT_TRUE(got.ok() && got.value.exists());
    EXPECT_EQ(docdb::FieldOrNull(*got.value.data, "level"), docdb::Value(3));
    EXPECT_EQ(docdb::FieldOrNull(*got.value.data, "gold"), docdb::Value(0));
    auto account = serverStore.value->Get("user_accounts/aki@example.com");
    ASSERT_TRUE(account.ok() && account.value.exists());
    EXPECT_EQ(docdb::FieldOrNull(*account.value.data, "user_ids"), docdb::Value(docdb::List{"u_aki"}));
    for (const engine::DebugLog::Line& line : engine::DebugLog::Recent()) {
        EXPECT_EQ(line.message.find("hidden-"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find(*token), std::string::npos) << line.message;
    }

    LocalBackend::Stop();
    host.Stop();
    EXPECT_TRUE(docdb::PostgresStore::DropSchema(shared).ok());
}

}  // namespace
