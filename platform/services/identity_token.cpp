// Signed caller identities: HMAC-SHA256 tokens naming an account until an expiry.
#include "services/identity_token.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <vector>

#include "services/signing.h"

namespace services {
namespace {

// Builds and checks text tokens that bind an account name to an expiry under a shared secret.
// Issuing writes the prefix, the hex subject and the expiry, then appends the MAC of that text.
// Verification recomputes the MAC over the same bytes and only then parses the claims, while the
// expiry lookup shares that parsing but takes no secret. No state is kept between calls.
constexpr std::string_view kPrefix = "kv1.";


struct Claims {
    std::string subject;
    long long expiry = 0;  // Unix seconds
};

// The subject and the expiry of a token's signed part ("kv1.<hex subject>.<expiry>").
std::optional<Claims> ClaimsOf(std::string_view body) {
    // Callers must pass a body that holds the whole prefix, since substr throws when the offset is
    // past the end.
    std::string_view rest = body.substr(kPrefix.size());
    std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    auto subject = FromHex(rest.substr(0, dot));
    std::string_view expiry = rest.substr(dot + 1);
    // Eighteen digits stay below the long long maximum of about 9.2e18, so the loop below cannot
    // overflow.
    if (!subject || subject->empty() || expiry.empty() || expiry.size() > 18) return std::nullopt;
    long long seconds = 0;
    for (char c : expiry) {
        if (c < '0' || c > '9') return std::nullopt;
        seconds = seconds * 10 + (c - '0');
    }
    return Claims{std::move(*subject), seconds};
}

}  // namespace

std::string IssueIdentityToken(std::string_view secret, std::string_view subject,
                               std::chrono::system_clock::time_point expires) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(expires.time_since_epoch()).count();
    // Hex holds no dots, so the dots inside an e-mail address cannot shift the fields.
    std::string body = std::string(kPrefix) + HexOf(subject) + "." + std::to_string(seconds);
    return body + "." + HexOf(HmacSha256(secret, body));
}

std::optional<std::string> VerifyIdentityToken(std::string_view secret, std::string_view token,
                                               std::chrono::system_clock::time_point now) {
    if (secret.empty() || token.size() > 4096 || token.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    std::size_t mac_dot = token.rfind('.');
    // In "kv1.abc" the last dot is the prefix's own, at index 3, so there is no MAC field.
    if (mac_dot == std::string_view::npos || mac_dot < kPrefix.size()) return std::nullopt;
    std::string_view body = token.substr(0, mac_dot);
    auto given = FromHex(token.substr(mac_dot + 1));
    std::string want = HmacSha256(secret, body);
    // Compared in constant time, so the comparison's timing gives nothing of the MAC away.
    if (!given || given->size() != want.size() || CRYPTO_memcmp(given->data(), want.data(), want.size()) != 0)
        return std::nullopt;
    std::optional<Claims> claims = ClaimsOf(body);
    auto nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The expiry second itself is too late: expiry 1000 passes at 999 and fails at 1000.
    if (!claims || claims->expiry <= nowSeconds) return std::nullopt;
    return std::move(claims->subject);
}

std::optional<std::chrono::system_clock::time_point> IdentityTokenExpiry(std::string_view token) {
    if (token.size() > 4096 || token.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    const std::size_t macDot = token.rfind('.');
    if (macDot == std::string_view::npos || macDot < kPrefix.size()) return std::nullopt;
    std::optional<Claims> claims = ClaimsOf(token.substr(0, macDot));
    if (!claims) return std::nullopt;
    return std::chrono::system_clock::time_point(std::chrono::seconds(claims->expiry));
}

std::optional<std::string> IdentitySecretFromEnvironment() {
    const char* secret = std::getenv(kIdentitySecretEnv);
    // An unset variable gives null, which must be tested before a string_view is made from it.
    if (!secret || std::string_view(secret).size() < kMinIdentitySecretBytes) return std::nullopt;
    return std::string(secret);
}

}  // namespace services
