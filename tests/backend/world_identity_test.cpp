// The shared world's identity on a long-running game: renewed before it runs out, kept when
// the renewal fails, and never written to the log.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "backend/world_identity.h"
#include "engine/debug_log.h"
#include "services/identity_token.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// Drives the identity with a clock and a sign-in that the test controls, and checks which token it
// presents, how often it signs in and what it logs. Tokens are issued with real expiry times,
// since the identity reads from them when a renewal is due. A failed or unusable answer must leave
// the old token in place.
constexpr const char* kSecret = "a-secret-of-the-test-server";

TEST(WorldIdentity, ATokenIsRenewedWithinTheLastHourAndKeptWhenTheRenewalFails) {
    const Clock::time_point start = Clock::now();
    Clock::time_point now = start;
    const std::string first = services::IssueIdentityToken(kSecret, "aki@example.com", start + 12h);
    const std::string second = services::IssueIdentityToken(kSecret, "aki@example.com", start + 24h);
    int signIns = 0;
    docdb::Result<std::string> answer{docdb::Status::Unavailable, "server down", {}};
    // Both callbacks capture by reference, so each step steers the identity by assigning to answer
    // and now.
    WorldIdentity identity(first, [&] { return ++signIns, answer; }, [&] { return now; });
    engine::DebugLog::ClearRecent();

    const struct {
        const char* what;
        std::chrono::hours at;
        bool serverUp;
        std::string presented;
        // The running total, not the step's own count: one identity goes through all steps in
        // order.
        int signIns;
    } steps[] = {
        {"a fresh token", 0h, true, first, 0},
        {"two hours before its end", 10h, true, first, 0},
        {"within the last hour, the server down", 11h, false, first, 1},
        {"after its end, the server down", 13h, false, first, 2},
        {"the server back", 13h, true, second, 3},
        {"the new token fresh", 14h, true, second, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        now = start + step.at;
        answer = step.serverUp ? docdb::Result<std::string>{docdb::Status::Ok, {}, second}
                               : docdb::Result<std::string>{docdb::Status::Unavailable, "server down", {}};
        // At 10h the token ending at 12h has two hours left and no sign-in happens; at 11h one is
        // tried.
        EXPECT_EQ(identity.Current(), step.presented);
        EXPECT_EQ(signIns, step.signIns);
    }
    EXPECT_TRUE(engine::DebugLog::Contains("could not be renewed: Unavailable", engine::LogLevel::Warning));
    for (const engine::DebugLog::Line& line : engine::DebugLog::Recent()) {
        EXPECT_EQ(line.message.find(first), std::string::npos);
        EXPECT_EQ(line.message.find(second), std::string::npos);
    }
}

TEST(WorldIdentity, AMalformedAnswerIsNoRenewal) {
    // Thirty minutes left is within the last hour, so the first call already tries to renew.
    const std::string first = services::IssueIdentityToken(kSecret, "aki@example.com", Clock::now() + 30min);
    WorldIdentity identity(first, [] { return docdb::Result<std::string>{docdb::Status::Ok, {}, "not-a-token"}; });
    EXPECT_EQ(identity.Current(), first);
    EXPECT_EQ(services::IdentityTokenExpiry("kv1.zz.12.ab"), std::nullopt);
    EXPECT_EQ(services::IdentityTokenExpiry(first).has_value(), true);
}

}  // namespace
