// Signed caller identities for requests that reach the cloud functions from other machines.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// A token names one account (its e-mail) until an expiry, signed with HMAC-SHA256 under a
// secret that the identity issuer (the sign-in stand-in) and the server share:
//   "kv1.<hex of the subject>.<expiry, Unix seconds>.<hex of the HMAC of what precedes>"
// The secret never leaves the process that holds it: it is read from the environment
// (kIdentitySecretEnv), never from a stored file, and never logged.
inline constexpr const char* kIdentitySecretEnv = "KV_IDENTITY_SECRET";
inline constexpr std::chrono::hours kIdentityLifetime{12};
// A secret shorter than this is refused: it could be guessed.
inline constexpr std::size_t kMinIdentitySecretBytes = 16;

std::string IssueIdentityToken(std::string_view secret, std::string_view subject,
                               std::chrono::system_clock::time_point expires);

// The subject of a well-formed token whose signature matches and whose expiry is after
// `now`; nothing otherwise.
std::optional<std::string> VerifyIdentityToken(std::string_view secret, std::string_view token,
                                               std::chrono::system_clock::time_point now);

// The expiry a token states, its signature unchecked: for the holder of its own token, to
// know when to sign in again. Nothing for a malformed token.
std::optional<std::chrono::system_clock::time_point> IdentityTokenExpiry(std::string_view token);

// The secret from the environment, or nothing when it is unset or too short.
std::optional<std::string> IdentitySecretFromEnvironment();

}  // namespace services
