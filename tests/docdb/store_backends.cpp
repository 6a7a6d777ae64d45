// The stores a parameterised suite runs against, and scratch schemas on the test server.
#include "store_backends.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <random>

namespace docdb_test {

std::string PostgresTestUrl() {
    const char* url = std::getenv("KV_TEST_POSTGRES_URL");
    if (!url || !*url) {
        ADD_FAILURE() << "KV_TEST_POSTGRES_URL is not set: run the tests through ./test.sh, which starts a "
                         "throwaway PostgreSQL server (scripts/pg_cluster.sh)";
        return {};
    }
    return url;
}

namespace {

std::string FreshSchemaName() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    char name[64];
    std::snprintf(name, sizeof name, "t%d_%d_%06x", static_cast<int>(getpid()), counter++, rd() & 0xffffff);
    return name;
}

}  // namespace

ScratchSchema::ScratchSchema() {
    options_.url = PostgresTestUrl();
    options_.schema = FreshSchemaName();
}

ScratchSchema::~ScratchSchema() {
    if (options_.url.empty()) return;
    auto o = docdb::PostgresStore::DropSchema(options_);
    if (!o.ok()) ADD_FAILURE() << "cannot drop schema " << options_.schema << ": " << o.message;
}

std::unique_ptr<docdb::PostgresStore> OpenPostgres(docdb::PostgresOptions options) {
    if (options.url.empty()) return nullptr;
    auto opened = docdb::PostgresStore::Open(options);
    if (!opened.ok()) {
        ADD_FAILURE() << "cannot open the PostgreSQL store (schema " << options.schema
                      << "): " << docdb::StatusName(opened.status) << " " << opened.message;
        return nullptr;
    }
    return std::move(opened.value);
}

namespace {

class SqliteBackend final : public StoreBackend {
public:
    std::unique_ptr<docdb::Store> Open(const std::string& place) override {
        return OpenStore(dir_.File(place + ".sqlite"));
    }

private:
    ScratchDir dir_;
};

// Schemas are named prefix_place, so a forked child finds the parent's place by name; the
// parent drops every schema of its prefix, children's included.
class PostgresBackend final : public StoreBackend {
public:
    PostgresBackend() : prefix_(FreshSchemaName()) {}
    ~PostgresBackend() override {
        if (url_.empty()) return;
        try {
            pqxx::connection conn(url_);
            pqxx::nontransaction n(conn);
            pqxx::result names =
                n.exec_params("SELECT nspname FROM pg_namespace WHERE starts_with(nspname, $1)", prefix_ + "_");
            for (const auto& row : names) {
                docdb::PostgresOptions o;
                o.url = url_;
                o.schema = row[0].c_str();
                if (auto d = docdb::PostgresStore::DropSchema(o); !d.ok()) ADD_FAILURE() << d.message;
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "cannot drop the test schemas: " << e.what();
        }
    }
    std::unique_ptr<docdb::Store> Open(const std::string& place) override {
        if (url_.empty()) return nullptr;
        docdb::PostgresOptions o;
        o.url = url_;
        o.schema = prefix_ + "_";
        for (char c : place) o.schema += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
        return OpenPostgres(o);
    }

private:
    std::string url_ = PostgresTestUrl();
    std::string prefix_;
};

}  // namespace

std::unique_ptr<StoreBackend> MakeBackend(BackendKind kind) {
    if (kind == BackendKind::Postgres) return std::make_unique<PostgresBackend>();
    return std::make_unique<SqliteBackend>();
}

const std::vector<BackendKind>& AllBackends() {
    static const std::vector<BackendKind> all = {BackendKind::Sqlite, BackendKind::Postgres};
    return all;
}

std::string BackendName(BackendKind kind) { return kind == BackendKind::Postgres ? "Postgres" : "Sqlite"; }

}  // namespace docdb_test

// libpqxx 6.4 leaks libpq's error result when a connection breaks inside a statement (seen
// in exec_prepared and in statements without symbols); the restart tests break
// connections on purpose. Nothing of ours allocates a libpq result directly.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpqxx-6.4.so\n"; }
