/*
 * Hands out the held token, signing in again under one lock when it is nearly due, so concurrent
 * callers renew in turn.
 */
#include "backend/world_identity.h"

#include "engine/debug_log.h"
#include "services/identity_token.h"

WorldIdentity::WorldIdentity(std::string issued, SignIn signIn, Clock clock)
    : token_(std::move(issued)), signIn_(std::move(signIn)), clock_(std::move(clock)) {}

std::optional<std::string> WorldIdentity::Current() {
    std::lock_guard lock(mutex_);
    const auto now = clock_ ? clock_() : std::chrono::system_clock::now();
    const auto expiry = services::IdentityTokenExpiry(token_);
    // A token expiring at 12:00 is due from 11:00 on; one whose expiry cannot be read is due at
    // once. Without a sign-in function the held token is returned as it is.
    if ((!expiry || now + kRenewBefore >= *expiry) && signIn_) {
        docdb::Result<std::string> renewed = signIn_();
        if (renewed.ok() && services::IdentityTokenExpiry(renewed.value)) {
            token_ = std::move(renewed.value);
        } else {
            // Neither token nor password goes into the log.
            engine::DebugLog::Warning(std::string("The shared world's identity could not be renewed: ") +
                                      docdb::StatusName(renewed.status));
        }
    }
    return token_;
}
