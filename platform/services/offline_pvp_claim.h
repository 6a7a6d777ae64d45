// The claim of a player's offline PvP savings, as the local cloud-function host runs it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace docdb {
class Store;
struct Outcome;
}

namespace services {

// What the claim function answers: an HTTP status and the JSON fields "response" ("success"
// or a message for the player), "savings" (paid now) and "token" (balance afterwards).
struct ClaimAnswer {
    int httpStatus = 200;
    std::string response;
    std::optional<std::int64_t> savings;
    std::optional<std::int64_t> token;
};

inline constexpr const char* kClaimSuccess = "success";
inline constexpr const char* kClaimNothing = "You have no savings to claim.";
inline constexpr const char* kClaimNoUser = "User not found.";
inline constexpr const char* kClaimBadRequest = "Invalid request.";
inline constexpr const char* kClaimFailed = "The claim failed, please try again later.";
inline constexpr const char* kClaimSignInRequired = "Please sign in again to claim your savings.";
inline constexpr const char* kClaimNotYours = "These savings belong to another account.";
inline constexpr const char* kClaimedToday = "You have claimed your savings today. Come back tomorrow.";

// The claim's decision belongs to the game, which makes it on its command path: reading
// "users"/{userId} and, in one store transaction, moving "offline_pvp.savings" into "token"
// (one token per saving) and emptying the savings, so a claim sent twice pays once; `now` is
// the host's own clock, the one its "/server-time" tells, which decides the claim's day. The
// host owns this interface so that it needs no game header; it calls it on its own threads.
class SavingsClaim {
public:
    virtual ~SavingsClaim() = default;
    virtual ClaimAnswer Claim(docdb::Store& store, const std::string& userId,
                              std::chrono::system_clock::time_point now) const = 0;
};

// The host's check before the game is asked: a user id that is empty, too long, holds a '/'
// or a control character names a document path outside "users".
bool IsAcceptableUserId(const std::string& id);

// A store failure as a claim's log line gives it: its status and message, with the password
// of any database URL or connection string in the message hidden.
std::string StoreFailureText(const docdb::Outcome& outcome);

}  // namespace services
