// The stores a parameterised suite runs against: the SQLite store, the PostgreSQL store, and
// each of them again through a remote store and its server's endpoint.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "docdb/postgres_store.h"
#include "docdb/store.h"
#include "docdb_test_util.h"

namespace docdb_test {

// The URL of the test server, from KV_TEST_POSTGRES_URL (./test.sh starts a throwaway
// cluster and sets it). Missing, it reports a test failure and gives "".
std::string PostgresTestUrl();

// A scratch schema of the test server, dropped at destruction. Each one has a new name,
// so tests run in parallel on one server.
class ScratchSchema {
public:
    ScratchSchema();
    ~ScratchSchema();
    ScratchSchema(const ScratchSchema&) = delete;
    ScratchSchema& operator=(const ScratchSchema&) = delete;
    const docdb::PostgresOptions& options() const { return options_; }

private:
    docdb::PostgresOptions options_;
};

// Opens a PostgreSQL store, reporting a test failure (and returning null) when it cannot.
std::unique_ptr<docdb::PostgresStore> OpenPostgres(docdb::PostgresOptions options);

// One kind of store and the places its stores keep their data: a file per place for
// SQLite, a schema per place for PostgreSQL. Stores opened on one place share their data,
// in this process or in a forked child (which opens its own).
class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    virtual std::unique_ptr<docdb::Store> Open(const std::string& place = "main") = 0;
};

// The remote kinds serve each place from an in-process store host that allows everything;
// their stores refuse transactions (the server runs commands instead).
enum class BackendKind { Sqlite, Postgres, RemoteSqlite, RemotePostgres };
std::unique_ptr<StoreBackend> MakeBackend(BackendKind kind);
// The local kinds, whose stores run transactions and open in forked children.
const std::vector<BackendKind>& AllBackends();
// The local kinds and the remote ones.
const std::vector<BackendKind>& BackendsWithRemote();
bool IsRemote(BackendKind kind);
// "Sqlite" / "Postgres" / "RemoteSqlite" / "RemotePostgres", for test names.
std::string BackendName(BackendKind kind);

}  // namespace docdb_test
