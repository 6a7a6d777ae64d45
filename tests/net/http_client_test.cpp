// net::HttpClient against loopback servers: round trips, failures, cancellation, load.
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "engine/redraw.h"
#include "net_test_support.h"

namespace {

using namespace std::chrono_literals;
using nettest::PumpUntil;

// Ports of the sockets a failure case holds open while it runs.
std::uint16_t refusedPort = 0;
std::uint16_t silentPort = 0;

// Every test gets its own loopback server, whose handlers run beside the test while the test
// thread plays the main thread. The members are public because the url functions of the failure
// table reach server from outside the class.
class HttpClientTest : public ::testing::Test {
public:
    void SetUp() override {
        // The main-thread state is reached through static calls and so is shared by all tests in
        // the process. It is cleared before and after each one, and this thread is then marked as
        // the one for which IsCurrent answers true.
        engine::MainThread::Clear();
        engine::MainThread::MarkCurrent();
        auto& s = server.server();
        // Answers 201 rather than 200, so the round trip also shows that Ok covers other success
        // codes and that the exact code is passed on. The token comes back under another header
        // name, which proves that the request header arrived.
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 201;
            res.set_header("X-Seen-Token", req.get_header_value("X-Token"));
            res.set_content(req.body, "text/plain");
        });
        // Blocks inside the handler until the gate opens, so while it is shut no answer can come
        // and the request stays in flight for as long as a test needs.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            gate.Wait();
            res.set_content("late", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"error\":\"no such thing\"}", "application/json");
        });
        // 64 * 1024 is 65536 bytes, four times the 16384 that the failure test sets as
        // maxBodyBytes.
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        // The digits of the path come back in the body, so /item/7 gives "item 7" and an answer
        // can be matched to its request.
        s.Get(R"(/item/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("item " + req.matches[1].str(), "text/plain");
        });
        server.Start();
    }

    void TearDown() override {
        // A /slow handler may still be waiting when the test ends. The gate opens first, since
        // stopping the server could otherwise wait for a handler that has no way to return.
        gate.Open();
        server.Stop();
        engine::MainThread::Clear();
    }

    // Declared before server and therefore destroyed after it, because the /slow handler uses the
    // gate through the captured this.
    nettest::Gate gate;
    nettest::TestHttpServer server;
};

TEST_F(HttpClientTest, RoundTripDeliversOnTheMainThreadAfterTheCall) {
    net::HttpClient client;
    std::optional<net::HttpResponse> result;
    bool onMainThread = false;

    net::HttpRequest request;
    request.method = "POST";
    request.url = server.Url("/echo");
    request.headers = {{"X-Token", "abc"}, {"Content-Type", "application/json"}};
    request.body = R"({"userId":"user_123456789012"})";
    // The callback writes to locals by reference. That works because it runs from the Drain inside
    // PumpUntil, while this test body is still on the stack.
    client.Send(request, [&](net::HttpResponse response) {
        onMainThread = engine::MainThread::IsCurrent();
        result = std::move(response);
    });
    EXPECT_FALSE(result.has_value()) << "a completion must never run inside Send";

    PumpUntil([&] { return result.has_value(); });
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(result->status, net::HttpStatus::Ok) << result->message;
    EXPECT_TRUE(static_cast<bool>(*result));
    EXPECT_EQ(result->statusCode, 201);
    EXPECT_EQ(result->body, request.body);
    // The server sent the name as X-Seen-Token, so a lookup in lower case shows that Header
    // ignores case.
    EXPECT_EQ(result->Header("x-seen-token"), "abc");
    EXPECT_EQ(client.InFlight(), 0u);
}

// curl moves a transfer on only when the poller runs, so while one is in flight the poller
// asks for the next frame soon: a window resting on an unchanged screen must not stall it.
TEST_F(HttpClientTest, ATransferInFlightAsksForFramesUntilItEnds) {
    net::HttpClient client;
    bool done = false;
    client.Get(server.Url("/slow"), [&](net::HttpResponse) { done = true; });
    // BeginFrame comes first so that WantedSoon tells what this round of pollers asked for, not
    // what an earlier one did. The queue is not drained here, so this step alone delivers no
    // callback.
    auto pollOnce = [] {
        engine::Redraw::BeginFrame();
        engine::MainThread::RunPollers();
        return engine::Redraw::WantedSoon();
    };
    EXPECT_TRUE(pollOnce()) << "waiting for the answer";
    // The second round shows that the wish is renewed on each frame and not made just once when
    // the request starts.
    EXPECT_TRUE(pollOnce()) << "still waiting";
    gate.Open();
    PumpUntil([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_FALSE(pollOnce()) << "nothing left to move on";
}

// One row of the failure table. The url is a function because the ports are known only once the
// fixture and the sockets of the running test exist, long after the table is built.
struct FailureCase {
    const char* name;
    std::function<std::string(HttpClientTest&)> url;
    net::HttpStatus expected;
    // The HTTP code the response must carry: 0 where no answer arrived, as with a refused port or
    // a timeout.
    long statusCode;
};

class HttpClientFailureTest : public HttpClientTest, public ::testing::WithParamInterface<FailureCase> {};

// A refused port, a server that never answers and one that accepts and stays silent all end in
// the failure path while the frame loop keeps running.
TEST_P(HttpClientFailureTest, EndsInTheFailurePathWithoutBlockingTheFrameLoop) {
    // Both sockets are opened for every case, though a case uses at most one, and they live to the
    // end of the test so that their ports stay taken.
    nettest::LoopbackSocket refused(false);
    nettest::LoopbackSocket silent(true);
    // The ports must be stored before GetParam().url runs below, because the table's functions
    // read these variables at the moment they are called.
    refusedPort = refused.port();
    silentPort = silent.port();

    net::HttpClient::Options options;
    options.maxBodyBytes = 16 * 1024;
    net::HttpClient client(options);
    net::HttpRequest request;
    request.url = GetParam().url(*this);
    // Both limits are short, so the timeout cases end far inside the bound of PumpUntil, which
    // allows 10,000 frames with a sleep of 1 ms between them.
    request.connectTimeout = 300ms;
    request.timeout = 300ms;

    // Counted apart from result, since a second delivery would merely overwrite result and go
    // unnoticed. The three extra frames further down give such a second call the chance to show
    // up.
    int calls = 0;
    std::optional<net::HttpResponse> result;
    client.Send(request, [&](net::HttpResponse response) {
        ++calls;
        result = std::move(response);
    });
    const int frames = PumpUntil([&] { return result.has_value(); });
    nettest::PumpFrames(3);

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result->status, GetParam().expected) << net::ToString(result->status) << ": " << result->message;
    EXPECT_EQ(result->statusCode, GetParam().statusCode);
    EXPECT_FALSE(result->message.empty());
    EXPECT_GT(frames, 1) << "the request completed inside one frame, so nothing proves the loop kept going";
}

// BodyAboveLimit expects 200 because the status line arrives before the body grows past the limit.
// The last argument turns the name field into the test name's suffix, for which gtest accepts no
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientFailureTest,
    ::testing::Values(
        FailureCase{"DeadPort", [](HttpClientTest&) { return "http://127.0.0.1:" + std::to_string(refusedPort) + "/"; },
                    net::HttpStatus::ConnectFailed, 0},
        FailureCase{"SlowHandler", [](HttpClientTest& t) { return t.server.Url("/slow"); }, net::HttpStatus::Timeout, 0},
        FailureCase{"SilentListener",
                    [](HttpClientTest&) { return "http://127.0.0.1:" + std::to_string(silentPort) + "/"; },
                    net::HttpStatus::Timeout, 0},
        FailureCase{"NotFound", [](HttpClientTest& t) { return t.server.Url("/missing"); }, net::HttpStatus::HttpError,
                    404},
        FailureCase{"BodyAboveLimit", [](HttpClientTest& t) { return t.server.Url("/big"); },
                    net::HttpStatus::TooLarge, 200}),
    [](const auto& info) { return std::string(info.param.name); });

// An error status is still a complete answer, so its body must reach the caller, who may need the
// server's explanation.
TEST_F(HttpClientTest, HttpErrorKeepsTheAnswerBody) {
    net::HttpClient client;
    std::optional<net::HttpResponse> result;
    client.Get(server.Url("/missing"), [&](net::HttpResponse r) { result = std::move(r); });
    PumpUntil([&] { return result.has_value(); });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->status, net::HttpStatus::HttpError);
    EXPECT_EQ(result->body, R"({"error":"no such thing"})");
}

TEST_F(HttpClientTest, MalformedRequestsAreRefusedBeforeAnythingIsSent) {
    auto make = [](std::string method, std::string url, std::vector<net::HttpHeader> headers = {}) {
        net::HttpRequest request;
        request.method = std::move(method);
        request.url = std::move(url);
        request.headers = std::move(headers);
        return request;
    };
    // In order: an empty URL, a scheme other than HTTP, a blank in the URL, a blank in the method,
    // a line break in a header value that would begin a second header, and a blank in a header
    // name. /echo is registered for POST only, so a GET that did go out would end as HttpError.
    const std::vector<net::HttpRequest> requests = {
        make("GET", ""),
        make("GET", "ftp://127.0.0.1/file"),
        make("GET", server.Url("/echo") + " x"),
        make("GE T", server.Url("/echo")),
        make("GET", server.Url("/echo"), {{"X-Token", "a\r\nX-Injected: 1"}}),
        make("GET", server.Url("/echo"), {{"Bad Name", "v"}}),
    };
    net::HttpClient client;
    std::vector<net::HttpResponse> results;
    for (const auto& request : requests) {
        client.Send(request, [&](net::HttpResponse r) { results.push_back(std::move(r)); });
    }
    // Refusals keep to the same rule as real answers: they are queued and delivered by a later
    // frame, not from inside Send.
    EXPECT_TRUE(results.empty());
    PumpUntil([&] { return results.size() == requests.size(); });
    ASSERT_EQ(results.size(), requests.size());
    for (const auto& r : results) EXPECT_EQ(r.status, net::HttpStatus::InvalidRequest) << r.message;
}

TEST_F(HttpClientTest, CancelledAndDestroyedRequestsNeverCallBack) {
    int slowCalls = 0;
    std::optional<net::HttpResponse> quick;
    {
        net::HttpClient client;
        const auto cancelled = client.Get(server.Url("/slow"), [&](net::HttpResponse) { ++slowCalls; });
        // Neither cancelled nor answered, this request is still in flight when the client is
        // destroyed at the end of the block.
        client.Get(server.Url("/slow"), [&](net::HttpResponse) { ++slowCalls; });
        client.Get(server.Url("/item/7"), [&](net::HttpResponse r) { quick = std::move(r); });
        EXPECT_TRUE(client.Cancel(cancelled));
        // The first call already gave the request up, so cancelling the same id again reports
        // false.
        EXPECT_FALSE(client.Cancel(cancelled));
        PumpUntil([&] { return quick.has_value(); });
        ASSERT_TRUE(quick.has_value());
        EXPECT_EQ(quick->body, "item 7");
        // Three were started, one was cancelled and one was delivered, which leaves one.
        EXPECT_EQ(client.InFlight(), 1u);
    }
    // The held answers are released only after the client is gone, and the 20 frames give a stray
    // callback time to appear.
    gate.Open();
    nettest::PumpFrames(20);
    EXPECT_EQ(slowCalls, 0);
}

TEST_F(HttpClientTest, CancelAfterCompletionButBeforeDeliveryDropsTheCallback) {
    net::HttpClient::Options options;
    // Without the poller, RunPollers does not move this client. The test calls Poll itself and can
    // stop between the end of the transfer and its delivery.
    options.registerPoller = false;
    net::HttpClient client(options);
    int calls = 0;
    const auto id = client.Get(server.Url("/item/1"), [&](net::HttpResponse) { ++calls; });
    // Poll alone finishes the transfer and queues its delivery for the next drain.
    for (int i = 0; i < 10'000 && engine::MainThread::Pending() == 0; ++i) {
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(engine::MainThread::Pending(), 1u);
    // Cancel still succeeds here: a request counts as open until its callback has run, even when
    // its answer is already in the queue.
    EXPECT_TRUE(client.Cancel(id));
    engine::MainThread::Drain();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, ManyConcurrentRequestsAllCompleteWithTheirOwnAnswers) {
    net::HttpClient::Options options;
    // Far below the 100 requests handed over at once, so the test covers many more than may be
    // active together.
    options.maxActive = 8;
    net::HttpClient client(options);
    constexpr int kRequests = 100;
    std::map<int, std::string> bodies;
    for (int i = 0; i < kRequests; ++i) {
        // The index is captured by value because the loop has moved on by the time the callback
        // runs. The map is keyed by it, so its size counts distinct requests answered.
        client.Get(server.Url("/item/" + std::to_string(i)), [&, i](net::HttpResponse r) {
            EXPECT_EQ(r.status, net::HttpStatus::Ok) << r.message;
            bodies[i] = r.body;
        });
    }
    PumpUntil([&] { return bodies.size() == kRequests; }, 20'000);
    ASSERT_EQ(bodies.size(), static_cast<std::size_t>(kRequests));
    for (const auto& [i, body] : bodies) EXPECT_EQ(body, "item " + std::to_string(i));
}

TEST_F(HttpClientTest, CallbackMayDestroyTheClientAndStartNothingFurther) {
    auto client = std::make_unique<net::HttpClient>();
    int calls = 0;
    // The callback destroys the client that is delivering it, so the client must not touch its own
    // members after the call returns.
    client->Get(server.Url("/item/1"), [&](net::HttpResponse) {
        ++calls;
        client.reset();
    });
    client->Get(server.Url("/slow"), [&](net::HttpResponse) { ++calls; });
    // The wait ends on the reset pointer. The second request dies with the client, so calls must
    // stay at 1 through the extra frames.
    PumpUntil([&] { return client == nullptr; });
    nettest::PumpFrames(10);
    EXPECT_EQ(calls, 1);
}

}  // namespace
