// A shared world for tests: korvalemish-server as a child process on a fresh PostgreSQL schema
// of KV_TEST_POSTGRES_URL, with the test as its operator (it holds the identity secret, issues
// tokens and seeds accounts straight into the schema).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "docdb/store.h"

namespace testing_support {

// The account every peer process of a world server signs in as, and the password a game
// process signs in with (the parent makes the account with it at the server first).
inline constexpr const char* kPeerAccount = "peers@example.com";
inline constexpr const char* kPeerPassword = "peers-test-password-3";

class WorldServer {
public:
    // Long enough for the server's own check; never printed by a test.
    static constexpr const char* kSecret = "world-server-test-secret-0451";

    // Starts the server on a schema of its own; available() says whether it is serving.
    // `args` and `env` go to the server beside the fixture's own ("--flag value", "NAME=value").
    explicit WorldServer(std::vector<std::string> args = {}, std::vector<std::string> env = {});
    ~WorldServer();
    WorldServer(const WorldServer&) = delete;
    WorldServer& operator=(const WorldServer&) = delete;

    // KV_TEST_POSTGRES_URL is set: a test without it skips.
    static bool Configured();
    bool available() const { return db_ != nullptr && storePort_ != 0; }
    // Why it is not available, for the failure message.
    const std::string& problem() const { return problem_; }

    // The operator's own handle on the world's schema.
    docdb::Store& db() { return *db_; }
    const std::string& schema() const { return schema_; }
    // "ws://127.0.0.1:port" of the store endpoint.
    const std::string& storeUrl() const { return storeUrl_; }
    std::uint16_t storePort() const { return storePort_; }
    // The cloud functions' base ("http://127.0.0.1:port") and the chat relay's address.
    const std::string& httpUrl() const { return httpUrl_; }
    const std::string& chatUrl() const { return chatUrl_; }  // "ws://127.0.0.1"
    std::uint16_t chatPort() const { return chatPort_; }
    // The world in one word for a game process's settings: "store|http|chat|chat port".
    std::string Addresses() const;

    // A token for the account that expires `lifetime` from now (negative: already expired).
    static std::string Token(const std::string& account,
                             std::chrono::seconds lifetime = std::chrono::hours(1));
    // The account with these characters, as sign-up and character creation leave it on the
    // server; `passwordHash` is the stored form of its password (none: no password yet).
    docdb::Outcome SeedAccount(const std::string& account, const std::vector<std::string>& userIds,
                               const std::string& passwordHash = {});

    // Everything the server has printed so far, both streams.
    std::string Output() const;
    // Stops it (SIGTERM, then SIGKILL after a while); its output stays readable.
    void Stop();

private:
    void ReadOutput(int fd);

    std::string schema_;
    std::string storeUrl_;
    std::uint16_t storePort_ = 0;
    std::string httpUrl_;
    std::string chatUrl_;
    std::uint16_t chatPort_ = 0;
    std::string problem_;
    std::unique_ptr<docdb::Store> db_;
    int pid_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_;
    bool outputEnded_ = false;
    std::jthread reader_;
};

}  // namespace testing_support
