// Internals shared by the PostgreSQL store's request code and its listener watcher.
#pragma once

#include <pqxx/pqxx>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "docdb/field_path.h"
#include "docdb/postgres_store.h"

namespace docdb {

// State shared by every thread of one store; each member has its own lock.
struct PostgresStore::Core {
    PostgresOptions options;
    std::string channel;     // the NOTIFY channel of the schema
    std::string watcher_id;  // this store's row in listener_cursors

    std::mutex pool_mutex;
    std::vector<std::unique_ptr<pqxx::connection>> pool;

    std::mutex rules_mutex;
    std::vector<FailureRule> rules;

    std::mutex index_mutex;
    std::map<std::tuple<std::string, std::string, std::string>, std::int64_t> index_ids;

    std::mutex commits_mutex;
    std::uint64_t commits = 0;

    std::optional<Outcome> TakeFailure(const std::vector<std::pair<unsigned, std::string_view>>& requests);
    // A new connection with the store's session settings, or Unavailable.
    Result<std::unique_ptr<pqxx::connection>> Connect() const;
    // Gives a new connection this store's session settings and statements; throws as pqxx does.
    void SetUp(pqxx::connection& conn) const;
};

// A pooled connection, returned on destruction unless it was marked broken.
class PgLease {
public:
    static Result<PgLease> Take(PostgresStore::Core& core);
    PgLease() = default;
    PgLease(PgLease&& other) noexcept : core_(other.core_), conn_(std::move(other.conn_)) { other.core_ = nullptr; }
    PgLease& operator=(PgLease&& other) noexcept;
    ~PgLease();
    pqxx::connection& operator*() const { return *conn_; }
    pqxx::connection* operator->() const { return conn_.get(); }
    // The connection is not returned to the pool (its link failed).
    void Discard() { conn_.reset(); }

private:
    PostgresStore::Core* core_ = nullptr;
    std::unique_ptr<pqxx::connection> conn_;
};

// What a failed call means for the caller. `retry` is set for deadlocks and serialization
// failures, which a fresh attempt may pass; `broken` for a connection that must be dropped.
struct PgFailure {
    Outcome outcome;
    bool retry = false;
    bool broken = false;
};
// Classifies the exception being handled (call inside a catch block only).
PgFailure ClassifyCurrentException(std::string_view what_failed);

// A PostgreSQL array literal of texts; nullopt elements become NULL.
std::string TextArray(const std::vector<std::optional<std::string>>& items);
std::string TextArray(const std::vector<std::string>& items);

// The change log's state column.
enum class PgChange { Deleted = 0, Kept = 1, NotKept = 2 };

}  // namespace docdb
