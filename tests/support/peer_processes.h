// Races between real operating-system processes on one store: the test starts copies of its
// own program, each running one hidden test (named *.PeerProcess*) that builds its own world
// on the shared store, says it is ready and waits; once every copy is ready they are let go
// at the same instant (again at each later meeting point, so each round of a loop starts
// together), and the test reads what each one reported.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "docdb/store.h"
#include "test_world.h"
#include "world_server.h"

namespace testing_support {

// Where the processes meet: a file of the embedded store, a schema of its own on the
// PostgreSQL test server (KV_TEST_POSTGRES_URL), or a world server on such a schema that each
// process reaches through its remote store, signed in as one account (kPeerAccount) whose
// characters are every user document the parent seeded.
enum class SharedKind { Sqlite, Postgres, Server };
std::string SharedKindName(SharedKind kind);

// The parent's side of the shared store: it makes the place, seeds and checks it through
// db(), and removes it (a PostgreSQL schema is dropped) when it goes.
class SharedStore {
public:
    // The PostgreSQL kind without KV_TEST_POSTGRES_URL is not available: the test skips.
    SharedStore(SharedKind kind, const std::filesystem::path& dir);
    ~SharedStore();
    SharedStore(const SharedStore&) = delete;
    SharedStore& operator=(const SharedStore&) = delete;

    bool available() const { return db_ != nullptr || server_ != nullptr; }
    // Through a world server, the operator's own handle on its schema.
    docdb::Store& db() { return server_ ? server_->db() : *db_; }
    // The world server of the Server kind; null for the others.
    WorldServer* server() { return server_.get(); }
    // Every user document seeded so far becomes a character of the peers' account (the Server
    // kind; nothing for the others), as the server's own sign-up would have recorded them.
    void AdoptCharacters();
    // The same for these characters, whose games make their own documents; the account is
    // signed up at the server first (with kPeerPassword), as a game's first sign-in would.
    void AdoptCharacters(const std::vector<std::string>& userIds);
    // What a peer opens the same store from; it names no password (the URL stays in the
    // environment the peers inherit).
    const std::string& spec() const { return spec_; }
    // Opens another handle on the store a spec names; null (and a test failure) when it cannot.
    static std::unique_ptr<docdb::Store> Open(const std::string& spec);

private:
    std::string spec_;
    std::string schema_;
    std::unique_ptr<docdb::Store> db_;
    std::unique_ptr<WorldServer> server_;
};

// Whether a peer's store is a world server's (its commands check what the server's content holds).
bool ThroughServer(const std::string& storeSpec);

// The account every peer of a world server signs in as: kPeerAccount (world_server.h).

// How one peer ended and what it reported.
struct PeerResult {
    int index = 0;
    bool passed = false;          // exited 0: its own assertions held
    std::string output;           // its test output, for the failure message
    std::vector<std::string> reports;
};

// Starts `count` peers that each run the hidden test `peerTest` ("Suite.PeerProcessName") on
// the store `storeSpec` with `script` (which of its cases to play), releases them together
// at each meeting point once every peer still running is there, and waits for them (a peer
// that has not ended within `limitSeconds` of real time is killed and fails).
std::vector<PeerResult> RunPeers(const std::string& peerTest, const std::string& storeSpec, int count,
                                 const std::string& script = {}, double limitSeconds = 120);
// How many reports of all peers equal `line`.
int CountReports(const std::vector<PeerResult>& peers, const std::string& line);
// The failed peers' output, for a failure message; empty when all passed.
std::string FailedPeers(const std::vector<PeerResult>& peers);

// The parent test of a race, once for each kind of store: a fresh shared store per test.
// The PostgreSQL case skips only when KV_TEST_POSTGRES_URL is unset.
class SharedStoreRace : public ::testing::TestWithParam<SharedKind> {
protected:
    void SetUp() override;
    docdb::Store& db() { return shared->db(); }
    // Runs the peers on this test's store and fails the test for each peer that failed.
    std::vector<PeerResult> Race(const std::string& peerTest, int count, const std::string& script = {});

    TempDir dir;
    std::optional<SharedStore> shared;
};
// "Sqlite", "Postgres": the suffix of each instantiated test's name.
std::string SharedKindParamName(const ::testing::TestParamInfo<SharedKind>& info);
inline const auto kBothStores = ::testing::Values(SharedKind::Sqlite, SharedKind::Postgres);
// The same and a world server: the suites whose road the server serves.
inline const auto kAllStores = ::testing::Values(SharedKind::Sqlite, SharedKind::Postgres, SharedKind::Server);
// The game program itself opens no database: its processes share the embedded store's file or
// reach a shared world through its server.
inline const auto kGameStores = ::testing::Values(SharedKind::Sqlite, SharedKind::Server);

// The peer's side, inside its hidden test.
class Peer {
public:
    // This process's part when it was started as a peer; null otherwise (the hidden test skips).
    static Peer* Current();
    int index() const { return index_; }
    int count() const { return count_; }
    const std::string& storeSpec() const { return spec_; }
    const std::string& script() const { return script_; }
    std::unique_ptr<docdb::Store> OpenStore() const { return SharedStore::Open(spec_); }
    // A meeting point: tells the parent this peer is ready and blocks until every peer still
    // running is ready too. Each peer calls it the same number of times.
    void Ready();
    // One line of what this peer did, for the parent to read after it ends.
    void Report(const std::string& line);

    // Every peer and the documents the parent seeds share this device, so each one's device
    // check passes as one account's sessions on the same machine would.
    static constexpr const char* kDeviceId = "0123456789abcdef0123456789abcdef";

private:
    int index_ = 0;
    int count_ = 0;
    std::string spec_;
    std::string script_;
    std::string reportFile_;
};

}  // namespace testing_support
