// Boost.Beast behind services::ChatRelay: one io_context, one thread, one session per client.
#include "services/chat_relay.h"

#include <atomic>
#include <deque>
#include <list>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/debug_log.h"
#include "services/address_shares.h"
#include "services/tcp_listen.h"
#include "services/chat_frame.h"

namespace services {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kMaxUpgradeHeaderBytes = 8 * 1024;

// Whether a Sec-WebSocket-Protocol list ("a, b") offers the protocol.
bool Offers(std::string_view list, std::string_view protocol) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item == protocol) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
        if (i > start) lines.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

}  // namespace

// Everything inside runs on the relay's thread, except Start (before the thread exists),
// the stop request and the atomic client count.
class ChatRelay::Impl {
public:
    class Peer;

    explicit Impl(Options options)
        : options_(std::move(options)),
          clientShares_(options_.maxClientsPerAddress),
          pendingShares_(options_.maxPendingUpgradesPerAddress) {}

    HostResult Bind() {
        if (HostResult listening = ListenOn(acceptor_, options_.bindAddress, options_.port, "chat relay"); !listening)
            return listening;
        port_ = acceptor_.local_endpoint().port();
        return {};
    }

    void Launch() {
        Accept();
        thread_ = RunIoThread(ioc_, [this] { Shutdown(); }, "chat relay");
    }

    void Stop() {
        if (!thread_.joinable()) return;
        thread_.request_stop();
        thread_.join();
    }

    std::uint16_t Port() const { return port_; }
    std::size_t ClientCount() const { return clientCount_.load(); }
    const Options& options() const { return options_; }

    // False when the relay is full: the upgraded peer is then turned away.
    bool Join(Peer* peer);
    void Leave(const std::shared_ptr<Peer>& peer, bool joined);
    // A client's message, passed on as one plain player line.
    void Broadcast(std::string_view message);
    // The host's own lines; any thread.
    void Announce(std::string text) {
        asio::post(ioc_, [this, text = std::move(text)] {
            for (std::string_view line : SplitLines(text)) SendSystemLine(line);
        });
    }

private:
    void Accept();
    void Shutdown();
    // Makes room for one more pending upgrade from `address`; false when there is none.
    bool MakePendingRoom(const std::string& address);
    void EvictOldestPendingOf(const std::string& address);
    void LeavePending(Peer* peer);
    void SendSystemLine(std::string_view text);
    // To every joined peer: the frame to those that speak frames, the bare line to the others.
    void Send(const ChatFrame& frame, std::string bare);

    Options options_;
    asio::io_context ioc_;
    tcp::acceptor acceptor_{ioc_};
    asio::steady_timer acceptRetry_{ioc_};
    std::unordered_set<std::shared_ptr<Peer>> peers_;  // joined or still upgrading
    // Peers still in their upgrade, oldest first. They have a limit of their own, so sockets
    // that never upgrade cannot fill the client limit; past it the oldest is let go.
    std::list<Peer*> pending_;
    AddressShares clientShares_;   // joined clients of each address
    AddressShares pendingShares_;  // pending upgrades of each address
    std::atomic<std::size_t> clientCount_{0};
    std::uint16_t port_ = 0;
    bool shuttingDown_ = false;
    bool acceptFailing_ = false;
    std::jthread thread_;  // last: joined before the members it uses go
};

// A peer's handlers hold it through shared_from_this, the usual Beast pattern, since peers
// come and go while the relay runs; the relay's set holds every peer, joined or upgrading.
class ChatRelay::Impl::Peer : public std::enable_shared_from_this<Peer> {
public:
    Peer(Impl& relay, tcp::socket socket, std::string address)
        : relay_(relay), ws_(std::move(socket)), address_(std::move(address)) {}

    const std::string& address() const { return address_; }

    // The upgrade request is read first, to see whether the client speaks frames; the
    // handshake timeout bounds that read and the upgrade after it alike.
    void Start() {
        beast::get_lowest_layer(ws_).expires_after(relay_.options().handshakeTimeout);
        request_.emplace();
        request_->header_limit(kMaxUpgradeHeaderBytes);
        request_->body_limit(0);
        http::async_read(beast::get_lowest_layer(ws_), requestBuffer_, *request_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRequest(ec); });
    }

    bool Joined() const { return joined_ && !closed_; }
    bool framed() const { return framed_; }
    std::optional<std::list<Peer*>::iterator> pendingAt;  // the relay's, on its thread

    // Let go while still upgrading: the relay needs room for a newer connection.
    void Evict() { Drop(); }

    void Deliver(const std::shared_ptr<const std::string>& line) {
        if (closed_) return;
        if (queuedBytes_ + line->size() > relay_.options().maxQueuedBytes) {
            engine::DebugLog::Warning("chat relay: dropped a client that fell behind");
            Drop();
            return;
        }
        queuedBytes_ += line->size();
        outbox_.push_back(line);
        if (!writing_) WriteNext();
    }

    // The relay is stopping: say goodbye with a closing handshake to a joined client, and
    // simply hang up on one still in its upgrade.
    void Shutdown() {
        if (closed_) return;
        closed_ = true;
        outbox_.clear();
        if (!joined_) return HangUp();
        ws_.async_close(websocket::close_code::going_away,
                        [self = shared_from_this()](beast::error_code) { self->HangUp(); });
    }

private:
    void OnRequest(beast::error_code ec) {
        if (ec || closed_) return Drop();
        // Beast's websocket timeouts take over from the stream's own.
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
        timeouts.handshake_timeout = relay_.options().handshakeTimeout;
        timeouts.idle_timeout = relay_.options().idleTimeout;
        ws_.set_option(timeouts);
        ws_.read_message_max(relay_.options().maxMessageBytes);
        const http::request<http::empty_body> request = request_->release();
        request_.reset();
        const auto offered = request[http::field::sec_websocket_protocol];
        framed_ = Offers(std::string_view(offered.data(), offered.size()), kChatFramesProtocol);
        if (framed_) {
            ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
                response.set(http::field::sec_websocket_protocol, kChatFramesProtocol);
            }));
        }
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code acceptError) {
            if (acceptError || self->closed_) return self->Drop();
            if (!self->relay_.Join(self.get())) return self->TurnAway();
            self->joined_ = true;
            self->ReadNext();
        });
    }

    // The relay filled up while this client upgraded: close it as a full relay would.
    void TurnAway() {
        ws_.async_close(websocket::close_code::try_again_later,
                        [self = shared_from_this()](beast::error_code) { self->Drop(); });
    }

    void ReadNext() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnRead(ec);
        });
    }

    void OnRead(beast::error_code ec) {
        if (ec) return Drop();
        if (ws_.got_text()) {
            const std::string message = beast::buffers_to_string(buffer_.data());
            buffer_.consume(buffer_.size());
            relay_.Broadcast(message);
        } else {
            buffer_.consume(buffer_.size());
        }
        if (!closed_) ReadNext();
    }

    void WriteNext() {
        if (outbox_.empty() || closed_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        ws_.text(true);
        // The handler holds the line: the outbox may be cleared while the write is in flight.
        const std::shared_ptr<const std::string> line = outbox_.front();
        ws_.async_write(asio::buffer(*line), [self = shared_from_this(), line](beast::error_code ec, std::size_t) {
            if (self->closed_) return;
            if (ec) return self->Drop();
            self->queuedBytes_ -= self->outbox_.front()->size();
            self->outbox_.pop_front();
            self->WriteNext();
        });
    }

    void Drop() {
        const bool wasJoined = Joined();
        const bool wasClosed = closed_;
        closed_ = true;
        outbox_.clear();
        HangUp();
        if (!wasClosed) relay_.Leave(shared_from_this(), wasJoined);
    }

    // Beast's timeout timer outlives a closed socket and would hold the relay's thread until
    // it fires; clearing the timeouts cancels it.
    void HangUp() {
        ws_.set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                       websocket::stream_base::none(), false});
        beast::get_lowest_layer(ws_).expires_never();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    Impl& relay_;
    websocket::stream<beast::tcp_stream> ws_;
    const std::string address_;  // AddressShares::KeyOf the peer's
    beast::flat_buffer buffer_;
    beast::flat_buffer requestBuffer_;
    std::optional<http::request_parser<http::empty_body>> request_;
    std::deque<std::shared_ptr<const std::string>> outbox_;
    std::size_t queuedBytes_ = 0;
    bool joined_ = false;
    bool framed_ = false;  // the client offered kChatFramesProtocol
    bool writing_ = false;
    bool closed_ = false;
};

void ChatRelay::Impl::Accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (shuttingDown_) return;
        if (ec) {
            // Out of descriptors, or another passing failure: say so once and try again
            // shortly, so the relay takes clients again as soon as descriptors free up.
            if (!acceptFailing_) {
                engine::DebugLog::Error("chat relay cannot accept a connection: " + ec.message() +
                                        "; retrying");
            }
            acceptFailing_ = true;
            acceptRetry_.expires_after(std::chrono::milliseconds(100));
            acceptRetry_.async_wait([this](beast::error_code waitError) {
                if (!waitError && !shuttingDown_) Accept();
            });
            return;
        }
        if (acceptFailing_) engine::DebugLog::Info("chat relay accepts connections again");
        acceptFailing_ = false;
        beast::error_code ignored;
        const tcp::endpoint remote = socket.remote_endpoint(ignored);
        const std::string address = AddressShares::KeyOf(remote.address().to_string());
        if (clientCount_.load() >= options_.maxClients || clientShares_.Held(address) >= clientShares_.share() ||
            !MakePendingRoom(address)) {
            socket.close(ignored);
        } else {
            auto peer = std::make_shared<Peer>(*this, std::move(socket), address);
            peers_.insert(peer);
            peer->pendingAt = pending_.insert(pending_.end(), peer.get());
            peer->Start();
        }
        Accept();
    });
}

bool ChatRelay::Impl::MakePendingRoom(const std::string& address) {
    AddressShares::Take taken = pendingShares_.TryTake(address);
    if (taken != AddressShares::Take::Taken) {
        if (taken == AddressShares::Take::FirstRefusal) {
            engine::DebugLog::Warning("chat relay: " + address + " holds its share of " +
                                      std::to_string(pendingShares_.share()) +
                                      " pending upgrades; its oldest ones are let go");
        }
        EvictOldestPendingOf(address);
        taken = pendingShares_.TryTake(address);
        if (taken != AddressShares::Take::Taken) return false;
    }
    if (pending_.size() < options_.maxPendingUpgrades) return true;
    // Every place is taken: the address holding the most gives one up.
    std::string heaviest = address;
    for (Peer* peer : pending_) {
        if (pendingShares_.Held(peer->address()) > pendingShares_.Held(heaviest)) heaviest = peer->address();
    }
    EvictOldestPendingOf(heaviest);
    return true;
}

void ChatRelay::Impl::EvictOldestPendingOf(const std::string& address) {
    for (Peer* peer : pending_) {
        if (peer->address() == address) return peer->Evict();
    }
}

void ChatRelay::Impl::LeavePending(Peer* peer) {
    if (!peer->pendingAt) return;
    pending_.erase(*peer->pendingAt);
    peer->pendingAt.reset();
    pendingShares_.Give(peer->address());
}

bool ChatRelay::Impl::Join(Peer* peer) {
    LeavePending(peer);
    if (clientCount_.load() >= options_.maxClients) return false;
    const AddressShares::Take taken = clientShares_.TryTake(peer->address());
    if (taken == AddressShares::Take::FirstRefusal) {
        engine::DebugLog::Warning("chat relay: " + peer->address() + " holds its share of " +
                                  std::to_string(clientShares_.share()) + " clients; more from it are turned away");
    }
    if (taken != AddressShares::Take::Taken) return false;
    ++clientCount_;
    return true;
}

void ChatRelay::Impl::Leave(const std::shared_ptr<Peer>& peer, bool joined) {
    LeavePending(peer.get());
    peers_.erase(peer);
    if (!joined) return;
    --clientCount_;
    clientShares_.Give(peer->address());
}

void ChatRelay::Impl::Broadcast(std::string_view message) {
    const std::string line = PlainChatLine(message);
    if (line.empty()) return;
    Send({ChatLineKind::Player, line}, line);
}

void ChatRelay::Impl::SendSystemLine(std::string_view text) {
    const std::string line = PlainChatLine(text);
    if (line.empty()) return;
    // The event form, which a client without frames shows in colour; no player's line can
    // take it, since each one's '<' has become a look-alike.
    Send({ChatLineKind::System, line}, "<color=yellow>[" + line + "]</color>");
}

void ChatRelay::Impl::Send(const ChatFrame& frame, std::string bare) {
    const auto framed = std::make_shared<const std::string>(EncodeChatFrame(frame));
    const auto plain = std::make_shared<const std::string>(std::move(bare));
    // A copy, since a peer that falls behind leaves the set while it is being walked.
    const std::vector<std::shared_ptr<Peer>> targets(peers_.begin(), peers_.end());
    for (const auto& peer : targets) {
        if (peer->Joined()) peer->Deliver(peer->framed() ? framed : plain);
    }
}

void ChatRelay::Impl::Shutdown() {
    shuttingDown_ = true;
    beast::error_code ignored;
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    for (Peer* peer : pending_) peer->pendingAt.reset();
    pending_.clear();
    pendingShares_.Clear();
    clientShares_.Clear();
    const std::vector<std::shared_ptr<Peer>> all(peers_.begin(), peers_.end());
    for (const auto& peer : all) peer->Shutdown();
    peers_.clear();
    clientCount_ = 0;
}

ChatRelay::ChatRelay() = default;

ChatRelay::~ChatRelay() { Stop(); }

HostResult ChatRelay::Start() { return Start(Options{}); }

HostResult ChatRelay::Start(Options options) {
    if (impl_) return {HostStatus::AlreadyRunning, "chat relay already running on port " + std::to_string(port_)};
    auto impl = std::make_unique<Impl>(options);
    if (HostResult bound = impl->Bind(); !bound) {
        engine::DebugLog::Error(bound.message);
        return bound;
    }
    host_ = options.bindAddress;
    port_ = impl->Port();
    impl->Launch();
    impl_ = std::move(impl);
    engine::DebugLog::Info("chat relay listening on " + host_ + ":" + std::to_string(port_));
    return {};
}

void ChatRelay::Stop() {
    if (!impl_) return;
    impl_->Stop();
    impl_.reset();
}

bool ChatRelay::Running() const { return impl_ != nullptr; }

const std::string& ChatRelay::Host() const { return host_; }

std::uint16_t ChatRelay::Port() const { return impl_ ? port_ : 0; }

std::size_t ChatRelay::ClientCount() const { return impl_ ? impl_->ClientCount() : 0; }

void ChatRelay::Announce(std::string text) {
    if (impl_) impl_->Announce(std::move(text));
}

}  // namespace services
