// Boost.Beast behind services::StoreHost: one I/O thread for the sockets, a pool for requests.
#include "services/store_host.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "docdb/remote_protocol.h"
#include "engine/debug_log.h"
#include "services/address_shares.h"
#include "services/tcp_listen.h"

namespace services {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
namespace remote = docdb::remote;

namespace {

// Requests block on the database (a command's transaction, a sign-in's hash), so they run on
// a pool of their own, never on the I/O thread nor on the engine's shared workers.
constexpr int kRequestWorkers = 8;
// A connection whose peer does not read its frames is closed past this many queued bytes.
constexpr std::size_t kMaxQueuedBytes = 16 * 1024 * 1024;
// The versions each listener keeps of what it sent, so that a connection that drops and comes
// back can be given those its peer never received.
constexpr std::size_t kListenerHistory = 256;
// Parked listeners of all departed connections; past this a departing one is simply removed,
// so connections that come and go cannot make the host hold listeners without end.
constexpr std::size_t kMaxParked = 16384;

remote::Frame AnswerTo(std::int64_t id, const docdb::Outcome& outcome) {
    remote::Frame f;
    f.op = remote::Op::Answer;
    f.id = id;
    f.status = outcome.status;
    f.message = outcome.message;
    return f;
}

// Sign-ins and failed hellos of each address within the last minute. Any thread.
class AttemptBudget {
public:
    explicit AttemptBudget(std::size_t perMinute) : perMinute_(perMinute) {}

    // Counts one attempt; false when the address has used its minute's budget.
    bool Take(const std::string& address) {
        std::lock_guard lock(mutex_);
        auto& times = attempts_[address];
        Expire(times);
        if (times.size() >= perMinute_) return false;
        times.push_back(std::chrono::steady_clock::now());
        return true;
    }
    bool Exhausted(const std::string& address) {
        std::lock_guard lock(mutex_);
        auto& times = attempts_[address];
        Expire(times);
        return times.size() >= perMinute_;
    }

private:
    static void Expire(std::deque<std::chrono::steady_clock::time_point>& times) {
        const auto cut = std::chrono::steady_clock::now() - std::chrono::minutes(1);
        while (!times.empty() && times.front() < cut) times.pop_front();
    }
    std::mutex mutex_;
    std::size_t perMinute_;
    std::unordered_map<std::string, std::deque<std::chrono::steady_clock::time_point>> attempts_;
};

}  // namespace

class StoreHost::Impl {
public:
    class Peer;

    // One listener of the store on behalf of a connection. When the connection ends it is
    // parked for Options::resumeGrace, still listening and keeping what arrives, so that the
    // same caller listening again after the version it saw gets every later one from here:
    // the store's log keeps no version written while nobody listened.
    struct Sink {
        std::string key;  // account, character and path
        StoreCaller caller;  // whom the versions are for, as the policy redacts them
        docdb::ListenerHandle handle;
        std::mutex mutex;
        std::weak_ptr<Peer> peer;  // none while parked
        std::int64_t listenId = 0;
        std::deque<docdb::Snapshot> history;  // the latest versions, oldest first
        bool failed = false;
        std::chrono::steady_clock::time_point parkedUntil{};
    };
    static std::string SinkKey(const StoreCaller& caller, const std::string& path) {
        return caller.account + '\n' + caller.userId + '\n' + path;
    }
    // A store thread's snapshot, under the outlet's lock.
    void Offer(const std::shared_ptr<Sink>& sink, const docdb::Result<docdb::Snapshot>& s);
    void Park(const std::shared_ptr<Sink>& sink);
    // A parked sink of the key that still holds every version after `after`, taken out.
    std::shared_ptr<Sink> TakeParked(const std::string& key, std::int64_t after);
    // Hands the sink to a connection, sending what it kept after `after`.
    void Attach(const std::shared_ptr<Sink>& sink, const std::shared_ptr<Peer>& peer, std::int64_t listenId,
                std::int64_t after);
    void RemoveParked(bool all);

    Impl(docdb::Store& store, StoreHostPolicy& policy, Options options)
        : store_(store),
          policy_(policy),
          options_(options),
          shares_(options.maxConnectionsPerAddress),
          budget_(options.signInsPerAddressPerMinute) {
        outlet_->ioc = &ioc_;
    }

    HostResult Bind() {
        if (HostResult listening = ListenOn(acceptor_, options_.bindAddress, options_.port, "store host"); !listening)
            return listening;
        port_ = acceptor_.local_endpoint().port();
        return {};
    }

    void Launch() {
        Accept();
        thread_ = RunIoThread(ioc_, [this] { Shutdown(); }, "store host");
    }

    void Stop();

    std::uint16_t Port() const { return port_; }
    const Options& options() const { return options_; }
    docdb::Store& store() { return store_; }
    StoreHostPolicy& policy() { return policy_; }
    AttemptBudget& budget() { return budget_; }
    asio::thread_pool& pool() { return pool_; }

    // The way to the I/O thread while it still exists. A store thread may still be inside a
    // listener's callback when its Remove returns, so the callback holds this (not the host)
    // and does all its work under the lock: once Stop has closed it, no callback reaches a
    // connection any more.
    struct Outlet {
        std::mutex mutex;
        asio::io_context* ioc = nullptr;
    };
    const std::shared_ptr<Outlet>& outlet() const { return outlet_; }

    template <class F>
    void ToIo(F&& f) {
        std::lock_guard lock(outlet_->mutex);
        if (outlet_->ioc) asio::post(*outlet_->ioc, std::forward<F>(f));
    }

    void Leave(const std::shared_ptr<Peer>& peer);

private:
    void Accept();
    void Shutdown();

    docdb::Store& store_;
    StoreHostPolicy& policy_;
    Options options_;
    // Before the I/O context: connections left in its handlers hold strands of the pool.
    asio::thread_pool pool_{kRequestWorkers};
    asio::io_context ioc_;
    std::shared_ptr<Outlet> outlet_ = std::make_shared<Outlet>();
    tcp::acceptor acceptor_{ioc_};
    asio::steady_timer acceptRetry_{ioc_};
    std::unordered_set<std::shared_ptr<Peer>> peers_;  // the I/O thread's
    AddressShares shares_;                             // the I/O thread's
    AttemptBudget budget_;
    std::mutex parkedMutex_;
    std::multimap<std::string, std::shared_ptr<Sink>> parked_;
    std::uint16_t port_ = 0;
    bool shuttingDown_ = false;
    std::jthread thread_;  // last: joined before the members it uses go
};

// One connection. Its socket and send queue belong to the I/O thread; its requests run in
// order on a strand of the pool, which alone touches the caller; the listeners are shared
// between that strand, the store's threads (failures) and the end of the connection.
class StoreHost::Impl::Peer : public std::enable_shared_from_this<Peer> {
public:
    Peer(Impl& host, tcp::socket socket, std::string address, asio::io_context& ioc)
        : host_(host),
          ws_(std::move(socket)),
          strand_(asio::make_strand(host.pool())),
          helloTimer_(ioc) {
        caller_.address = std::move(address);
        address_ = caller_.address;
    }

    const std::string& address() const { return address_; }

    void Start() {
        websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
        timeouts.handshake_timeout = host_.options().helloTimeout;
        ws_.set_option(timeouts);
        ws_.read_message_max(host_.options().maxFrameBytes);
        helloTimer_.expires_after(host_.options().helloTimeout);
        helloTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || self->helloDone_) return;
            engine::DebugLog::Warning("store host: " + self->address_ + " said no hello in time");
            self->Drop();
        });
        ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->Drop();
            self->ReadNext();
        });
    }

    // Queues a frame for sending (I/O thread).
    void Send(std::string text) {
        if (closed_ || closing_) return;
        if (queuedBytes_ + text.size() > kMaxQueuedBytes) {
            engine::DebugLog::Warning("store host: dropped " + address_ + ", which fell behind reading");
            return Drop();
        }
        queuedBytes_ += text.size();
        outbox_.push_back(std::make_shared<const std::string>(std::move(text)));
        if (!writing_) WriteNext();
    }

    // Sends what is queued, then closes (I/O thread).
    void SendAndClose(std::string text, websocket::close_code code) {
        Send(std::move(text));
        if (closed_ || closing_) return;
        closing_ = true;
        closeCode_ = code;
        if (!writing_) WriteNext();
    }

    void Drop() {
        if (closed_) return;
        closed_ = true;
        ended_ = true;
        outbox_.clear();
        helloTimer_.cancel();
        HangUp();
        // Listeners go on the strand, after any registration still running there.
        asio::post(strand_, [self = shared_from_this()] { self->RemoveListeners(); });
        host_.Leave(shared_from_this());
    }

    // The host is stopping: a closing handshake, then the socket goes.
    void Shutdown() {
        if (closed_) return;
        closed_ = true;
        ended_ = true;
        outbox_.clear();
        helloTimer_.cancel();
        asio::post(strand_, [self = shared_from_this()] { self->RemoveListeners(); });
        ws_.async_close(websocket::close_code::going_away,
                        [self = shared_from_this()](beast::error_code) { self->HangUp(); });
    }

private:
    void ReadNext() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == websocket::error::message_too_big) {
            engine::DebugLog::Warning("store host: " + address_ + " sent a frame over the size limit");
            buffer_.consume(buffer_.size());
            return SendAndClose(remote::Encode(AnswerTo(0, {docdb::Status::TooLarge, "frame over the size limit"})),
                                websocket::close_code::too_big);
        }
        if (ec) return Drop();
        std::string text = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        if (!ws_.got_text()) {
            return SendAndClose(remote::Encode(AnswerTo(0, {docdb::Status::InvalidArgument, "binary frame"})),
                                websocket::close_code::bad_payload);
        }
        auto frame = remote::Decode(text);
        if (!frame.ok()) {
            return SendAndClose(remote::Encode(AnswerTo(0, frame.outcome())), websocket::close_code::policy_error);
        }
        asio::post(strand_, [self = shared_from_this(), f = std::move(frame.value)]() mutable { self->Serve(f); });
        if (!closed_ && !closing_) ReadNext();
    }

    void WriteNext() {
        if (closed_) {
            writing_ = false;
            return;
        }
        if (outbox_.empty()) {
            writing_ = false;
            if (closing_) {
                closed_ = true;
                helloTimer_.cancel();
                asio::post(strand_, [self = shared_from_this()] { self->RemoveListeners(); });
                ws_.async_close(closeCode_, [self = shared_from_this()](beast::error_code) {
                    self->HangUp();
                    self->host_.Leave(self);
                });
            }
            return;
        }
        writing_ = true;
        ws_.text(true);
        const std::shared_ptr<const std::string> line = outbox_.front();
        ws_.async_write(asio::buffer(*line), [self = shared_from_this(), line](beast::error_code ec, std::size_t) {
            if (self->closed_) return;
            if (ec) return self->Drop();
            self->queuedBytes_ -= line->size();
            self->outbox_.pop_front();
            self->WriteNext();
        });
    }

    void HangUp() {
        ws_.set_option(websocket::stream_base::timeout{websocket::stream_base::none(), websocket::stream_base::none(),
                                                       false});
        beast::get_lowest_layer(ws_).expires_never();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    // --- the strand's ---

    void Reply(remote::Frame frame) {
        host_.ToIo([self = shared_from_this(), text = remote::Encode(frame)]() mutable { self->Send(std::move(text)); });
    }
    void ReplyAndClose(remote::Frame frame) {
        host_.ToIo([self = shared_from_this(), text = remote::Encode(frame)]() mutable {
            self->SendAndClose(std::move(text), websocket::close_code::policy_error);
        });
    }

    void Serve(remote::Frame& f) {
        if (ended_) return;
        using remote::Op;
        switch (f.op) {
            case Op::SignIn: return SignIn(f);
            case Op::Hello: return Hello(f);
            default: break;
        }
        if (!helloDone_) return ReplyAndClose(AnswerTo(f.id, {docdb::Status::PermissionDenied, "say hello first"}));
        switch (f.op) {
            case Op::ActAs: return ActAs(f);
            case Op::Get: return Get(f);
            case Op::Query: return RunQuery(f);
            case Op::Commit: return Commit(f);
            case Op::Command: return Command(f);
            case Op::Listen: return Listen(f);
            case Op::Unlisten: return Unlisten(f.id);
            default:
                return ReplyAndClose(AnswerTo(f.id, {docdb::Status::InvalidArgument, "not a request"}));
        }
    }

    void SignIn(const remote::Frame& f) {
        if (!host_.budget().Take(address_)) {
            engine::DebugLog::Warning("store host: " + address_ + " is over its sign-ins for this minute");
            return ReplyAndClose(AnswerTo(f.id, {docdb::Status::Unavailable, "too many sign-ins; try again later"}));
        }
        auto token = host_.policy().SignIn(f.email, f.password);
        remote::Frame answer = AnswerTo(f.id, token.outcome());
        if (token.ok()) answer.token = std::move(token.value);
        Reply(std::move(answer));
    }

    void Hello(const remote::Frame& f) {
        if (host_.budget().Exhausted(address_)) {
            return ReplyAndClose(AnswerTo(f.id, {docdb::Status::Unavailable, "too many refused hellos; try again later"}));
        }
        const std::optional<std::string> account = host_.policy().VerifyToken(f.token);
        docdb::Outcome refused;
        if (!account) refused = {docdb::Status::PermissionDenied, "the identity token is refused"};
        else if (!f.user.empty()) refused = host_.policy().MayActAs(*account, f.user);
        if (!refused.ok()) {
            host_.budget().Take(address_);
            engine::DebugLog::Warning("store host: refused the hello of " + address_);
            return ReplyAndClose(AnswerTo(f.id, refused));
        }
        caller_.account = *account;
        caller_.userId = f.user;
        helloDone_ = true;
        host_.ToIo([self = shared_from_this()] {
            self->helloDone_ = true;
            self->helloTimer_.cancel();
        });
        remote::Frame answer = AnswerTo(f.id, {});
        answer.account = caller_.account;
        answer.user = caller_.userId;
        Reply(std::move(answer));
    }

    void ActAs(const remote::Frame& f) {
        docdb::Outcome may = f.user.empty() ? docdb::Outcome{docdb::Status::InvalidArgument, "no character named"}
                                            : host_.policy().MayActAs(caller_.account, f.user);
        remote::Frame answer = AnswerTo(f.id, may);
        if (may.ok()) caller_.userId = f.user;
        answer.account = caller_.account;
        answer.user = caller_.userId;
        Reply(std::move(answer));
    }

    void Get(const remote::Frame& f) {
        for (const std::string& path : f.paths) {
            if (auto may = host_.policy().MayRead(caller_, path); !may.ok()) return Reply(AnswerTo(f.id, may));
        }
        auto got = host_.store().GetAll(f.paths);
        remote::Frame answer = AnswerTo(f.id, got.outcome());
        answer.snapshots = std::move(got.value);
        for (docdb::Snapshot& s : answer.snapshots) host_.policy().Redact(caller_, s);
        Reply(std::move(answer));
    }

    void RunQuery(const remote::Frame& f) {
        const docdb::Query& query = *f.query;
        if (auto may = host_.policy().MayQuery(caller_, query); !may.ok()) return Reply(AnswerTo(f.id, may));
        auto got = host_.store().RunQuery(query);
        remote::Frame answer = AnswerTo(f.id, got.outcome());
        answer.snapshots = std::move(got.value);
        for (docdb::Snapshot& s : answer.snapshots) host_.policy().Redact(caller_, s);
        Reply(std::move(answer));
    }

    void Commit(const remote::Frame& f) {
        // All or nothing: one write the rules refuse refuses the whole commit.
        for (const docdb::Write& w : f.writes) {
            if (auto may = host_.policy().MayWrite(caller_, w); !may.ok()) return Reply(AnswerTo(f.id, may));
        }
        Reply(AnswerTo(f.id, host_.store().Commit(f.writes)));
    }

    void Command(const remote::Frame& f) {
        remote::Frame answer = AnswerTo(f.id, {});
        answer.answer = host_.policy().RunCommand(caller_, f.command);
        answer.commandAnswer = true;
        Reply(std::move(answer));
    }

    void Listen(const remote::Frame& f) {
        const std::string& path = f.paths.at(0);
        if (auto may = host_.policy().MayRead(caller_, path); !may.ok()) return Reply(AnswerTo(f.id, may));
        {
            std::lock_guard lock(listenersMutex_);
            if (listeners_.size() >= host_.options().maxListenersPerConnection)
                return Reply(AnswerTo(f.id, {docdb::Status::Unavailable, "too many listeners on one connection"}));
            if (listeners_.count(f.id))
                return Reply(AnswerTo(f.id, {docdb::Status::InvalidArgument, "listener number already in use"}));
        }
        // The answer goes before the first snapshot: both reach the I/O thread in the order posted.
        Reply(AnswerTo(f.id, {}));
        const std::string key = SinkKey(caller_, path);
        std::shared_ptr<Sink> sink = f.after ? host_.TakeParked(key, *f.after) : nullptr;
        if (sink) {
            host_.Attach(sink, shared_from_this(), f.id, *f.after);
        } else {
            sink = std::make_shared<Sink>();
            sink->key = key;
            sink->caller = caller_;
            sink->peer = weak_from_this();
            sink->listenId = f.id;
            // Weak: the sink holds the store's registration, which holds this callback.
            auto callback = [weak = std::weak_ptr<Sink>(sink), host = &host_,
                             outlet = host_.outlet()](const docdb::Result<docdb::Snapshot>& s) {
                std::lock_guard lock(outlet->mutex);
                auto sink = weak.lock();
                if (outlet->ioc && sink) host->Offer(sink, s);
            };
            // A listener that has seen nothing gets the current state first.
            sink->handle = !f.after ? host_.store().Listen(path, std::move(callback), docdb::Delivery::StoreThread)
                                    : host_.store().ListenAfter(path, *f.after, std::move(callback),
                                                                docdb::Delivery::StoreThread);
        }
        {
            std::lock_guard lock(listenersMutex_);
            if (!ended_) {
                listeners_.emplace(f.id, std::move(sink));
                return;
            }
        }
        // The connection ended while this ran, after its answer and maybe a snapshot went out:
        // the caller may come back for what follows, as for any listener the end found.
        host_.Park(sink);
    }

public:
    void Unlisten(std::int64_t listenId) {
        std::shared_ptr<Sink> sink;
        {
            std::lock_guard lock(listenersMutex_);
            auto it = listeners_.find(listenId);
            if (it == listeners_.end()) return;
            sink = std::move(it->second);
            listeners_.erase(it);
        }
        sink->handle.Remove();
    }

    // Sends a frame from a store thread (the outlet's lock held).
    void SendFromStore(asio::io_context& ioc, std::string text) {
        asio::post(ioc, [self = shared_from_this(), text = std::move(text)]() mutable { self->Send(std::move(text)); });
    }
    bool ended() const { return ended_; }
    asio::strand<asio::thread_pool::executor_type>& strand() { return strand_; }

private:
    void RemoveListeners() {
        std::map<std::int64_t, std::shared_ptr<Sink>> all;
        {
            std::lock_guard lock(listenersMutex_);
            all.swap(listeners_);
        }
        for (auto& [_, sink] : all) host_.Park(sink);
    }

    Impl& host_;
    websocket::stream<beast::tcp_stream> ws_;
    asio::strand<asio::thread_pool::executor_type> strand_;
    asio::steady_timer helloTimer_;
    std::string address_;  // AddressShares::KeyOf the peer's
    beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> outbox_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool closing_ = false;  // sending what is queued, then closing
    bool closed_ = false;
    websocket::close_code closeCode_ = websocket::close_code::normal;
    // Read by the strand and the store's threads once the I/O thread has set it.
    std::atomic<bool> ended_{false};

    StoreCaller caller_;  // the strand's
    std::atomic<bool> helloDone_{false};
    std::mutex listenersMutex_;
    std::map<std::int64_t, std::shared_ptr<Sink>> listeners_;
};

static remote::Frame SnapshotEvent(std::int64_t listenId, const docdb::Snapshot& s) {
    remote::Frame event;
    event.op = remote::Op::Snapshot;
    event.id = listenId;
    event.snapshots.push_back(s);
    return event;
}

void StoreHost::Impl::Offer(const std::shared_ptr<Sink>& sink, const docdb::Result<docdb::Snapshot>& s) {
    std::lock_guard lock(sink->mutex);
    auto peer = sink->peer.lock();
    if (peer && peer->ended()) peer.reset();
    if (!s.ok()) {
        sink->failed = true;
        if (!peer) return;
        remote::Frame event;
        event.op = remote::Op::ListenFailed;
        event.id = sink->listenId;
        event.status = s.status;
        event.message = s.message;
        asio::post(peer->strand(), [peer, id = sink->listenId] { peer->Unlisten(id); });
        return peer->SendFromStore(*outlet_->ioc, remote::Encode(event));
    }
    docdb::Snapshot sent = s.value;
    policy_.Redact(sink->caller, sent);
    sink->history.push_back(std::move(sent));
    if (sink->history.size() > kListenerHistory) sink->history.pop_front();
    if (peer) peer->SendFromStore(*outlet_->ioc, remote::Encode(SnapshotEvent(sink->listenId, sink->history.back())));
}

void StoreHost::Impl::Park(const std::shared_ptr<Sink>& sink) {
    bool failed = false;
    {
        std::lock_guard lock(sink->mutex);
        sink->peer.reset();
        sink->parkedUntil = std::chrono::steady_clock::now() + options_.resumeGrace;
        failed = sink->failed;
    }
    RemoveParked(false);
    if (failed || options_.resumeGrace.count() <= 0) return sink->handle.Remove();
    {
        std::lock_guard lock(parkedMutex_);
        if (parked_.size() < kMaxParked) {
            parked_.emplace(sink->key, sink);
            return;
        }
    }
    sink->handle.Remove();
}

std::shared_ptr<StoreHost::Impl::Sink> StoreHost::Impl::TakeParked(const std::string& key, std::int64_t after) {
    RemoveParked(false);
    std::lock_guard lock(parkedMutex_);
    for (auto [it, end] = parked_.equal_range(key); it != end; ++it) {
        std::shared_ptr<Sink> sink = it->second;
        std::lock_guard sinkLock(sink->mutex);
        if (sink->failed || sink->history.empty() || sink->history.front().version > after) continue;
        parked_.erase(it);
        return sink;
    }
    return nullptr;
}

void StoreHost::Impl::Attach(const std::shared_ptr<Sink>& sink, const std::shared_ptr<Peer>& peer,
                             std::int64_t listenId, std::int64_t after) {
    std::lock_guard outletLock(outlet_->mutex);
    std::lock_guard lock(sink->mutex);
    sink->peer = peer;
    sink->listenId = listenId;
    if (!outlet_->ioc) return;
    for (const docdb::Snapshot& s : sink->history) {
        if (s.version > after) peer->SendFromStore(*outlet_->ioc, remote::Encode(SnapshotEvent(listenId, s)));
    }
}

void StoreHost::Impl::RemoveParked(bool all) {
    std::vector<std::shared_ptr<Sink>> gone;
    {
        std::lock_guard lock(parkedMutex_);
        const auto now = std::chrono::steady_clock::now();
        for (auto it = parked_.begin(); it != parked_.end();) {
            if (all || it->second->parkedUntil <= now) {
                gone.push_back(std::move(it->second));
                it = parked_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& sink : gone) sink->handle.Remove();
}

void StoreHost::Impl::Accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (shuttingDown_) return;
        if (ec) {
            acceptRetry_.expires_after(std::chrono::milliseconds(100));
            acceptRetry_.async_wait([this](beast::error_code waitError) {
                if (!waitError && !shuttingDown_) Accept();
            });
            return;
        }
        beast::error_code ignored;
        const tcp::endpoint remote = socket.remote_endpoint(ignored);
        const std::string address = AddressShares::KeyOf(remote.address().to_string());
        if (peers_.size() >= options_.maxConnections) {
            socket.close(ignored);
        } else if (AddressShares::Take taken = shares_.TryTake(address); taken != AddressShares::Take::Taken) {
            if (taken == AddressShares::Take::FirstRefusal) {
                engine::DebugLog::Warning("store host: " + address + " holds its share of " +
                                          std::to_string(shares_.share()) + " connections; more are turned away");
            }
            socket.close(ignored);
        } else {
            // Answers are small frames that wait on nothing: Nagle's delay would add tens of
            // milliseconds to each round trip.
            socket.set_option(tcp::no_delay(true), ignored);
            auto peer = std::make_shared<Peer>(*this, std::move(socket), address, ioc_);
            peers_.insert(peer);
            peer->Start();
        }
        Accept();
    });
}

void StoreHost::Impl::Leave(const std::shared_ptr<Peer>& peer) {
    if (peers_.erase(peer) && !shuttingDown_) shares_.Give(peer->address());
}

void StoreHost::Impl::Shutdown() {
    shuttingDown_ = true;
    beast::error_code ignored;
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    const std::vector<std::shared_ptr<Peer>> all(peers_.begin(), peers_.end());
    for (const auto& peer : all) peer->Shutdown();
    peers_.clear();
    shares_.Clear();
}

void StoreHost::Impl::Stop() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    // Requests still running finish (their answers go nowhere); then no store thread can
    // reach the I/O context any more.
    pool_.join();
    {
        std::lock_guard lock(outlet_->mutex);
        outlet_->ioc = nullptr;
    }
    RemoveParked(true);
}

StoreHost::StoreHost(docdb::Store& store, StoreHostPolicy& policy) : store_(store), policy_(policy) {}

StoreHost::~StoreHost() { Stop(); }

HostResult StoreHost::Start() { return Start(Options{}); }

HostResult StoreHost::Start(Options options) {
    if (impl_) return {HostStatus::AlreadyRunning, "store host already running on port " + std::to_string(Port())};
    auto impl = std::make_unique<Impl>(store_, policy_, options);
    if (HostResult bound = impl->Bind(); !bound) {
        engine::DebugLog::Error(bound.message);
        return bound;
    }
    bindAddress_ = options.bindAddress;
    impl->Launch();
    impl_ = std::move(impl);
    engine::DebugLog::Info("store host listening on " + bindAddress_ + ":" + std::to_string(Port()));
    return {};
}

void StoreHost::Stop() {
    if (!impl_) return;
    impl_->Stop();
    impl_.reset();
}

std::uint16_t StoreHost::Port() const { return impl_ ? impl_->Port() : 0; }

std::string StoreHost::Url() const { return "ws://" + bindAddress_ + ":" + std::to_string(Port()); }

}  // namespace services
