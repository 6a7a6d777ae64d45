// The cloud functions client over real loopback HTTP: the local host, scripted answers, dead and slow servers.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "backend/offline_pvp_claim_command.h"
#include "services/identity_token.h"
#include "game_world.h"
#include "engine/time.h"
#include "loopback_server.h"
#include "services/cloud_functions_host.h"
#include "services/identity_token.h"
#include "services/offline_pvp_claim.h"
#include "services/play_games.h"
#include "services/sign_in.h"

using namespace testing_support;

namespace backend_test {
namespace {

struct Claimed {
    bool success = false;
    std::string response;
    int savings = -1;
    int token = -1;
    bool operator==(const Claimed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Claimed& c) {
    return os << "(" << c.success << ", \"" << c.response << "\", " << c.savings << ", " << c.token << ")";
}

class CloudFunctionsTest : public GameWorld {
protected:
    CloudFunctionsTest() : GameWorld(kAccess) { client = CloudFunctions::Create(); }

    // Points both hosts at a scripted server that answers every request with `answer`.
    void Script(int status, std::string body) {
        {
            std::lock_guard lock(mutex);
            answerStatus = status;
            answerBody = std::move(body);
        }
        if (!scripted) {
            scripted.emplace();
            auto handler = [this](const httplib::Request& req, httplib::Response& res) {
                std::lock_guard lock(mutex);
                lastBody = req.body;
                lastContentType = req.get_header_value("Content-Type");
                res.status = answerStatus;
                res.set_content(answerBody, "application/json");
            };
            scripted->server().Get(CloudFunctions::kServerTimePath, handler);
            scripted->server().Post(CloudFunctions::kClaimPath, handler);
            scripted->Start();
        }
        BackendConfig::serverTimeHost = scripted->BaseUrl();
        BackendConfig::claimHost = scripted->BaseUrl();
    }

    // Points the server-time host at `slow`, which holds every answer until `gate` opens.
    static void HoldServerTime(LoopbackServer& slow, Gate& gate) {
        slow.server().Get(CloudFunctions::kServerTimePath, [&gate](const httplib::Request&, httplib::Response& res) {
            gate.Wait();
            res.set_content(R"({"serverTime":"2024-03-01T00:00:00Z"})", "application/json");
        });
        slow.Start();
        BackendConfig::serverTimeHost = slow.BaseUrl();
    }

    std::optional<Claimed> Claim() {
        std::optional<Claimed> got;
        client->ClaimOfflinePvpSavings([&](bool ok, const std::string& text, int savings, int token) {
            got = Claimed{ok, text, savings, token};
        });
        EXPECT_FALSE(got) << "never inside the call";
        EXPECT_TRUE(Until([&] { return got.has_value(); }));
        return got;
    }

    struct TimeResult {
        std::optional<GameUtility::DateTime> when;
        std::optional<std::string> error;
    };
    TimeResult FetchTime() {
        TimeResult result;
        client->GetServerTime([&](GameUtility::DateTime t) { result.when = t; },
                              [&](const std::string& e) { result.error = e; });
        EXPECT_TRUE(Until([&] { return result.when || result.error; }));
        return result;
    }

    CloudFunctions* client = nullptr;
    std::optional<LoopbackServer> scripted;
    std::mutex mutex;
    int answerStatus = 200;
    std::string answerBody;
    std::string lastBody;
    std::string lastContentType;
};

TEST_F(CloudFunctionsTest, RegistersOnceAsAPersistentObject) {
    EXPECT_EQ(CloudFunctions::Instance, client);
    EXPECT_TRUE(client->gameObject()->persistent());
    EXPECT_EQ(CloudFunctions::Create(), client);
}

// ---- Against the local host on the test's store ------------------------------------------

TEST_F(CloudFunctionsTest, LocalHostGivesItsTimeAndPaysSavingsOnce) {
    services::CloudFunctionsHost host(*store, OfflinePvpClaimer::Shared());
    services::CloudFunctionsHost::Options options;
    options.clock = [] { return std::chrono::system_clock::time_point{Utc(2024, 3, 1, 23, 59, 59, 250000)}; };
    ASSERT_TRUE(host.Start(options));
    BackendConfig::serverTimeHost = host.BaseUrl();
    BackendConfig::claimHost = host.BaseUrl();

    auto time = FetchTime();
    ASSERT_TRUE(time.when) << time.error.value_or("");
    EXPECT_EQ(*time.when, Utc(2024, 3, 1, 23, 59, 59, 250000));

    ASSERT_TRUE(store->Set("users/user_abc", {{"token", 10}, {"offline_pvp", docdb::Map{{"savings", 7}}}}).ok());
    PlayAs("user_abc");
    EXPECT_EQ(Claim(), (Claimed{true, "success", 7, 17}));
    EXPECT_EQ(docdb::FieldOrNull(*store->Get("users/user_abc").value.data, "token").ToInt32(), 17);
    auto again = Claim();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->success) << "a second claim pays nothing";
    EXPECT_FALSE(again->response.empty());

    PlayAs("user_nobody");
    auto unknown = Claim();
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->success);
    EXPECT_FALSE(unknown->response.empty()) << "the host's own text reaches the player";
}

// A world's server reached from other machines: the claim carries the signed-in account's
// identity, and pays only that account's characters.
TEST_F(CloudFunctionsTest, AWorldServerPaysOnlyTheSignedInAccountsCharacters) {
    const std::string secret = "shared-world-secret-0123";
    services::CloudFunctionsHost host(*store, OfflinePvpClaimer::Shared());
    services::CloudFunctionsHost::Options options;
    options.identitySecret = secret;
    ASSERT_TRUE(host.Start(options));
    BackendConfig::claimHost = host.BaseUrl();
    ASSERT_TRUE(store->Set("user_accounts/aki@example.com", {{"user_ids", docdb::List{"user_abc"}}}).ok());
    ASSERT_TRUE(store->Set("users/user_abc", {{"token", 10}, {"offline_pvp", docdb::Map{{"savings", 7}}}}).ok());
    ASSERT_TRUE(store->Set("users/user_other", {{"token", 1}, {"offline_pvp", docdb::Map{{"savings", 9}}}}).ok());

    PlayAs("user_abc");
    EXPECT_EQ(Claim(), (Claimed{false, services::kClaimSignInRequired, 0, 0})) << "nobody signed in";
    services::PlayGames::LocalAccounts()->SignInAs("aki@example.com");
    // The token the world's server issued at its sign-in.
    services::PlayGames::LocalAccounts()->SetIdentityToken(services::IssueIdentityToken(
        secret, "aki@example.com", std::chrono::system_clock::now() + std::chrono::hours(1)));
    PlayAs("user_other");
    EXPECT_EQ(Claim(), (Claimed{false, services::kClaimNotYours, 0, 0}));
    EXPECT_EQ(docdb::FieldOrNull(*store->Get("users/user_other").value.data, "token").ToInt32(), 1);
    PlayAs("user_abc");
    EXPECT_EQ(Claim(), (Claimed{true, "success", 7, 17}));
}

// ---- Scripted answers ----------------------------------------------------------------------

struct TimeCase {
    const char* name;
    int status;
    const char* body;
    std::optional<GameUtility::DateTime> expected;  // none: the error path
};

class ServerTimeAnswerTest : public CloudFunctionsTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(ServerTimeAnswerTest, ReadsTheAnswerOrTakesTheErrorPath) {
    const TimeCase& c = GetParam();
    Script(c.status, c.body);
    auto result = FetchTime();
    if (c.expected) {
        ASSERT_TRUE(result.when) << result.error.value_or("");
        EXPECT_EQ(*result.when, *c.expected);
        EXPECT_FALSE(result.error);
    } else {
        EXPECT_FALSE(result.when);
        ASSERT_TRUE(result.error);
        EXPECT_FALSE(result.error->empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ServerTimeAnswerTest,
    ::testing::Values(TimeCase{"Utc", 200, R"({"serverTime":"2024-03-01T23:59:59.123Z"})", Utc(2024, 3, 1, 23, 59, 59, 123000)},
                      TimeCase{"OtherZoneGivesTheSameInstant", 200, R"({"serverTime":"2024-03-02T01:00:00+01:00"})",
                               Utc(2024, 3, 2)},
                      TimeCase{"NoZoneIsNotConverted", 200, R"({"serverTime":"2024-03-02T01:00:00"})", Utc(2024, 3, 2, 1)},
                      TimeCase{"DeviceForm", 200, R"({"serverTime":"3/2/2024 1:05:09 PM"})", Utc(2024, 3, 2, 13, 5, 9)},
                      TimeCase{"ErrorStatus", 500, R"({"serverTime":"2024-03-01T23:59:59Z"})", std::nullopt},
                      TimeCase{"NotJson", 200, "<html>busy</html>", std::nullopt},
                      TimeCase{"NotAnObject", 200, R"(["2024-03-01T23:59:59Z"])", std::nullopt},
                      TimeCase{"FieldMissing", 200, R"({"time":"2024-03-01T23:59:59Z"})", std::nullopt},
                      TimeCase{"FieldNotText", 200, R"({"serverTime":1709337599})", std::nullopt},
                      TimeCase{"NoSuchDate", 200, R"({"serverTime":"2024-02-30T10:00:00Z"})", std::nullopt},
                      TimeCase{"Truncated", 200, R"({"serverTime":"2024-03-01T23:5)", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClaimCase {
    const char* name;
    int status;
    const char* body;
    Claimed expected;
};

class ClaimAnswerTest : public CloudFunctionsTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimAnswerTest, CallsBackWithTheFourValues) {
    const ClaimCase& c = GetParam();
    PlayAs("user_abc");
    Script(c.status, c.body);
    EXPECT_EQ(Claim(), c.expected);
    std::lock_guard lock(mutex);
    EXPECT_EQ(nlohmann::json::parse(lastBody), (nlohmann::json{{"userId", "user_abc"}}));
    EXPECT_EQ(lastContentType, "application/json");
}

const char* const kUnreachable = CloudFunctions::kClaimUnreachable;

INSTANTIATE_TEST_SUITE_P(
    Answers, ClaimAnswerTest,
    ::testing::Values(
        ClaimCase{"SuccessWithoutAmounts", 200, R"({"response":"success"})", {true, "success", 0, 0}},
        ClaimCase{"SuccessWithAmounts", 200, R"({"response":"success","savings":7,"token":17})", {true, "success", 7, 17}},
        ClaimCase{"OtherCaseIsNoSuccess", 200, R"({"response":"Success","savings":7})", {false, "Success", 7, 0}},
        ClaimCase{"ServersMessage", 200, R"({"response":"You have no savings to claim."})",
                  {false, "You have no savings to claim.", 0, 0}},
        ClaimCase{"AmountsConvertLikeDocumentValues", 200, R"({"response":"success","savings":2.5,"token":"12"})",
                  {true, "success", 2, 12}},
        ClaimCase{"AmountsSaturate", 200, R"({"response":"success","savings":9999999999,"token":-9999999999})",
                  {true, "success", INT_MAX, INT_MIN}},
        ClaimCase{"ErrorStatusKeepsTheServersText", 400, R"({"response":"Invalid request."})",
                  {false, "Invalid request.", 0, 0}},
        ClaimCase{"ErrorStatusSuccessIsNoSuccess", 500, R"({"response":"success"})", {false, "success", 0, 0}},
        ClaimCase{"NotJson", 200, "oops", {false, kUnreachable, 0, 0}},
        ClaimCase{"NoResponse", 200, R"({"savings":3})", {false, kUnreachable, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Dead and slow servers -----------------------------------------------------------------

TEST_F(CloudFunctionsTest, DeadPortTakesTheFailurePaths) {
    RefusedPort dead;
    BackendConfig::serverTimeHost = dead.BaseUrl();
    BackendConfig::claimHost = dead.BaseUrl();
    PlayAs("user_abc");
    auto time = FetchTime();
    EXPECT_FALSE(time.when);
    EXPECT_TRUE(time.error);
    EXPECT_EQ(Claim(), (Claimed{false, kUnreachable, 0, 0}));
}

TEST_F(CloudFunctionsTest, NoHostTakesTheFailurePaths) {
    auto time = FetchTime();
    EXPECT_TRUE(time.error);
    EXPECT_EQ(Claim(), (Claimed{false, kUnreachable, 0, 0}));
}

TEST_F(CloudFunctionsTest, SlowServerNeverHoldsTheFrameLoop) {
    Gate gate;
    LoopbackServer slow;
    HoldServerTime(slow, gate);

    std::optional<GameUtility::DateTime> when;
    client->GetServerTime([&](GameUtility::DateTime t) { when = t; }, [](const std::string&) {});
    auto startFrame = engine::Time::frameCount();
    Advance(2.0);
    EXPECT_GE(engine::Time::frameCount() - startFrame, 100) << "frames ran while the answer was held";
    EXPECT_FALSE(when);
    gate.Open();
    EXPECT_TRUE(Until([&] { return when.has_value(); }));
    EXPECT_EQ(*when, Utc(2024, 3, 1));
}

TEST_F(CloudFunctionsTest, DestroyedClientNeverCallsBack) {
    Gate gate;
    LoopbackServer slow;
    HoldServerTime(slow, gate);
    bool called = false;
    client->GetServerTime([&](GameUtility::DateTime) { called = true; }, [&](const std::string&) { called = true; });
    engine::Destroy(client->gameObject());
    Frames(2);
    EXPECT_EQ(CloudFunctions::Instance, nullptr);
    gate.Open();
    EXPECT_FALSE(Until([&] { return called; }, 1.0));
}

}  // namespace
}  // namespace backend_test
