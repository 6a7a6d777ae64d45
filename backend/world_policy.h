// The shared world server's decisions about its callers: identity tokens, sign-in to the
// accounts it keeps, which characters an account plays, the access table, and the commands.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "backend/access_rules.h"
#include "backend/password_hash.h"
#include "docdb/store.h"
#include "services/store_host.h"

// Holds the world's identity secret, which never leaves it (never logged). Reads what a
// rule depends on (a caller's guild, a room's sides, an account's characters) from the store
// at request time, so a change is in force at once. Thread-safe: it keeps nothing but its
// options.
class WorldPolicy final : public services::StoreHostPolicy {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    struct Options {
        Clock clock;  // empty: the system clock
        // For a new account's hash; a check uses the count the stored hash names.
        int passwordIterations = PasswordHash::kDefaultIterations;
    };

    static constexpr const char* kWrongPassword = "The e-mail or the password is not right.";
    static constexpr std::size_t kMaxPasswordBytes = 256;

    WorldPolicy(docdb::Store& store, std::string secret);
    WorldPolicy(docdb::Store& store, std::string secret, Options options);

    std::optional<std::string> VerifyToken(std::string_view token) override;
    docdb::Result<std::string> SignIn(const std::string& email, const std::string& password) override;
    docdb::Outcome MayActAs(const std::string& account, const std::string& userId) override;
    docdb::Outcome MayRead(const services::StoreCaller& caller, const std::string& documentPath) override;
    docdb::Outcome MayQuery(const services::StoreCaller& caller, const docdb::Query& query) override;
    docdb::Outcome MayWrite(const services::StoreCaller& caller, const docdb::Write& write) override;
    docdb::RemoteCommandAnswer RunCommand(const services::StoreCaller& caller,
                                          const docdb::RemoteCommand& command) override;
    void Redact(const services::StoreCaller& caller, docdb::Snapshot& snapshot) override;

private:
    std::chrono::system_clock::time_point Now() const;
    docdb::Outcome ReadAllowed(const services::StoreCaller& caller, const AccessRules::Match& match);
    static bool IsOwner(const services::StoreCaller& caller, const AccessRules::Match& match);
    static docdb::Outcome PlayerFieldsAllowed(const services::StoreCaller& caller, const docdb::Write& write);

    docdb::Store& store_;
    const std::string secret_;
    const Options options_;
};
