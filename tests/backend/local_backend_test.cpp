// The embedded default wiring: the store file, the local host on it, the settings pointed at it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "backend/backend_config.h"
#include "backend/cloud_functions.h"
#include "backend/firebase_manager.h"
#include "backend/local_backend.h"
#include "backend/server_time.h"
#include "data/save_manager.h"
#include "docdb/postgres_store.h"
#include "docdb/sqlite_store.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "engine/settings.h"
#include "services/cloud_functions_host.h"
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

// The setting points the game at a shared PostgreSQL database (./test.sh runs a throwaway
// server and names it in KV_TEST_POSTGRES_URL): what one game process writes, a store of
// another on the same database reads.
TEST_F(LocalBackendTest, DatabaseUrlSettingSharesAPostgresDatabase) {
    const char* url = std::getenv("KV_TEST_POSTGRES_URL");
    ASSERT_TRUE(url && *url) << "KV_TEST_POSTGRES_URL is not set: run the tests through ./test.sh";
    docdb::PostgresOptions shared;
    shared.url = url;
    shared.schema = "backend_" + std::to_string(getpid());
    engine::Settings::SetString(BackendConfig::kDatabaseUrlKey, shared.url);
    engine::Settings::SetString(BackendConfig::kDatabaseSchemaKey, shared.schema);
    LocalBackend* backend = LocalBackend::Start(Offline());
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->databaseFile().empty());
    EXPECT_FALSE(std::filesystem::exists(world->dataDir() / "docdb.sqlite")) << "no file of its own";
    ASSERT_TRUE(backend->store().Set("users/shared", {{"token", 7}}).ok());
    auto other = docdb::PostgresStore::Open(shared);
    ASSERT_TRUE(other.ok()) << other.message;
    auto got = other.value->Get("users/shared");
    ASSERT_TRUE(got.ok() && got.value.exists());
    EXPECT_EQ(docdb::FieldOrNull(*got.value.data, "token"), docdb::Value(7));
    other.value.reset();
    LocalBackend::Stop();
    EXPECT_TRUE(docdb::PostgresStore::DropSchema(shared).ok());

    // A server that cannot be reached fails the start with the reason logged, never the URL.
    engine::Settings::SetString(BackendConfig::kDatabaseUrlKey, "postgresql://kv:hidden-word@127.0.0.1:1/postgres");
    EXPECT_EQ(LocalBackend::Start(Offline()), nullptr);
    EXPECT_TRUE(engine::DebugLog::Contains("could not be opened", engine::LogLevel::Error));
    EXPECT_FALSE(engine::DebugLog::Contains("hidden-word", engine::LogLevel::Error));
}

}  // namespace
