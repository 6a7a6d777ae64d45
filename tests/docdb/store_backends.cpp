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

#include "docdb/remote_store.h"
#include "services/store_host.h"

namespace docdb_test {

// An unset and an empty variable are treated alike: the failure is recorded without stopping the
// test, and the empty result tells the callers to skip all work on the server.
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

// The process id separates test processes running at once, the counter separates calls within one
// process, and the random part guards against a process id that is used again while an old schema
// is still there. A name looks like t4242_0_0a1b2c.
std::string FreshSchemaName() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    char name[64];
    std::snprintf(name, sizeof name, "t%d_%d_%06x", static_cast<int>(getpid()), counter++, rd() & 0xffffff);
    return name;
}

}  // namespace

// Only chooses the server and a name; nothing is created on the server here.
ScratchSchema::ScratchSchema() {
    options_.url = PostgresTestUrl();
    options_.schema = FreshSchemaName();
}

ScratchSchema::~ScratchSchema() {
    // Without a server no schema can have been made, and the missing URL has already been
    // reported.
    if (options_.url.empty()) return;
    auto o = docdb::PostgresStore::DropSchema(options_);
    // A failed drop is recorded as a test failure, so schemas left behind on the server do not go
    // unseen.
    if (!o.ok()) ADD_FAILURE() << "cannot drop schema " << options_.schema << ": " << o.message;
}

std::unique_ptr<docdb::PostgresStore> OpenPostgres(docdb::PostgresOptions options) {
    // Returns null without another failure, since PostgresTestUrl reported the missing server when
    // the options were made. Callers have to check for null.
    if (options.url.empty()) return nullptr;
    auto opened = docdb::PostgresStore::Open(options);
    if (!opened.ok()) {
        ADD_FAILURE() << "cannot open the PostgreSQL store (schema " << options.schema
                      << "): " << docdb::StatusName(opened.status) << " " << opened.message;
        return nullptr;
    }
    // The store is a member of a local result, which is not moved implicitly on return, so the
    // move has to be written out.
    return std::move(opened.value);
}

namespace {

// Each place is a file in a scratch directory that belongs to this backend, so opening a place
// twice gives two stores on the same file.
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
        // libpqxx reports errors by throwing, and an exception that leaves a destructor ends the
        // process, so everything is caught and turned into a test failure.
        try {
            pqxx::connection conn(url_);
            // Runs the query without opening a transaction block, so none is held while the
            // schemas are dropped below.
            pqxx::nontransaction n(conn);
            // The prefix contains underscores, which LIKE would treat as wildcards; starts_with
            // compares them literally. The added underscore is the separator that Open puts before
            // the place.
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
        // Letters become lower case and anything that is not a letter or digit becomes an
        // underscore, so "Case-1" ends in case_1. Places that differ only in case or punctuation
        // therefore share a schema. The cast to unsigned char is needed because isalnum is
        // undefined for negative values.
        for (char c : place) o.schema += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
        return OpenPostgres(o);
    }

private:
    // Read once when the backend is built, so a missing server is reported once and not at every
    // Open.
    std::string url_ = PostgresTestUrl();
    std::string prefix_;
};

// Allows every read and write; the store suites test the store, not access rules.
class OpenPolicy final : public services::StoreHostPolicy {
public:
    // Hands the token text back unchanged, so any token is accepted and the "tester" that
    // RemoteBackend sends comes back as "tester".
    std::optional<std::string> VerifyToken(std::string_view token) override { return std::string(token); }
    docdb::Result<std::string> SignIn(const std::string& email, const std::string&) override {
        return {docdb::Status::Ok, {}, email};
    }
    docdb::Outcome MayActAs(const std::string&, const std::string&) override { return {}; }
    docdb::Outcome MayRead(const services::StoreCaller&, const std::string&) override { return {}; }
    docdb::Outcome MayQuery(const services::StoreCaller&, const docdb::Query&) override { return {}; }
    docdb::Outcome MayWrite(const services::StoreCaller&, const docdb::Write&) override { return {}; }
    // The store suites send no commands, so each one fails with the same text as reason and as
    // outcome message.
    docdb::RemoteCommandAnswer RunCommand(const services::StoreCaller&, const docdb::RemoteCommand&) override {
        return {docdb::RemoteCommandAnswer::Status::Failed, "no commands here", {}, {docdb::Status::InvalidArgument, "no commands here"}};
    }
};

// One host per place, on one store of the inner kind; every Open is a new connection to it.
class RemoteBackend final : public StoreBackend {
public:
    explicit RemoteBackend(BackendKind inner) : inner_(MakeBackend(inner)) {}
    // Stops every host while all the stores and the policy still exist, because the hosts were
    // built on them.
    ~RemoteBackend() override {
        for (auto& [_, place] : places_) place.host->Stop();
    }
    std::unique_ptr<docdb::Store> Open(const std::string& place) override {
        auto it = places_.find(place);
        if (it == places_.end()) {
            // Built in a local first: if the store or the host fails to come up, nothing is
            // recorded in places_ and a later Open of the same place starts over.
            Place p;
            p.store = inner_->Open(place);
            if (!p.store) return nullptr;
            p.host = std::make_unique<services::StoreHost>(*p.store, policy_);
            if (auto started = p.host->Start(); !started) {
                ADD_FAILURE() << "store host: " << started.message;
                return nullptr;
            }
            // The host was given the store object itself. Moving the Place moves only the owning
            // pointers, so the store stays at the same address and the host can go on using it.
            it = places_.emplace(place, std::move(p)).first;
        }
        docdb::RemoteOptions options;
        options.url = it->second.host->Url();
        options.token = [] { return std::optional<std::string>("tester"); };
        auto opened = docdb::RemoteStore::Open(options);
        if (!opened.ok()) {
            ADD_FAILURE() << "cannot open the remote store: " << docdb::StatusName(opened.status) << " " << opened.message;
            return nullptr;
        }
        return std::move(opened.value);
    }

private:
    // Members are destroyed in reverse order, so the host goes before the store it serves. Keep
    // the store declared first.
    struct Place {
        std::unique_ptr<docdb::Store> store;
        std::unique_ptr<services::StoreHost> host;
    };
    // The order of these members matters for the same reason: places_ is destroyed first, then
    // inner_, which removes the files or schemas once the stores on them are closed, and policy_
    // last.
    OpenPolicy policy_;
    std::unique_ptr<StoreBackend> inner_;
    std::map<std::string, Place> places_;
};

}  // namespace

// The remote kinds come back here through the RemoteBackend constructor with a local kind, so the
// nesting is one level deep.
std::unique_ptr<StoreBackend> MakeBackend(BackendKind kind) {
    switch (kind) {
        case BackendKind::Sqlite: return std::make_unique<SqliteBackend>();
        case BackendKind::Postgres: return std::make_unique<PostgresBackend>();
        case BackendKind::RemoteSqlite: return std::make_unique<RemoteBackend>(BackendKind::Sqlite);
        case BackendKind::RemotePostgres: return std::make_unique<RemoteBackend>(BackendKind::Postgres);
    }
    return nullptr;
}

// Holds the local kinds only, in spite of the name. A suite that should also run through a host
// takes BackendsWithRemote.
const std::vector<BackendKind>& AllBackends() {
    static const std::vector<BackendKind> local = {BackendKind::Sqlite, BackendKind::Postgres};
    return local;
}

const std::vector<BackendKind>& BackendsWithRemote() {
    static const std::vector<BackendKind> all = {BackendKind::Sqlite, BackendKind::Postgres, BackendKind::RemoteSqlite,
                                                 BackendKind::RemotePostgres};
    return all;
}

bool IsRemote(BackendKind kind) { return kind == BackendKind::RemoteSqlite || kind == BackendKind::RemotePostgres; }

// The result is used as part of gtest test names, so it must stay unique for each kind and free of
// spaces and punctuation.
std::string BackendName(BackendKind kind) {
    switch (kind) {
        case BackendKind::Sqlite: return "Sqlite";
        case BackendKind::Postgres: return "Postgres";
        case BackendKind::RemoteSqlite: return "RemoteSqlite";
        case BackendKind::RemotePostgres: return "RemotePostgres";
    }
    return "Unknown";
}

}  // namespace docdb_test

// libpqxx 6.4 leaks libpq's error result when a connection breaks inside a statement (seen
// in exec_prepared and in statements without symbols); the restart tests break
// connections on purpose. Nothing of ours allocates a libpq result directly.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpqxx-6.4.so\n"; }
