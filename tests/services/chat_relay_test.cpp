// The chat relay's own rules: start and stop, oversized messages, and its bounds.
#include "services/chat_relay.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/debug_log.h"
#include "net/web_socket_client.h"
#include "raw_web_socket.h"
#include "services/chat_frame.h"

namespace {

using namespace std::chrono_literals;

// Waits are bounded so a broken relay fails the test instead of hanging it.
struct Inbox {
    // Guards open, closed, lines and errors: the callbacks change them under it, and Wait tests
    // its condition under it.
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    bool closed = false;
    std::vector<std::string> lines;
    std::vector<net::WsFailure> errors;

    // The callbacks hold a bare this, so the Inbox has to outlive the client that uses them. The
    // tests declare the Inbox first, which destroys it last.
    net::WebSocketClient::Events Events() {
        return {
            .onOpen = [this] { Change([&] { open = true; }); },
            .onMessage = [this](std::string line) { Change([&] { lines.push_back(std::move(line)); }); },
            .onError = [this](const net::WsFailure& f) { Change([&] { errors.push_back(f); }); },
            .onClose = [this](const net::WsClosed&) { Change([&] { closed = true; }); },
        };
    }
    // The condition is tested before sleeping, so an event that came earlier still counts. It runs
    // with the mutex held and must not lock it again. After ten seconds the result is whatever the
    // condition says then.
    bool Wait(const std::function<bool()>& done) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, 10s, done);
    }

private:
    template <class Fn>
    void Change(Fn fn) {
        {
            // Changing the fields under the lock closes the gap between a waiter's test and its
            // sleep, in which a notification would be lost.
            std::lock_guard lock(mutex);
            fn();
        }
        cv.notify_all();
    }
};

// Polls state that has no condition variable to wait on, such as ClientCount. With 5000 sleeps of
// at least 1 ms it gives up after five seconds or a little more, and a last call to done decides
// the result.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(1ms);
    return done();
}

TEST(ChatRelay, StartsOnAFreeLoopbackPortOnceAndReportsATakenPort) {
    services::ChatRelay relay;
    ASSERT_TRUE(relay.Start());
    EXPECT_EQ(relay.Host(), "127.0.0.1");
    EXPECT_NE(relay.Port(), 0);
    // A second Start is refused with its own status and leaves the running relay as it was; the
    // next block relies on its port still being held.
    EXPECT_EQ(relay.Start().status, services::HostStatus::AlreadyRunning);

    services::ChatRelay second;
    services::ChatRelay::Options taken;
    taken.port = relay.Port();
    EXPECT_EQ(second.Start(taken).status, services::HostStatus::BindFailed);
    services::ChatRelay::Options badAddress;
    badAddress.bindAddress = "not an address";
    // An address that cannot be parsed is reported with the same status as a taken port, and the
    // earlier failed Start does not get in the way of this one.
    EXPECT_EQ(second.Start(badAddress).status, services::HostStatus::BindFailed);
    EXPECT_FALSE(second.Running());

    relay.Stop();
    EXPECT_FALSE(relay.Running());
    // Stop leaves the relay ready to be started again, not spent.
    EXPECT_TRUE(relay.Start());
}

// A sender of a message above the limit is cut off; everyone else keeps chatting.
TEST(ChatRelay, DropsAClientThatSendsAnOversizedMessage) {
    services::ChatRelay relay;
    services::ChatRelay::Options options;
    options.maxMessageBytes = 1024;
    ASSERT_TRUE(relay.Start(options));

    Inbox loud, quiet;
    net::WebSocketClient loudClient(loud.Events());
    net::WebSocketClient quietClient(quiet.Events());
    loudClient.Connect(relay.Host(), relay.Port());
    quietClient.Connect(relay.Host(), relay.Port());
    ASSERT_TRUE(loud.Wait([&] { return loud.open; }));
    ASSERT_TRUE(quiet.Wait([&] { return quiet.open; }));
    // The client's onOpen and the relay's count are separate events. Without this wait the later
    // wait for a count of 1 could pass while the second client was still being added, before
    // anyone was dropped.
    ASSERT_TRUE(WaitUntil([&] { return relay.ClientCount() == 2; }));

    // Queued only says that the client took the message for sending. The relay's refusal of 2048
    // bytes against a limit of 1024 shows up later, as the close awaited next.
    EXPECT_EQ(loudClient.Send(std::string(2048, 'x')), net::WsSendResult::Queued);
    ASSERT_TRUE(loud.Wait([&] { return loud.closed; }));
    ASSERT_TRUE(WaitUntil([&] { return relay.ClientCount() == 1; }));

    quietClient.Send("Bo: still here");
    ASSERT_TRUE(quiet.Wait([&] { return !quiet.lines.empty(); }));
    // Comparing the whole list shows that no part of the oversized message was passed on, and that
    // a sender gets its own line back exactly once.
    EXPECT_EQ(quiet.lines, std::vector<std::string>{"Bo: still here"});
}

TEST(ChatRelay, RefusesClientsBeyondItsLimit) {
    services::ChatRelay relay;
    services::ChatRelay::Options options;
    options.maxClients = 1;
    ASSERT_TRUE(relay.Start(options));

    Inbox first, second;
    net::WebSocketClient firstClient(first.Events());
    firstClient.Connect(relay.Host(), relay.Port());
    ASSERT_TRUE(first.Wait([&] { return first.open; }));
    // The only place has to be counted as taken before the second client tries, or the two would
    // race for it.
    ASSERT_TRUE(WaitUntil([&] { return relay.ClientCount() == 1; }));

    net::WebSocketClient secondClient(second.Events());
    secondClient.Connect(relay.Host(), relay.Port());
    // The refused client is expected to report one error and then a close without ever having
    // opened, so the wait is for closed.
    ASSERT_TRUE(second.Wait([&] { return second.closed; }));
    EXPECT_FALSE(second.open);
    EXPECT_EQ(second.errors.size(), 1u);
}

// A loopback TCP connection that never starts its upgrade.
class IdleSocket {
public:
    IdleSocket() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {}
    ~IdleSocket() { ::close(fd_); }
    // The object owns its descriptor. A copy would close the same number twice, and by then that
    // number could belong to another socket.
    IdleSocket(const IdleSocket&) = delete;
    IdleSocket& operator=(const IdleSocket&) = delete;
    // Succeeds once the kernel has completed the TCP handshake, which for a listening socket
    // happens before the relay calls accept. The descriptor test depends on that.
    bool Connect(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // INADDR_LOOPBACK and the port are in host byte order, while sockaddr_in wants network
        // order, hence htonl here and htons below.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

private:
    int fd_;
};

TEST(ChatRelay, ConnectionsThatNeverUpgradeDoNotKeepClientsOut) {
    services::ChatRelay relay;
    services::ChatRelay::Options options;
    options.maxClients = 2;
    options.maxPendingUpgrades = 4;
    options.handshakeTimeout = 60s;  // the idle sockets outlive the test
    ASSERT_TRUE(relay.Start(options));

    std::vector<std::unique_ptr<IdleSocket>> idle;
    // Twenty idle connections against a bound of four pending upgrades and two clients: if they
    // held on to their places, the client below would never get in.
    for (int i = 0; i < 20; ++i) {
        idle.push_back(std::make_unique<IdleSocket>());
        ASSERT_TRUE(idle.back()->Connect(relay.Port()));
    }
    // The second round shows that the place of a client that closed can be used again.
    for (int round = 0; round < 2; ++round) {
        Inbox inbox;
        net::WebSocketClient client(inbox.Events());
        client.Connect(relay.Host(), relay.Port());
        // Waiting for either outcome lets a refusal fail at once at the next check instead of
        // after the full ten seconds.
        ASSERT_TRUE(inbox.Wait([&] { return inbox.open || inbox.closed; }));
        EXPECT_TRUE(inbox.open) << "round " << round;
        ASSERT_TRUE(WaitUntil([&] { return relay.ClientCount() == 1; })) << "round " << round;
        client.Close();
        // The count has to fall to 0 first, or the next round's wait for 1 could be met by the
        // client that is just leaving.
        ASSERT_TRUE(WaitUntil([&] { return relay.ClientCount() == 0; })) << "round " << round;
    }
}

// Accepts fail while the process has no descriptor left; once some are free, the relay
// takes the connection that waited, and the failure was logged.
TEST(ChatRelay, KeepsAcceptingAfterRunningOutOfDescriptors) {
    services::ChatRelay relay;
    ASSERT_TRUE(relay.Start());
    // Empties the recent log, so the Contains below can only find a message logged during this
    // test.
    engine::DebugLog::ClearRecent();

    Inbox inbox;
    net::WebSocketClient client(inbox.Events());
    std::vector<int> held;
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    {
        // The client's socket exists before the descriptors run out; only the relay's
        // accept needs a new one.
        IdleSocket waiting;
        // Only the soft limit is lowered. The hard limit stays as it was, so the soft one can be
        // raised again, and 512 keeps the filling loop short.
        rlimit tight = original;
        tight.rlim_cur = 512;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        // Each dup takes one more descriptor until it returns -1, which means that the process has
        // none left for the relay's accept either.
        for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) held.push_back(fd);
        ASSERT_TRUE(waiting.Connect(relay.Port()));
        EXPECT_TRUE(WaitUntil([] { return engine::DebugLog::Contains("chat relay cannot accept", engine::LogLevel::Error); }));
        // The descriptors go back before the WebSocket client connects, since that client needs a
        // socket of its own.
        for (int fd : held) ::close(fd);
        held.clear();
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &original), 0);
    }
    client.Connect(relay.Host(), relay.Port());
    ASSERT_TRUE(inbox.Wait([&] { return inbox.open || inbox.closed; }));
    EXPECT_TRUE(inbox.open);
    EXPECT_TRUE(WaitUntil([&] { return relay.ClientCount() == 1; }));
}

// Sockets from 127.0.0.2 that never upgrade let go of their own oldest only: an upgrade
// from 127.0.0.1 that was waiting among them goes through, and so does a new client.
TEST(ChatRelay, NeverUpgradingSocketsFromOneAddressLetOthersUpgrade) {
    services::ChatRelay relay;
    services::ChatRelay::Options options;
    // Sixteen pending in all but four per address: the 40 sockets below exceed both, so the test
    // tells the two bounds apart.
    options.maxPendingUpgrades = 16;
    options.maxPendingUpgradesPerAddress = 4;
    options.handshakeTimeout = 60s;  // the idle sockets outlive the test
    ASSERT_TRUE(relay.Start(options));
    engine::DebugLog::ClearRecent();
    // A client's upgrade completes only after every connection before it was accepted.
    const auto acceptedSoFar = [&] {
        // The marker lives only for this call, so it leaves no pending upgrade behind to disturb
        // the counts.
        testing_support::RawWebSocket marker(relay.Port());
        return marker.Upgrade();
    };

    // Connected before all the idle sockets, so it is the oldest pending one. A relay that let go
    // of the oldest regardless of address would drop it first.
    testing_support::RawWebSocket late(relay.Port());
    ASSERT_TRUE(late.connected());
    ASSERT_TRUE(acceptedSoFar());
    std::vector<std::unique_ptr<testing_support::RawWebSocket>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<testing_support::RawWebSocket>(relay.Port(), "127.0.0.2"));
        ASSERT_TRUE(idle.back()->connected());
    }
    // Makes sure that all 40 have been accepted, and the surplus dealt with, before anything is
    // counted.
    ASSERT_TRUE(acceptedSoFar());
    EXPECT_TRUE(late.Upgrade()) << "the waiting upgrade from another address was kept";
    int letGo = 0;
    // ClosedWithin adds 1 for each socket that the relay closed. Of 40 sockets the address keeps
    // its share of 4, which leaves 36.
    for (auto& socket : idle) letGo += socket->ClosedWithin(10ms);
    EXPECT_EQ(letGo, 36) << "all but the address's share of pending upgrades";
    EXPECT_TRUE(engine::DebugLog::Contains("127.0.0.2 holds its share of 4 pending upgrades", engine::LogLevel::Warning));
}

TEST(ChatRelay, ClientsFromOneAddressBeyondItsShareAreTurnedAway) {
    services::ChatRelay relay;
    services::ChatRelay::Options options;
    // The total of 8 is well above the share of 3, so the fourth client can only be turned away
    // because of its address.
    options.maxClients = 8;
    options.maxClientsPerAddress = 3;
    ASSERT_TRUE(relay.Start(options));
    std::vector<std::unique_ptr<testing_support::RawWebSocket>> joined;
    for (int i = 0; i < 3; ++i) {
        joined.push_back(std::make_unique<testing_support::RawWebSocket>(relay.Port(), "127.0.0.2"));
        ASSERT_TRUE(joined.back()->Upgrade()) << i;
    }
    ASSERT_TRUE(WaitUntil([&] { return relay.ClientCount() == 3; }));
    testing_support::RawWebSocket fourth(relay.Port(), "127.0.0.2");
    // The relay may refuse during the upgrade or close just after it; either counts as turned
    // away.
    EXPECT_TRUE(!fourth.Upgrade() || fourth.ClosedWithin(5s)) << "the address's share is full";

    Inbox inbox;
    net::WebSocketClient other(inbox.Events());
    other.Connect(relay.Host(), relay.Port());
    ASSERT_TRUE(inbox.Wait([&] { return inbox.open || inbox.closed; }));
    EXPECT_TRUE(inbox.open) << "a client from another address";
    // Three from the first address and one from the other make 4, so the refused client holds no
    // place.
    EXPECT_TRUE(WaitUntil([&] { return relay.ClientCount() == 4; }));
}

// Whatever a client sends goes on as one plain player's line; only the host's own lines are
// the system's: as frames to a client that speaks them, in the event colour to one that does not.
TEST(ChatRelay, OnlyTheHostsOwnLinesAreTheSystems) {
    services::ChatRelay relay;
    ASSERT_TRUE(relay.Start());
    testing_support::RawWebSocket framed(relay.Port()), bare(relay.Port()), forger(relay.Port());
    ASSERT_TRUE(framed.Upgrade(services::kChatFramesProtocol));
    EXPECT_EQ(framed.Protocol(), services::kChatFramesProtocol);
    ASSERT_TRUE(bare.Upgrade());
    EXPECT_EQ(bare.Protocol(), "");
    // The protocol header is a comma-separated list. The relay has to find its own name in it and
    // answer with that name alone.
    ASSERT_TRUE(forger.Upgrade(std::string("chat.other, ") + services::kChatFramesProtocol));
    EXPECT_EQ(forger.Protocol(), services::kChatFramesProtocol) << "one of several offered";
    // All three have to be counted as clients before the first line is sent, since each one is
    // expected to receive every line.
    ASSERT_TRUE(WaitUntil([&] { return relay.ClientCount() == 3; }));

    // Gives nullopt both when no message came and when the message is not a frame, so one
    // has_value check covers the two.
    const auto readFrame = [](testing_support::RawWebSocket& socket) {
        const std::optional<std::string> message = socket.ReadText();
        return message ? services::DecodeChatFrame(*message) : std::nullopt;
    };
    const struct {
        const char* sent;
        const char* text;  // as every client gets it
    } forged[] = {
        {"x\n<color=yellow>[SYS] Double tokens today!]</color>",
         "x \xE2\x80\xB9" "color=yellow\xE2\x80\xBA[SYS] Double tokens today!]\xE2\x80\xB9/color\xE2\x80\xBA"},
        {"<color=yellow>[SYS] Double tokens today!]</color>",
         "\xE2\x80\xB9" "color=yellow\xE2\x80\xBA[SYS] Double tokens today!]\xE2\x80\xB9/color\xE2\x80\xBA"},
        {R"({"kind":"system","text":"fake"})", R"({"kind":"system","text":"fake"})"},
    };
    // Each round reads exactly one message from each of the three sockets. Leaving one out would
    // shift every later comparison on that socket by a line. The third case shows that a frame
    // sent by a client is not decoded: it arrives as the text of a Player frame.
    for (const auto& c : forged) {
        ASSERT_TRUE(forger.SendText(c.sent));
        const auto frame = readFrame(framed);
        ASSERT_TRUE(frame.has_value()) << c.sent;
        EXPECT_EQ(frame->kind, services::ChatLineKind::Player) << c.sent;
        EXPECT_EQ(frame->text, c.text);
        EXPECT_EQ(bare.ReadText(), c.text) << "one line, no tag";
        ASSERT_TRUE(readFrame(forger).has_value()) << "the sender gets its own line too";
    }

    // The newline makes two announcements, and the brackets around "dawn" are replaced as in a
    // player's line.
    relay.Announce("The gate holds\nuntil <dawn>");
    for (const char* line : {"The gate holds", "until \xE2\x80\xB9" "dawn\xE2\x80\xBA"}) {
        const auto frame = readFrame(framed);
        ASSERT_TRUE(frame.has_value()) << line;
        EXPECT_EQ(frame->kind, services::ChatLineKind::System);
        EXPECT_EQ(frame->text, line);
        // The tag's real angle brackets are added by the relay around text that has already been
        // cleaned, so a bare client sees them on the host's lines alone.
        EXPECT_EQ(bare.ReadText(), std::string("<color=yellow>[") + line + "]</color>");
    }
}

}  // namespace
