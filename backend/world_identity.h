// The identity a game presents to a shared world's server on each connection.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "docdb/store.h"

// Holds the token the server issued and signs in for a new one once it is within
// kRenewBefore of its expiry, so a game left running past the token's lifetime still
// reconnects. The sign-in is the caller's: it reads the password when it runs and keeps it
// nowhere. Thread-safe: the remote store asks from its own thread.
class WorldIdentity {
public:
    using SignIn = std::function<docdb::Result<std::string>()>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::chrono::hours kRenewBefore{1};

    WorldIdentity(std::string issued, SignIn signIn, Clock clock = {});

    // The token to present now, renewed first when it is due; a failed renewal keeps the old
    // one (the server refuses it once expired, and the next connection tries again).
    std::optional<std::string> Current();

private:
    std::mutex mutex_;
    std::string token_;
    SignIn signIn_;
    Clock clock_;
};
