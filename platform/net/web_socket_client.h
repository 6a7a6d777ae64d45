// A plain ws:// client whose events run on the connection's own thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net {

enum class WsError {
    InvalidAddress,   // empty host, port 0, a path not starting with '/', or wss://
    ResolveFailed,
    ConnectFailed,    // refused or unreachable
    Timeout,          // no open within the connect time, or the peer went silent
    HandshakeFailed,  // the server did not accept the upgrade
    ReadFailed,       // the connection broke while open
    WriteFailed,
};

const char* ToString(WsError error);

struct WsFailure {
    WsError error = WsError::ConnectFailed;
    std::string message;
};

struct WsClosed {
    bool clean = false;  // the closing handshake completed, from either side
    int code = 0;        // the close code the peer sent, 0 when none
    std::string reason;
};

enum class WsSendResult {
    Queued,       // handed to the connection's thread; a later write failure raises onError
    NotOpen,      // no open connection
    Backlogged,   // too much is already waiting to be written
    InvalidText,  // not valid UTF-8, which the peer would have to reject
};

enum class WsState { Idle, Connecting, Open, Closing, Closed };

// Each Connect starts a fresh connection on a thread of its own (std::jthread) and returns at
// once. The events are raised on that thread, never on the caller's: an owner that keeps game
// state hands them to the main thread itself. Every Connect ends in exactly one onClose, after
// onError when the end was a failure; a connection that never opened gives onError and onClose.
// Send and Close may be called from any thread, Connect and the destructor from the owner's.
// Destroying the client (or connecting again) drops the current connection without raising
// any further event for it; do not destroy the client from inside one of its own events.
class WebSocketClient {
public:
    struct Events {
        std::function<void()> onOpen;
        std::function<void(std::string)> onMessage;  // one UTF-8 text message
        std::function<void(const WsFailure&)> onError;
        std::function<void(const WsClosed&)> onClose;
    };

    struct Options {
        std::chrono::milliseconds connectTimeout{5'000};  // resolve, connect and upgrade together
        std::chrono::milliseconds idleTimeout{60'000};    // silence this long (pings unanswered) ends it
        std::size_t maxMessageBytes = 64 * 1024;
        std::size_t maxQueuedBytes = 1024 * 1024;
        // Offered in the upgrade (Sec-WebSocket-Protocol), in order of preference. An answer
        // that names one not offered fails the upgrade (HandshakeFailed).
        std::vector<std::string> protocols;
    };

    explicit WebSocketClient(Events events);
    WebSocketClient(Events events, Options options);
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // `host` is a name or an address, optionally written "ws://host"; wss:// is refused.
    void Connect(const std::string& host, std::uint16_t port, const std::string& path = "/");
    WsSendResult Send(std::string text);
    // Starts the closing handshake after what is already queued; onClose follows.
    void Close();
    WsState State() const;
    // The protocol the server chose from Options::protocols, empty when it chose none; known
    // from onOpen on, for that connection.
    std::string Protocol() const;

private:
    class Session;
    void Drop();

    std::shared_ptr<const Events> events_;
    Options options_;
    mutable std::mutex mutex_;  // guards session_ against Send or Close from an event thread
    std::shared_ptr<Session> session_;
    std::jthread thread_;
};

}  // namespace net
