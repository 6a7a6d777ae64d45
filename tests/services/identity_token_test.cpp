// Signed identities: only an untouched, unexpired token under the same secret names its account.
#include <gtest/gtest.h>

#include "services/identity_token.h"

namespace {

using namespace std::chrono;
using services::IssueIdentityToken;
using services::VerifyIdentityToken;

const std::string kSecret = "a-secret-of-enough-length";
// A fixed time passed in as now keeps the expiry cases independent of the clock.
const system_clock::time_point kNow = system_clock::time_point(seconds(1'700'000'000));

TEST(IdentityToken, OnlyAnUntouchedUnexpiredTokenPasses) {
    const std::string good = IssueIdentityToken(kSecret, "aki@example.com", kNow + hours(1));
    ASSERT_EQ(VerifyIdentityToken(kSecret, good, kNow), std::optional<std::string>("aki@example.com"));

    std::string otherSubject = IssueIdentityToken(kSecret, "bob@example.com", kNow + hours(1));
    // The part before the last dot comes from one token and the signature from another. Both are
    // issued under the same secret with the same expiry, so only the subject makes them disagree.
    std::string spliced = good.substr(0, good.rfind('.')) + otherSubject.substr(otherSubject.rfind('.'));
    std::string flipped = good;
    // Chooses a digit that differs from the present one, so the token is changed whatever its
    // signature ends with.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    std::string laterExpiry = good;
    // Searching from 4 skips the dot of "kv1." and finds the one after the subject; the next
    // character is the first digit of the expiry, and a leading 1 becomes 9.
    laterExpiry.replace(laterExpiry.find('.', 4) + 1, 1, "9");
    struct Case {
        const char* name;
        std::string secret, token;
        system_clock::time_point now;
    };
    // A token is valid strictly before its expiry: at exactly kNow + 1 h it is already refused. An
    // empty subject is refused although its signature is genuine.
    const Case refused[] = {
        {"another secret", "another-secret-of-length", good, kNow},
        {"expired", kSecret, good, kNow + hours(2)},
        {"at its expiry", kSecret, good, kNow + hours(1)},
        {"another token's signature", kSecret, spliced, kNow},
        {"one character of the signature changed", kSecret, flipped, kNow},
        {"a changed expiry", kSecret, laterExpiry, kNow},
        {"cut short", kSecret, good.substr(0, good.size() - 2), kNow},
        {"empty", kSecret, "", kNow},
        {"not a token", kSecret, "Bearer xyz", kNow},
        {"no secret", "", good, kNow},
        {"an empty subject", kSecret, IssueIdentityToken(kSecret, "", kNow + hours(1)), kNow},
        {"upper-case hex", kSecret, "kv1.41.99999999999.AB", kNow},
    };
    for (const Case& c : refused) EXPECT_EQ(VerifyIdentityToken(c.secret, c.token, c.now), std::nullopt) << c.name;
}

TEST(IdentityToken, ShortSecretsInTheEnvironmentAreRefused) {
    setenv(services::kIdentitySecretEnv, "short", 1);
    EXPECT_EQ(services::IdentitySecretFromEnvironment(), std::nullopt);
    setenv(services::kIdentitySecretEnv, kSecret.c_str(), 1);
    EXPECT_EQ(services::IdentitySecretFromEnvironment(), kSecret);
    // An unset variable gives the same nullopt as a short one, and unsetting it keeps the secret
    // from later tests in this process.
    unsetenv(services::kIdentitySecretEnv);
    EXPECT_EQ(services::IdentitySecretFromEnvironment(), std::nullopt);
}

}  // namespace
