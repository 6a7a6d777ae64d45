// Server time from its three sources over loopback HTTP, its retries, and its writes into the
// user document.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

#include "backend/offline_pvp_claim_command.h"
#include "backend/server_time.h"
#include "engine/debug_log.h"
#include "game_world.h"
#include "loopback_server.h"
#include "services/cloud_functions_host.h"

using namespace testing_support;

namespace backend_test {
namespace {

using namespace std::chrono;

// The log lines that contain the fragment, in order.
std::vector<std::string> LogLines(const std::string& fragment) {
    std::vector<std::string> lines;
    for (const auto& line : engine::DebugLog::Recent())
        if (line.message.find(fragment) != std::string::npos) lines.push_back(line.message);
    return lines;
}

// Builds the expected retry lines with both ends included: RetryLines(1, 9) gives nine lines,
// numbered (1) to (9).
std::vector<std::string> RetryLines(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) lines.push_back("Retrying request from firestore server (" + std::to_string(i) + ")...");
    return lines;
}

// Sets up the three time sources so that each can be made to fail. Terra and Willow are two routes
// of one loopback server with their own counters, while the cloud function's address leads to a
// refused port until a test calls HostCloudFunctions.
class ServerTimeTest : public GameWorld {
protected:
    ServerTimeTest() : GameWorld(kAccess) {
        CloudFunctions::Create();
        // The two public services on one loopback server; each fails while it has failures
        // left, then answers with its body.
        auto route = [this](std::atomic<int>& hits, std::atomic<int>& failuresLeft, const std::string& body) {
            // The handler keeps references to the fixture's counters and bodies. It sees what a
            // test sets after the setup, and the server must stop before those members are
            // destroyed.
            return [this, &hits, &failuresLeft, &body](const httplib::Request& req, httplib::Response& res) {
                // Counted before the answer is chosen, so failed attempts are included in the
                // hits.
                ++hits;
                // The address of the counter tells which service is being asked. Terra also fails
                // when the request does not name Etc/UTC as its zone, which proves that the query
                // is sent.
                if (failuresLeft > 0 || (&hits == &terraHits && req.get_param_value("timeZone") != "Etc/UTC")) {
                    --failuresLeft;
                    res.status = 503;
                    return;
                }
                res.set_content(body, "application/json");
            };
        };
        services.server().Get("/api/Time/current/zone", route(terraHits, terraFailures, terraBody));
        services.server().Get("/api/timezone/Etc/UTC", route(willowHits, willowFailures, willowBody));
        services.Start();
        BackendConfig::terraHost = services.BaseUrl();
        BackendConfig::willowHost = services.BaseUrl();
        // With this address the cloud function source fails, which the giving up tests rely on.
        BackendConfig::serverTimeHost = dead.BaseUrl();
    }

    // Starts the local cloud functions host on the test's store with a fixed clock.
    void HostCloudFunctions(GameUtility::DateTime now) {
        host.emplace(*store, OfflinePvpClaimer::Shared());
        services::CloudFunctionsHost::Options options;
        options.clock = [now] { return std::chrono::system_clock::time_point{now}; };
        ASSERT_TRUE(host->Start(options));
        BackendConfig::serverTimeHost = host->BaseUrl();
    }

    // Every server time delivered to the callbacks of Fetch.
    std::vector<GameUtility::DateTime> got;
    void Fetch() {
        ServerTime::Get([this](GameUtility::DateTime t) { got.push_back(t); });
    }
    // Giving up calls no callback, so the log is the only sign to wait for. The number is the
    // total for the test: a second giving up is awaited with 2.
    bool WaitForGiveUp(int failureLines) {
        return Until([&] { return static_cast<int>(LogLines("Failed to fetch server time").size()) >= failureLines; });
    }

    RefusedPort dead;
    std::optional<services::CloudFunctionsHost> host;
    std::atomic<int> terraHits{0}, willowHits{0};
    std::atomic<int> terraFailures{0}, willowFailures{0};
    std::string terraBody = R"({"dateTime":"2024-03-01T23:59:59.9876543","timeZone":"Etc/UTC"})";
    // The offset has to be applied: 01:00 at +01:00 is midnight UTC on 2 March. The half second is
    // dropped.
    std::string willowBody = R"({"datetime":"2024-03-02T01:00:00.5+01:00","timezone":"Etc/UTC"})";
    // Last: stopped first, while what its handlers use still exists.
    LoopbackServer services;
};

struct SourceCase {
    const char* name;
    int index;
    GameUtility::DateTime expected;
};

class ServerTimeSourceTest : public ServerTimeTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(ServerTimeSourceTest, AsksOnlyTheChosenSourceAndDropsFractions) {
    const SourceCase& c = GetParam();
    // The clock stands 13 ms before midnight. Dropping the fraction gives 23:59:59 on 1 March,
    // whereas rounding would move the result to the next day.
    HostCloudFunctions(Utc(2024, 3, 1, 23, 59, 59, 987000));
    ServerTime::SourceIndex = c.index;
    // Starts from a count other than 0, so that the reset after a success can be seen.
    ServerTime::Failures = 5;
    Fetch();
    EXPECT_TRUE(got.empty()) << "never inside the call";
    EXPECT_TRUE(Until([&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<GameUtility::DateTime>{c.expected});
    EXPECT_EQ(ServerTime::Failures, 0) << "a success resets the count";
    EXPECT_EQ(terraHits, c.index == 1 ? 1 : 0);
    EXPECT_EQ(willowHits, c.index == 2 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, ServerTimeSourceTest,
                         ::testing::Values(SourceCase{"CloudFunction", 0, Utc(2024, 3, 1, 23, 59, 59)},
                                           SourceCase{"Terra", 1, Utc(2024, 3, 1, 23, 59, 59)},
                                           SourceCase{"Willow", 2, Utc(2024, 3, 2)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTimeTest, NineFailuresThenASuccess) {
    ServerTime::SourceIndex = 1;
    // Nine is the most that can fail before giving up: the tenth request still goes out and
    // succeeds.
    terraFailures = 9;
    Fetch();
    EXPECT_TRUE(Until([&] { return !got.empty(); }));
    // A few more frames give a wrongly repeated callback the chance to show up.
    Frames(5);
    EXPECT_EQ(got.size(), 1u) << "called once";
    EXPECT_EQ(LogLines("Retrying request"), RetryLines(1, 9));
    EXPECT_TRUE(LogLines("Failed to fetch").empty());
    EXPECT_EQ(ServerTime::Failures, 0);
    EXPECT_EQ(terraHits, 10) << "retried at once on the same source";
    EXPECT_EQ(willowHits, 0);
}

TEST_F(ServerTimeTest, TenFailuresGiveUpAndLaterFailuresGiveUpAtOnce) {
    Fetch();
    EXPECT_TRUE(WaitForGiveUp(1));
    // Ten failed requests leave only nine retry lines, because the tenth failure gives up instead
    // of retrying.
    EXPECT_EQ(LogLines("Retrying request"), RetryLines(1, 9));
    EXPECT_EQ(LogLines("Failed to fetch"),
              std::vector<std::string>{"Failed to fetch server time from firestore server (firefly)."});
    // The count stays at 10 after giving up, so the next failed call gives up after a single
    // request.
    EXPECT_EQ(ServerTime::Failures, 10);

    auto errorsBefore = LogLines("server time request failed").size();
    Fetch();
    EXPECT_TRUE(WaitForGiveUp(2));
    EXPECT_EQ(LogLines("server time request failed").size(), errorsBefore + 1) << "its error is logged";
    EXPECT_EQ(LogLines("Retrying request").size(), 9u) << "no retry once given up";
    EXPECT_TRUE(got.empty());

    // A later success from any source starts the count again.
    ServerTime::SourceIndex = 2;
    Fetch();
    EXPECT_TRUE(Until([&] { return !got.empty(); }));
    EXPECT_EQ(ServerTime::Failures, 0);
}

struct LabelCase {
    int index;
    const char* line;
};

class ServerTimeLabelTest : public ServerTimeTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(ServerTimeLabelTest, GivingUpNamesTheSource) {
    BackendConfig::terraHost = dead.BaseUrl();
    // The trailing slash checks that the log line names the bare host, without scheme, port or
    // path.
    BackendConfig::willowHost = dead.BaseUrl() + "/";
    ServerTime::SourceIndex = GetParam().index;
    // One failure short of the limit, so the first failed request gives up without any retry line.
    ServerTime::Failures = 9;
    Fetch();
    EXPECT_TRUE(WaitForGiveUp(1));
    EXPECT_EQ(LogLines("Failed to fetch"), std::vector<std::string>{GetParam().line});
    EXPECT_TRUE(LogLines("Retrying request").empty());
}

INSTANTIATE_TEST_SUITE_P(Labels, ServerTimeLabelTest,
                         ::testing::Values(LabelCase{0, "Failed to fetch server time from firestore server (firefly)."},
                                           LabelCase{1, "Failed to fetch server time from 127.0.0.1 (terra)."},
                                           LabelCase{2, "Failed to fetch server time from 127.0.0.1 (willow)."}));

TEST_F(ServerTimeTest, AnIndexOutsideTheSourcesAsksNothing) {
    for (int index : {3, -1, 100}) {
        ServerTime::SourceIndex = index;
        Fetch();
    }
    // The condition is never true, so this just lets the wait run out and gives a stray request
    // time to arrive. Its result does not matter.
    Until([] { return false; }, 0.5);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(terraHits + willowHits, 0);
    EXPECT_TRUE(LogLines("server time").empty());
    EXPECT_EQ(ServerTime::Failures, 0);
}

TEST_F(ServerTimeTest, ForcedIndexFromTheGameManagerStaysInForce) {
    ServerTime::SourceIndex = 1;
    gameManager->forceTimeServer = 2;
    Fetch();
    EXPECT_TRUE(Until([&] { return got.size() == 1; }));
    // The forced index is written into SourceIndex itself. Setting the force back to -1 therefore
    // does not bring back source 1, and the second request goes to Willow as well.
    EXPECT_EQ(ServerTime::SourceIndex, 2);
    gameManager->forceTimeServer = -1;
    Fetch();
    EXPECT_TRUE(Until([&] { return got.size() == 2; }));
    EXPECT_EQ(terraHits, 0);
    EXPECT_EQ(willowHits, 2);
}

TEST_F(ServerTimeTest, ATimedOutPublicServiceIsRetriedWithoutHoldingTheFrameLoop) {
    // Declared before the server, so the gate and the counter outlive the handler that uses them.
    Gate gate;
    std::atomic<int> asked{0};
    LoopbackServer slow;
    slow.server().Get("/api/timezone/Etc/UTC", [&](const httplib::Request&, httplib::Response& res) {
        // Holds only the first request; the retry is answered at once.
        if (++asked == 1) gate.Wait();
        res.set_content(willowBody, "application/json");
    });
    slow.Start();
    BackendConfig::willowHost = slow.BaseUrl();
    ServerTime::SourceIndex = 2;
    Fetch();
    // Waits in real time, as the request has to run into its timeout. The gate is still closed
    // when the answer arrives, so it can only come from the retry.
    EXPECT_TRUE(UntilReal([&] { return !got.empty(); }, 20));
    // Must come before the server is destroyed, or its handler would still be waiting at the gate.
    gate.Open();
    EXPECT_EQ(got, std::vector<GameUtility::DateTime>{Utc(2024, 3, 2)});
    EXPECT_EQ(LogLines("Retrying request"), RetryLines(1, 1)) << "the held request timed out once";
    EXPECT_EQ(asked, 2);
}

// ---- Spans and the user document ----------------------------------------------------------

struct SpanCase {
    const char* name;
    GameUtility::TimeSpan lastTimeAfterServer;
    GameUtility::TimeSpan expected;
};

class TimeDifferenceTest : public ServerTimeTest, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(TimeDifferenceTest, IsServerTimeMinusLastTime) {
    ServerTime::SourceIndex = 2;
    // Optional, because the "Same" case expects a span of zero, which must differ from a callback
    // that never came.
    std::optional<GameUtility::TimeSpan> span;
    // Willow's time is midnight on 2 March, so a last time one hour later gives -1 h and one 90
    // seconds earlier gives +90 s. In the 250 ms case the service's own half second must already
    // be gone, or the span would be +250 ms.
    ServerTime::Since(Utc(2024, 3, 2) + GetParam().lastTimeAfterServer,
                                   [&](GameUtility::TimeSpan s) { span = s; });
    EXPECT_TRUE(Until([&] { return span.has_value(); }));
    EXPECT_EQ(*span, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Spans, TimeDifferenceTest,
                         ::testing::Values(SpanCase{"FutureIsNegative", hours{1}, -hours{1}},
                                           SpanCase{"Past", -seconds{90}, seconds{90}},
                                           SpanCase{"SubSecond", milliseconds{250}, -milliseconds{250}},
                                           SpanCase{"Same", {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace backend_test
