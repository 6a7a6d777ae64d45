// Boost.Beast behind net::WebSocketClient: one io_context and one thread per connection.
#include "net/web_socket_client.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <string_view>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/debug_log.h"

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Checks outgoing text, then runs a WebSocket connection as a chain of asynchronous steps on its
// own io_context: resolve, connect, upgrade, a read loop, and writes taken one at a time from a
// queue. WebSocketClient holds the current Session under a mutex and forwards calls to it; Session
// answers from atomics and posts the rest to its thread, so the queue and the phase flags need no
// lock. Failures and closes meet in End, which marks the session finished before tearing down the
// socket. A new Connect first drops the old session and waits for its thread, unless it is called
// on that thread.
const char* ToString(WsError error) {
    switch (error) {
        case WsError::InvalidAddress: return "InvalidAddress";
        case WsError::ResolveFailed: return "ResolveFailed";
        case WsError::ConnectFailed: return "ConnectFailed";
        case WsError::Timeout: return "Timeout";
        case WsError::HandshakeFailed: return "HandshakeFailed";
        case WsError::ReadFailed: return "ReadFailed";
        case WsError::WriteFailed: return "WriteFailed";
    }
    return "Unknown";
}

namespace {

// Decodes one sequence per turn: the lead byte gives the number of continuation bytes and the
// first bits of the code point, and each continuation byte adds six more. For C3 A9, extra is 1
// and code goes from 3 to (3 << 6) | 0x29 = 0xE9, which is accepted. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence sits at i + extra, so text cut off inside a character is
        // refused before anything past its end is read.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // kMinimum is indexed by the number of continuation bytes: C0 80 decodes to 0 with extra
        // 1, below 0x80, and is refused.
        if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Host and path go into the upgrade request, where a blank or a line break would split the request
// line or a header.
bool IsValidTarget(const std::string& host, std::uint16_t port, const std::string& path) {
    auto clean = [](const std::string& text) {
        // The explicit length of 5 takes in the NUL, at which a view built from the plain literal
        // would stop.
        return text.find_first_of(std::string_view(" \t\r\n\0", 5)) == std::string::npos;
    };
    return !host.empty() && port != 0 && path.starts_with('/') && clean(host) && clean(path);
}

}  // namespace

// Everything below Run's io_context runs on the session's own thread; only Send, Close and
// State are called from outside, and they touch nothing but atomics and asio::post.
// Handlers capture a raw this: the session outlives its io_context's handlers, which run only
// inside Run, and the thread function holds the session.
class WebSocketClient::Session {
public:
    Session(std::shared_ptr<const Events> events, Options options, std::string host, std::uint16_t port,
            std::string path)
        : events_(std::move(events)),
          options_(options),
          host_(std::move(host)),
          port_(port),
          path_(std::move(path)) {}

    void Run(std::stop_token stop) {
        // A stop that came before the thread got here ends the session with no connection attempt
        // and no event. One that slips in between this check and the next line is still seen,
        // because stop_callback runs its function at once when stop was already requested.
        if (stop.stop_requested()) return;
        std::stop_callback onStop(stop, [this] {
            // Runs on the thread that requests the stop, so muting takes effect at once, while End
            // has to wait its turn on the session's thread.
            muted_ = true;
            asio::post(ioc_, [this] { End(); });
        });
        Start();
        try {
            ioc_.run();
        } catch (const std::exception& e) {
            engine::DebugLog::Error(std::string("web socket thread stopped: ") + e.what());
        }
    }

    // Queued means only that the text passed the checks here. Posts made by one thread run in
    // order, so its messages keep their order and a later Close comes after them.
    WsSendResult Send(std::string text) {
        if (!IsValidUtf8(text)) return WsSendResult::InvalidText;
        if (state_.load() != WsState::Open) return WsSendResult::NotOpen;
        const std::size_t size = text.size();
        // Reserving first and checking afterwards keeps two threads from both taking the last free
        // space. With a limit of 1048576 and 1048000 bytes waiting, a text of 1000 makes 1049000,
        // so the reservation is undone. A text that reaches the limit exactly still fits.
        if (queuedBytes_.fetch_add(size) + size > options_.maxQueuedBytes) {
            queuedBytes_.fetch_sub(size);
            return WsSendResult::Backlogged;
        }
        asio::post(ioc_, [this, text = std::move(text)]() mutable {
            // The connection may have ended or begun to close since Send checked the state, so
            // this is looked at again on the session's thread.
            if (finished_ || closeRequested_) return;
            outbox_.push_back(std::move(text));
            if (!writing_) WriteNext();
        });
        return WsSendResult::Queued;
    }

    void Close() {
        WsState expected = WsState::Open;
        // Only Open becomes Closing. A plain store could overwrite a Closed set meanwhile by the
        // session's thread, and the ended connection would then report Closing.
        state_.compare_exchange_strong(expected, WsState::Closing);
        asio::post(ioc_, [this] { DoClose(); });
    }

    WsState State() const { return state_.load(); }

    std::string Protocol() const {
        std::lock_guard lock(protocolMutex_);
        return protocol_;
    }

private:
    void Start() {
        // The game keeps its chat address as "ws://host"; the scheme adds nothing here.
        if (host_.starts_with("ws://")) host_.erase(0, 5);
        if (host_.starts_with("wss://")) return Fail(WsError::InvalidAddress, "wss:// is not supported");
        if (!IsValidTarget(host_, port_, path_)) {
            Fail(WsError::InvalidAddress, "invalid address " + host_ + ":" + std::to_string(port_) + path_);
            return;
        }
        // One timer covers all the steps up to onOpen: with the default of 5 s, 4 s spent on
        // resolving and connecting leave 1 s for the upgrade.
        deadline_.expires_after(options_.connectTimeout);
        deadline_.async_wait([this](beast::error_code ec) {
            // cancel cannot recall a wait that has already expired and whose handler is queued.
            // That handler arrives without an error, and opened_ keeps it from failing a
            // connection that has just opened.
            if (ec || finished_ || opened_) return;
            Fail(WsError::Timeout, "no open within " + std::to_string(options_.connectTimeout.count()) + " ms");
        });
        resolver_.async_resolve(host_, std::to_string(port_),
                                [this](beast::error_code ec, tcp::resolver::results_type results) {
                                    OnResolve(ec, std::move(results));
                                });
    }

    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (finished_) return;
        if (ec) return Fail(WsError::ResolveFailed, ec.message());
        beast::get_lowest_layer(ws_).async_connect(
            results, [this](beast::error_code ec, const tcp::endpoint&) { OnConnect(ec); });
    }

    void OnConnect(beast::error_code ec) {
        if (finished_) return;
        if (ec) return Fail(WsError::ConnectFailed, ec.message());
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = options_.connectTimeout;
        timeouts.idle_timeout = options_.idleTimeout;
        // With pings on, Beast sends one after half the idle time without traffic, so a quiet but
        // living peer keeps the connection: at 60 s, a ping goes out after 30 s.
        timeouts.keep_alive_pings = true;
        ws_.set_option(timeouts);
        std::string offered;
        // Protocols a and b give "a, b"; an empty list leaves the header out.
        for (const std::string& protocol : options_.protocols) offered += (offered.empty() ? "" : ", ") + protocol;
        // The stream stores the decorator and calls it when it builds the request, so offered is
        // captured by value.
        ws_.set_option(websocket::stream_base::decorator([offered](websocket::request_type& request) {
            request.set(beast::http::field::user_agent, "kv-net");
            if (!offered.empty()) request.set(beast::http::field::sec_websocket_protocol, offered);
        }));
        // A longer message makes the read fail, and OnRead then ends the connection with
        // ReadFailed.
        ws_.read_message_max(options_.maxMessageBytes);
        ws_.text(true);
        ws_.async_handshake(response_, host_ + ":" + std::to_string(port_), path_,
                            [this](beast::error_code ec) { OnHandshake(ec); });
    }

    void OnHandshake(beast::error_code ec) {
        if (finished_) return;
        if (ec == beast::error::timeout) return Fail(WsError::Timeout, "upgrade timed out");
        if (ec) return Fail(WsError::HandshakeFailed, ec.message());
        const auto chosen = response_[beast::http::field::sec_websocket_protocol];
        // Copied before response_ is cleared, since chosen only points into its fields.
        const std::string protocol(chosen.data(), chosen.size());
        response_ = {};
        if (!protocol.empty() &&
            std::find(options_.protocols.begin(), options_.protocols.end(), protocol) == options_.protocols.end())
            return Fail(WsError::HandshakeFailed, "the server chose a protocol that was not offered: " + protocol);
        {
            // Stored before the state turns Open and onOpen is raised, so a handler can already
            // ask for it.
            std::lock_guard lock(protocolMutex_);
            protocol_ = protocol;
        }
        deadline_.cancel();
        opened_ = true;
        state_ = WsState::Open;
        Raise(events_->onOpen);
        ReadNext();
    }

    // One read is outstanding at a time. The next starts after the message handler has returned,
    // so a slow handler holds back later messages and writes too.
    void ReadNext() {
        ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) { OnRead(ec); });
    }

    // Reading goes on after Close was requested, so messages still in transit are raised. This
    // handler and the one in StartClose can both see the end; the first to call Finish reports it
    // and finished_ silences the other.
    void OnRead(beast::error_code ec) {
        if (finished_) return;
        if (ec == websocket::error::closed) {
            const auto& reason = ws_.reason();
            return Finish(WsClosed{true, static_cast<int>(reason.code), std::string(reason.reason.c_str())});
        }
        if (ec == beast::error::timeout) return Fail(WsError::Timeout, "the server went silent");
        if (ec) return Fail(WsError::ReadFailed, ec.message());
        const bool text = ws_.got_text();
        std::string message = beast::buffers_to_string(buffer_.data());
        // async_read appends to the buffer, so without this the next message would begin with the
        // current one.
        buffer_.consume(buffer_.size());
        if (text) {
            Raise(events_->onMessage, std::move(message));
        } else {
            engine::DebugLog::Warning("web socket: dropped a binary message");
        }
        if (!finished_) ReadNext();
    }

    // Sends the front message and calls itself from the completion, so one write runs at a time,
    // as Beast requires. If b and c are posted while a is being written, they only join outbox_
    // and follow in order. A close that had to wait for the queue starts here once it is empty.
    void WriteNext() {
        if (outbox_.empty()) {
            writing_ = false;
            if (closeRequested_ && !closeSent_) StartClose();
            return;
        }
        writing_ = true;
        // The buffer refers to the string inside outbox_, so that string stays at the front until
        // the write completes; push_back on a deque does not move existing elements.
        ws_.async_write(asio::buffer(outbox_.front()), [this](beast::error_code ec, std::size_t) {
            if (finished_) return;
            if (ec) return Fail(WsError::WriteFailed, ec.message());
            // Space is given back after the write, so the message being written still counts
            // against the limit.
            queuedBytes_.fetch_sub(outbox_.front().size());
            outbox_.pop_front();
            WriteNext();
        });
    }

    // Before the upgrade is done there is no closing handshake to make, so the session just ends.
    // Later, a running write delays the close, and WriteNext starts it.
    void DoClose() {
        if (finished_ || closeRequested_) return;
        if (!opened_) return Finish(WsClosed{false, 0, "closed before the connection opened"});
        closeRequested_ = true;
        if (!writing_) StartClose();
    }

    void StartClose() {
        closeSent_ = true;
        ws_.async_close(websocket::close_code::normal, [this](beast::error_code ec) {
            if (finished_) return;
            if (ec) return Finish(WsClosed{false, 0, ec.message()});
            const auto& reason = ws_.reason();
            Finish(WsClosed{true, static_cast<int>(reason.code), std::string(reason.reason.c_str())});
        });
    }

    // End comes first, so handlers already find the state Closed. If onError connects again, the
    // stop mutes this session and its onClose is not raised.
    void Fail(WsError error, std::string message) {
        if (finished_) return;
        End();
        Raise(events_->onError, WsFailure{error, message});
        Raise(events_->onClose, WsClosed{false, 0, std::move(message)});
    }

    void Finish(WsClosed closed) {
        if (finished_) return;
        End();
        Raise(events_->onClose, closed);
    }

    // Also where the owner letting go ends up (muted_ is set first, so nothing is raised).
    void End() {
        finished_ = true;
        state_ = WsState::Closed;
        Teardown();
    }

    // Closing the socket completes every pending operation with an error; their handlers see
    // finished_ and stop, so the io_context runs out of work and Run returns. Beast's own
    // timeout timer is not tied to the socket: clearing the timeouts cancels it.
    void Teardown() {
        beast::error_code ignored;
        deadline_.cancel();
        resolver_.cancel();
        ws_.set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                       websocket::stream_base::none(), false});
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    // An exception is caught here because it would otherwise leave ioc_.run and end the loop that
    // serves the whole connection.
    template <class Fn, class... Args>
    void Raise(const Fn& fn, Args&&... args) {
        if (muted_ || !fn) return;
        try {
            fn(std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            engine::DebugLog::Error(std::string("web socket event handler threw: ") + e.what());
        } catch (...) {
            engine::DebugLog::Error("web socket event handler threw");
        }
    }

    std::shared_ptr<const Events> events_;
    Options options_;
    std::string host_;
    std::uint16_t port_;
    std::string path_;

    // Declared ahead of the resolver, stream and timer bound to it, so it is destroyed after them.
    asio::io_context ioc_;
    tcp::resolver resolver_{ioc_};
    websocket::stream<beast::tcp_stream> ws_{ioc_};
    asio::steady_timer deadline_{ioc_};
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    websocket::response_type response_;

    // Session-thread state.
    bool opened_ = false;
    bool writing_ = false;
    bool closeRequested_ = false;
    bool closeSent_ = false;
    bool finished_ = false;

    // Shared with the owner's thread.
    std::atomic<WsState> state_{WsState::Connecting};
    // Bytes accepted by Send and not yet written, including texts posted but not yet in outbox_.
    std::atomic<std::size_t> queuedBytes_{0};
    std::atomic<bool> muted_{false};
    mutable std::mutex protocolMutex_;
    std::string protocol_;
};

WebSocketClient::WebSocketClient(Events events) : WebSocketClient(std::move(events), Options{}) {}

WebSocketClient::WebSocketClient(Events events, Options options)
    : events_(std::make_shared<const Events>(std::move(events))), options_(options) {}

WebSocketClient::~WebSocketClient() { Drop(); }

void WebSocketClient::Connect(const std::string& host, std::uint16_t port, const std::string& path) {
    Drop();
    auto session = std::make_shared<Session>(events_, options_, host, port, path);
    std::jthread thread([session](std::stop_token stop) { session->Run(stop); });
    std::lock_guard lock(mutex_);
    session_ = std::move(session);
    // Drop left thread_ empty; assigning over a running jthread would stop and join it with the
    // mutex held.
    thread_ = std::move(thread);
}

// Takes session and thread out under the lock but joins outside it: a handler still running may
// call Send, Close or State, which need the same mutex, and the join would then wait forever.
void WebSocketClient::Drop() {
    std::shared_ptr<Session> session;
    std::jthread thread;
    {
        std::lock_guard lock(mutex_);
        session = std::move(session_);
        thread = std::move(thread_);
    }
    if (!thread.joinable()) return;
    thread.request_stop();
    // Connecting again from one of this connection's own events: the thread cannot join
    // itself, so it finishes alone, holding its session until then.
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
    } else {
        // Waits for a handler that is already running, so none is active once Drop returns to
        // another thread.
        thread.join();
    }
}

WsSendResult WebSocketClient::Send(std::string text) {
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(mutex_);
        // The copied pointer keeps the session alive through the call below even if Drop lets go
        // of it meanwhile.
        session = session_;
    }
    if (!session) return WsSendResult::NotOpen;
    return session->Send(std::move(text));
}

void WebSocketClient::Close() {
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(mutex_);
        session = session_;
    }
    if (session) session->Close();
}

WsState WebSocketClient::State() const {
    std::lock_guard lock(mutex_);
    // An ended session stays here until the next Connect, so Closed is reported after the end and
    // Idle before the first Connect.
    return session_ ? session_->State() : WsState::Idle;
}

std::string WebSocketClient::Protocol() const {
    std::lock_guard lock(mutex_);
    return session_ ? session_->Protocol() : std::string();
}

}  // namespace net
