// net::WebSocketClient through the chat relay and against dead servers.
#include "net/web_socket_client.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net_test_support.h"
#include "services/chat_relay.h"

namespace {

using namespace std::chrono_literals;

// Collects a client's events as they arrive on its connection thread.
class Recorder {
public:
    // The handlers keep a pointer to this recorder, so it must outlive the client. The tests
    // declare the recorder first, which makes it the last to be destroyed.
    net::WebSocketClient::Events Events() {
        return {
            .onOpen = [this] { Add([&] { ++opens; }); },
            .onMessage = [this](std::string text) { Add([&] { messages.push_back(std::move(text)); }); },
            .onError = [this](const net::WsFailure& f) { Add([&] { errors.push_back(f); }); },
            .onClose = [this](const net::WsClosed& c) { Add([&] { closes.push_back(c); }); },
        };
    }

    // Bounded: a broken client fails the test instead of hanging it.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        // The predicate runs with the mutex held and may read the recorded fields directly, but it
        // must not lock the mutex itself. The lock is released while waiting, so events can still
        // be added.
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, limit, done);
    }

    // Satisfied by more messages than asked for, so tests that care about extras compare the whole
    // list afterwards.
    bool WaitForMessages(std::size_t count) {
        return WaitFor([&] { return messages.size() >= count; });
    }

    std::mutex mutex;
    std::condition_variable cv;
    int opens = 0;
    std::vector<std::string> messages;
    std::vector<net::WsFailure> errors;
    std::vector<net::WsClosed> closes;
    // One id per event, in order of arrival, so a test can check that no event ran on its own
    // thread.
    std::vector<std::thread::id> threads;

private:
    // Shared by the four handlers: the change and the thread id are stored under one lock, so a
    // waiter sees both or neither.
    template <class Fn>
    void Add(Fn change) {
        {
            std::lock_guard lock(mutex);
            change();
            threads.push_back(std::this_thread::get_id());
        }
        // Notified after the lock is released, so a woken waiter does not run straight into a
        // mutex that is still held.
        cv.notify_all();
    }
};

// For conditions that signal nothing, such as the relay's client count. It tries for about five
// seconds at least, and the final call gives the result, so a condition that comes true during the
// last sleep still counts.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(1ms);
    return done();
}

class WebSocketClientTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a relay
    // that did not start.
    void SetUp() override { ASSERT_TRUE(relay.Start()); }

    // clientsAfter is the relay's total once this client has joined, not the number added: the
    // second client of a test passes 2.
    void Open(net::WebSocketClient& client, Recorder& recorder, std::size_t clientsAfter) {
        client.Connect(relay.Host(), relay.Port(), "/");
        // Waiting for a close as well lets a failed connection end the wait at once instead of
        // using up the full ten seconds. The next check tells the two outcomes apart.
        ASSERT_TRUE(recorder.WaitFor([&] { return recorder.opens == 1 || !recorder.closes.empty(); }));
        ASSERT_EQ(recorder.opens, 1);
        // The relay counts a client once its side of the upgrade is done, which may trail
        // the client's open event; lines sent before that would not reach it.
        ASSERT_TRUE(WaitUntil([&] { return relay.ClientCount() == clientsAfter; }));
    }

    services::ChatRelay relay;
};

TEST_F(WebSocketClientTest, TwoClientsExchangeLinesThroughTheRelay) {
    Recorder a, b;
    net::WebSocketClient clientA(a.Events());
    net::WebSocketClient clientB(b.Events());
    Open(clientA, a, 1);
    clientB.Connect("ws://" + relay.Host(), relay.Port(), "/");
    ASSERT_TRUE(b.WaitFor([&] { return b.opens == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return relay.ClientCount() == 2; }));

    EXPECT_EQ(clientA.Send("Aki: hello"), net::WsSendResult::Queued);
    // The relay sends a line back to its sender too. Waiting for both clients before the next send
    // fixes the order, so both lists can be compared with the same expected one.
    ASSERT_TRUE(a.WaitForMessages(1));
    ASSERT_TRUE(b.WaitForMessages(1));
    // The escaped bytes form one three-byte UTF-8 character, which must come through unchanged.
    EXPECT_EQ(clientB.Send("Bo: \xE5\xBF\x8D hi"), net::WsSendResult::Queued);
    ASSERT_TRUE(a.WaitForMessages(2));
    ASSERT_TRUE(b.WaitForMessages(2));

    const std::vector<std::string> expected = {"Aki: hello", "Bo: \xE5\xBF\x8D hi"};
    EXPECT_EQ(a.messages, expected);
    EXPECT_EQ(b.messages, expected);
    for (const auto& id : a.threads) EXPECT_NE(id, std::this_thread::get_id());

    clientA.Close();
    ASSERT_TRUE(a.WaitFor([&] { return !a.closes.empty(); }));
    EXPECT_TRUE(a.closes.front().clean);
    EXPECT_TRUE(a.errors.empty());
    EXPECT_EQ(clientA.State(), net::WsState::Closed);
    EXPECT_TRUE(WaitUntil([&] { return relay.ClientCount() == 1; }));
    EXPECT_EQ(clientA.Send("Aki: too late"), net::WsSendResult::NotOpen);
}

// One text message carries one line: a message with several lines reaches every client as one
// line, each run of breaks a blank, so no client can start a line of its own inside another.
TEST_F(WebSocketClientTest, AMessageOfSeveralLinesArrivesAsOneLine) {
    Recorder a, b;
    net::WebSocketClient clientA(a.Events());
    net::WebSocketClient clientB(b.Events());
    Open(clientA, a, 1);
    Open(clientB, b, 2);

    // Three runs of breaks: "\n", "\r\n" and the four characters "\r\n\n\r". Each becomes a single
    // blank, whatever its length.
    clientA.Send("Aki: one\nAki: two\r\nthree\r\n\n\rfour");
    // A second message proves that the first gave just one line. Had it been split, the second
    // entry would be a piece of it and not "Aki: after".
    clientA.Send("Aki: after");
    ASSERT_TRUE(b.WaitForMessages(2));
    const std::vector<std::string> expected = {"Aki: one Aki: two three four", "Aki: after"};
    EXPECT_EQ(b.messages, expected);
    ASSERT_TRUE(a.WaitForMessages(2));
    EXPECT_EQ(a.messages, expected);
}

// The server picks one of the protocols the client offers, or none.
TEST_F(WebSocketClientTest, TheProtocolTheServerChoseIsKnownOnOpen) {
    Recorder plain, offering;
    net::WebSocketClient::Options options;
    // The relay takes the second entry, so the choice depends on what the server knows and not on
    // the order of the offer.
    options.protocols = {"chat.other", "korvalemish.chat.1"};
    net::WebSocketClient plainClient(plain.Events());
    net::WebSocketClient offeringClient(offering.Events(), options);
    // Empty until a connection is open, and it stays empty for a client that offered nothing.
    EXPECT_EQ(offeringClient.Protocol(), "");
    Open(plainClient, plain, 1);
    Open(offeringClient, offering, 2);
    EXPECT_EQ(plainClient.Protocol(), "");
    EXPECT_EQ(offeringClient.Protocol(), "korvalemish.chat.1");
}

TEST_F(WebSocketClientTest, SendRefusesWhatCannotGoOut) {
    Recorder a;
    net::WebSocketClient client(a.Events());
    EXPECT_EQ(client.Send("before connect"), net::WsSendResult::NotOpen);
    Open(client, a, 1);
    // C3 announces a two-byte character, but 28 is not a continuation byte. The next two cases are
    // an overlong two-byte form of the slash and a three-byte character with its last byte cut
    // off.
    EXPECT_EQ(client.Send("bad \xC3\x28 byte"), net::WsSendResult::InvalidText);
    EXPECT_EQ(client.Send("overlong \xC0\xAF"), net::WsSendResult::InvalidText);
    EXPECT_EQ(client.Send("truncated \xE5\xBF"), net::WsSendResult::InvalidText);
    EXPECT_EQ(client.Send("fine"), net::WsSendResult::Queued);
    ASSERT_TRUE(a.WaitForMessages(1));
    // Only the valid text comes back, so a refused send leaves nothing behind and does not harm
    // the connection.
    EXPECT_EQ(a.messages, std::vector<std::string>{"fine"});
}

TEST_F(WebSocketClientTest, StoppingTheRelayClosesItsClients) {
    Recorder a;
    net::WebSocketClient client(a.Events());
    Open(client, a, 1);
    relay.Stop();
    ASSERT_TRUE(a.WaitFor([&] { return !a.closes.empty(); }));
    EXPECT_TRUE(a.closes.front().clean);
    // 1001 is the WebSocket close code for an endpoint that is going away.
    EXPECT_EQ(a.closes.front().code, 1001);
}

TEST_F(WebSocketClientTest, DestroyingOrReconnectingRaisesNothingMoreForTheOldConnection) {
    Recorder a;
    {
        net::WebSocketClient client(a.Events());
        Open(client, a, 1);
        // Connecting while open replaces the connection. The recorder sees a second open but no
        // close for the first.
        client.Connect(relay.Host(), relay.Port(), "/");
        ASSERT_TRUE(a.WaitFor([&] { return a.opens == 2; }));
    }
    // The relay must have dropped both the replaced and the destroyed connection before the lists
    // are checked, which leaves late events time to arrive.
    EXPECT_TRUE(WaitUntil([&] { return relay.ClientCount() == 0; }));
    std::lock_guard lock(a.mutex);
    EXPECT_TRUE(a.closes.empty());
    EXPECT_TRUE(a.errors.empty());
}

struct DeadServerCase {
    const char* name;
    bool listening;  // false: refused; true: accepted by the kernel, never answered
    net::WsError expected;
};

class WebSocketDeadServerTest : public ::testing::TestWithParam<DeadServerCase> {};

TEST_P(WebSocketDeadServerTest, GivesAnErrorEventWithoutBlockingTheCaller) {
    nettest::LoopbackSocket dead(GetParam().listening);
    Recorder r;
    net::WebSocketClient::Options options;
    // Keeps the Silent case short: there the TCP connection succeeds, but the answer to the
    // upgrade never comes.
    options.connectTimeout = 300ms;
    net::WebSocketClient client(r.Events(), options);

    client.Connect("127.0.0.1", dead.port(), "/");
    // The close is the last event of a failed attempt. Once it is recorded, the single error must
    // already be there.
    ASSERT_TRUE(r.WaitFor([&] { return !r.closes.empty(); }));
    for (const auto& id : r.threads) EXPECT_NE(id, std::this_thread::get_id());
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors.front().error, GetParam().expected) << r.errors.front().message;
    EXPECT_FALSE(r.closes.front().clean);
    EXPECT_EQ(r.opens, 0);
    EXPECT_EQ(r.closes.size(), 1u);
    EXPECT_EQ(client.State(), net::WsState::Closed);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebSocketDeadServerTest,
                         ::testing::Values(DeadServerCase{"Refused", false, net::WsError::ConnectFailed},
                                           DeadServerCase{"Silent", true, net::WsError::Timeout}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebSocketClientAddress, InvalidTargetsFailThroughTheEvents) {
    struct Target {
        std::string host;
        std::uint16_t port;
        std::string path;
    };
    // An empty host, port 0, a path without its leading slash, a path with a blank, and the wss
    // scheme. Each is reported as an error followed by a close, the same way as a failed
    // connection.
    for (const auto& target : {Target{"", 80, "/"}, Target{"127.0.0.1", 0, "/"}, Target{"127.0.0.1", 80, "chat"},
                               Target{"127.0.0.1", 80, "/a b"}, Target{"wss://127.0.0.1", 80, "/"}}) {
        // A new recorder for each target, so the count of errors starts from zero.
        Recorder r;
        net::WebSocketClient client(r.Events());
        client.Connect(target.host, target.port, target.path);
        ASSERT_TRUE(r.WaitFor([&] { return !r.closes.empty(); }));
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors.front().error, net::WsError::InvalidAddress);
    }
}

}  // namespace
