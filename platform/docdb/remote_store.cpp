// Boost.Beast behind docdb::RemoteStore: one connection to the server on its own thread.
#include "docdb/remote_store.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "docdb/remote_protocol.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "engine/worker_pool.h"

namespace docdb {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// An answer to a query may carry many documents; only requests keep to the frame limit.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024 * 1024;

struct Target {
    std::string host, port, path = "/";
};

std::optional<Target> ParseUrl(const std::string& url) {
    if (!url.starts_with("ws://")) return std::nullopt;
    std::string rest = url.substr(5);
    Target t;
    if (const auto slash = rest.find('/'); slash != std::string::npos) {
        t.path = rest.substr(slash);
        rest.resize(slash);
    }
    const auto colon = rest.rfind(':');
    // Refuses a missing colon, an empty host (":8080") and an empty port ("localhost:"). Whether
    // the port means anything is left to the resolver.
    if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) return std::nullopt;
    t.host = rest.substr(0, colon);
    t.port = rest.substr(colon + 1);
    return t;
}

Outcome Lost() { return {Status::Unavailable, "the connection to the server was lost"}; }

// One request waiting for its answer: a caller blocked on it, or a handler on the connection thread.
struct Pending {
    // Guards done and result, which the blocked caller and the connection thread share. The id
    // belongs to the connection thread, and onAnswer is set before the request is entered in
    // inflight_, so neither needs the lock.
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    Result<remote::Frame> result;
    std::function<void(const Result<remote::Frame>&)> onAnswer;  // runs on the connection thread
    std::int64_t id = 0;

    // With a handler set, the result goes straight to it and no caller is woken. Otherwise the
    // first result wins: it is stored and done is set under the lock, so a waiter that sees done
    // also sees the whole result, and a later call changes nothing.
    void Complete(Result<remote::Frame> r) {
        if (onAnswer) {
            onAnswer(r);
            return;
        }
        std::lock_guard lock(mutex);
        if (done) return;
        result = std::move(r);
        done = true;
        cv.notify_all();
    }
};

// One listener of this store. The connection thread alone touches the versions and numbers.
struct Entry {
    std::string path;
    SnapshotCallback callback;
    Delivery delivery = Delivery::MainThread;
    // Atomic because Remove clears it from the caller's thread while the connection thread and the
    // main thread read it before calling back.
    std::atomic<bool> active{true};  // cleared by Remove
    std::atomic<bool> ended{false};  // a failure ended it
    // The version last handed on, with 0 for a missing document. It means something only while
    // delivered is true, since 0 alone cannot tell "missing" from "nothing yet".
    std::int64_t lastVersion = 0;
    bool delivered = false;  // something was delivered (or, resumed, seen before)
    // The number of this listener's registration on the current connection; 0 while it has none.
    std::int64_t serverId = 0;
};

// Everything below the io_context runs on the connection thread; Request, Listen, Remove and
// Shutdown are called from outside and reach it only through asio::post and the pending
// request's own lock.
class Session : public std::enable_shared_from_this<Session> {
public:
    // One connection's stream and read buffer: a read of an earlier connection may still be
    // finishing into its own buffer while the next connection reads.
    struct Ws {
        explicit Ws(asio::io_context& ioc) : stream(ioc) {}
        websocket::stream<beast::tcp_stream> stream;
        beast::flat_buffer buffer;
    };

    explicit Session(RemoteOptions options) : options_(std::move(options)), delay_(options_.reconnectDelay) {}

    // Starts the thread and waits for the first hello's answer.
    Outcome Start() {
        // The address is checked before the thread starts, so a bad one leaves nothing running and
        // Shutdown returns at once.
        auto target = ParseUrl(options_.url);
        if (!target) return {Status::InvalidArgument, "the server's address is no ws://host:port: " + options_.url};
        target_ = *target;
        thread_ = std::jthread([this](std::stop_token) {
            // Keeps run() from returning when no operation is pending, for example after a failed
            // first connection that schedules no retry. Because of it only ioc_.stop() ends the
            // thread normally.
            auto guard = asio::make_work_guard(ioc_);
            try {
                // An exception leaving the thread function would terminate the process, so it is
                // caught and logged here.
                ioc_.run();
            } catch (const std::exception& e) {
                engine::DebugLog::Error(std::string("remote store thread stopped: ") + e.what());
            }
        });
        // Posted rather than called: the connection state has no lock and may be touched on the
        // connection thread only.
        asio::post(ioc_, [this] { Connect(); });
        std::unique_lock lock(openMutex_);
        // Failure wakes this wait too, since ReportFirst stores either outcome. The one timeout
        // covers resolving, connecting, the upgrade and the hello together.
        if (!openCv_.wait_for(lock, options_.requestTimeout, [&] { return firstHello_.has_value(); }))
            return {Status::Unavailable, "the server did not answer within " +
                                             std::to_string(options_.requestTimeout.count()) + " ms"};
        return *firstHello_;
    }

    void Shutdown() {
        // Not joinable means never started or already joined, which makes a second call harmless.
        // A call from the connection thread itself would join itself, so it must come from another
        // thread.
        if (!thread_.joinable()) return;
        // Set before the post, so new requests are refused from here on and a retry that fires
        // meanwhile does not connect.
        stopping_ = true;
        asio::post(ioc_, [this] {
            // Sent requests are failed by Disconnect and parked ones by the loop below, both
            // before stop(), so that blocked callers wake now instead of sitting out their
            // timeouts.
            Disconnect(Lost(), false);
            for (auto& [p, f] : waiting_) p->Complete(Result<remote::Frame>::Fail({Status::Unavailable, "store closed"}));
            waiting_.clear();
            retry_.cancel();
            ioc_.stop();
        });
        thread_.join();
    }

    // Sends a request and waits for its answer (any thread but the connection's).
    Result<remote::Frame> Request(remote::Frame frame) {
        if (stopping_) return Result<remote::Frame>::Fail({Status::Unavailable, "store closed"});
        // A listener delivered on the store's thread that asks the store would wait on itself.
        if (std::this_thread::get_id() == thread_.get_id())
            return Result<remote::Frame>::Fail(
                {Status::InvalidArgument, "a request from a store-thread listener: ask from another thread"});
        // Shared between the caller and the connection thread: a caller that times out may leave
        // while an answer is still on its way, and that answer must find a living object.
        auto pending = std::make_shared<Pending>();
        asio::post(ioc_, [this, pending, frame = std::move(frame)]() mutable { Submit(pending, std::move(frame)); });
        std::unique_lock lock(pending->mutex);
        // The timeout also runs while the request is parked for a connection. Nothing recalls a
        // frame already sent, so Unavailable from here does not mean that the server did nothing:
        // a commit may still have been applied.
        if (!pending->cv.wait_for(lock, options_.requestTimeout, [&] { return pending->done; })) {
            lock.unlock();
            asio::post(ioc_, [this, pending] { Forget(pending); });
            return Result<remote::Frame>::Fail({Status::Unavailable, "the server did not answer within " +
                                                                         std::to_string(options_.requestTimeout.count()) +
                                                                         " ms"});
        }
        // Moving out is fine because Complete writes nothing more once done is set.
        return std::move(pending->result);
    }

    void AddListener(std::shared_ptr<Entry> entry, std::optional<Outcome> refused) {
        asio::post(ioc_, [this, entry = std::move(entry), refused = std::move(refused)] {
            // An injected refusal goes through End, so it reaches the callback by the listener's
            // own delivery path, just as a refusal from the server would.
            if (refused) return End(entry, *refused);
            // Kept even while there is no connection; OnHello registers whatever is in this list.
            listeners_.push_back(entry);
            if (open_) Register(entry);
        });
    }

    void RemoveListener(const std::shared_ptr<Entry>& entry) {
        asio::post(ioc_, [this, entry] {
            // Leaving the list is what stops the next reconnect from registering it again. Without
            // a server number there is nothing to tell the server.
            std::erase(listeners_, entry);
            if (entry->serverId == 0) return;
            byServerId_.erase(entry->serverId);
            remote::Frame f;
            f.op = remote::Op::Unlisten;
            f.id = entry->serverId;
            // Cleared so that a late answer to the listen request no longer matches the entry and
            // is ignored by its handler.
            entry->serverId = 0;
            if (open_) Write(remote::Encode(f));
        });
    }

    void SetUser(std::string userId) {
        // The hello reads this on the connection thread, so a reconnect acts as the latest
        // accepted character and not the one given at Open.
        asio::post(ioc_, [this, userId = std::move(userId)]() mutable { options_.userId = std::move(userId); });
    }

    void DropForTest() {
        asio::post(ioc_, [this] {
            if (ws_) Disconnect(Lost(), true);
        });
    }

private:
    void Submit(const std::shared_ptr<Pending>& pending, remote::Frame frame) {
        // Catches a request that passed the check in Request just before Shutdown set the flag.
        if (stopping_) return pending->Complete(Result<remote::Frame>::Fail({Status::Unavailable, "store closed"}));
        if (!open_) {
            // Parked without a number until a hello is accepted, then sent in the order of
            // arrival. The caller's timeout keeps running, and Forget takes the request out again
            // if it expires.
            waiting_.emplace_back(pending, std::move(frame));
            return;
        }
        Send(pending, std::move(frame));
    }

    void Send(const std::shared_ptr<Pending>& pending, remote::Frame frame) {
        frame.id = nextId_++;
        pending->id = frame.id;
        std::string text = remote::Encode(frame);
        // Refused here because the server closes the connection over an oversized frame, which
        // would fail every other request in flight as well.
        if (text.size() > remote::kMaxFrameBytes) {
            return pending->Complete(Result<remote::Frame>::Fail(
                {Status::TooLarge, "request of " + std::to_string(text.size()) + " bytes is over the frame limit"}));
        }
        // Entered before the write, so the answer always finds its request.
        inflight_[frame.id] = pending;
        Write(std::move(text));
    }

    void Forget(const std::shared_ptr<Pending>& pending) {
        // An id of 0 means the request was never numbered and can only be in waiting_. Once it is
        // gone from inflight_, a late answer finds no match in OnMessage and is dropped.
        if (pending->id) inflight_.erase(pending->id);
        std::erase_if(waiting_, [&](const auto& w) { return w.first == pending; });
    }

    void Connect() {
        if (stopping_) return;
        // Every handler of this connection captures this number and returns at once when gen_ has
        // moved on, so a stale completion cannot disturb a newer connection.
        const std::uint64_t gen = ++gen_;
        auto ws = std::make_shared<Ws>(ioc_);
        ws_ = ws;
        // Held by its own handler, because destroying a resolver cancels the lookup it is running.
        auto resolver = std::make_shared<tcp::resolver>(ioc_);
        // The deadline starts now, so time spent on the name lookup comes off what is left for the
        // connect.
        beast::get_lowest_layer(ws->stream).expires_after(options_.requestTimeout);
        resolver->async_resolve(target_.host, target_.port,
                                [this, gen, ws, resolver](beast::error_code ec, tcp::resolver::results_type results) {
                                    if (gen != gen_) return;
                                    if (ec) return Failed({Status::Unavailable, "cannot resolve the server: " + ec.message()});
                                    beast::get_lowest_layer(ws->stream).async_connect(
                                        results, [this, gen, ws](beast::error_code ec, const tcp::endpoint&) {
                                            if (gen != gen_) return;
                                            if (ec)
                                                return Failed({Status::Unavailable,
                                                               "cannot reach the server: " + ec.message()});
                                            OnConnected(gen, ws);
                                        });
                                });
    }

    void OnConnected(std::uint64_t gen, const std::shared_ptr<Ws>& conn) {
        auto& ws = conn->stream;
        // From here the websocket stream's own timeouts take over; a TCP deadline left running
        // would cut a healthy connection.
        beast::get_lowest_layer(ws).expires_never();
        // Requests are small frames each awaited: Nagle's delay would add to every round trip.
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = options_.requestTimeout;
        // With keep-alive pings a quiet but living connection stays up, while a peer that has
        // vanished makes the pending read fail after about 30 seconds and so starts a reconnect.
        timeouts.idle_timeout = std::chrono::seconds(30);
        timeouts.keep_alive_pings = true;
        ws.set_option(timeouts);
        // Raises Beast's smaller default so that a large query answer is not cut off before Decode
        // applies the same limit.
        ws.read_message_max(kMaxAnswerBytes);
        ws.text(true);
        ws.async_handshake(target_.host + ":" + target_.port, target_.path, [this, gen, conn](beast::error_code ec) {
            if (gen != gen_) return;
            if (ec) return Failed({Status::Unavailable, "the server refused the upgrade: " + ec.message()});
            // Asked for on every connection, so a reconnect uses the current token. The callback
            // runs on the connection thread and therefore must not wait on a request of this
            // store.
            std::optional<std::string> token = options_.token ? options_.token() : std::nullopt;
            // Reported as Unavailable, not PermissionDenied, so on a later connection parked
            // requests stay parked and the retry asks for a token again.
            if (!token) return Failed({Status::Unavailable, "no identity token: sign in first"});
            remote::Frame hello;
            hello.op = remote::Op::Hello;
            hello.id = helloId_ = nextId_++;
            hello.token = std::move(*token);
            hello.user = options_.userId;
            // Written directly rather than through Submit, which would park it: open_ turns true
            // only when this very frame is answered.
            Write(remote::Encode(hello));
            ReadNext(gen, conn);
        });
    }

    void ReadNext(std::uint64_t gen, const std::shared_ptr<Ws>& conn) {
        conn->stream.async_read(conn->buffer, [this, gen, conn](beast::error_code ec, std::size_t) {
            if (gen != gen_) return;
            if (ec) return Failed(Lost());
            std::string text = beast::buffers_to_string(conn->buffer.data());
            // Emptied before the next read, which would otherwise append its message to this one.
            conn->buffer.consume(conn->buffer.size());
            OnMessage(text);
            // OnMessage may have dropped the connection; the changed gen_ then ends this chain of
            // reads.
            if (gen == gen_) ReadNext(gen, conn);
        });
    }

    void OnMessage(const std::string& text) {
        auto frame = remote::Decode(text, kMaxAnswerBytes);
        if (!frame.ok()) {
            engine::DebugLog::Warning("remote store: the server sent a malformed frame: " + frame.message);
            return Failed(Lost());
        }
        remote::Frame& f = frame.value;
        switch (f.op) {
            case remote::Op::Answer: {
                // The hello is not in inflight_, so its answer is recognised by number. A helloId_
                // of 0 means none is awaited.
                if (f.id == helloId_ && helloId_ != 0) return OnHello(f);
                auto it = inflight_.find(f.id);
                if (it == inflight_.end()) {
                    // An answer to no request: the server's word on why it is closing.
                    if (f.id == 0 && f.status != Status::Ok)
                        engine::DebugLog::Warning("remote store: the server refused a frame: " + f.message);
                    return;
                }
                auto pending = it->second;
                inflight_.erase(it);
                // Ok here says only that an answer arrived. The server's verdict is the status
                // inside the frame, and AnswerOutcome folds the two together.
                return pending->Complete({Status::Ok, {}, std::move(f)});
            }
            case remote::Op::Snapshot: {
                auto it = byServerId_.find(f.id);
                // A snapshot can cross an unlisten on the wire, so an unknown number is normal and
                // simply dropped.
                if (it == byServerId_.end() || f.snapshots.empty()) return;
                return Deliver(it->second, std::move(f.snapshots[0]));
            }
            case remote::Op::ListenFailed: {
                auto it = byServerId_.find(f.id);
                if (it == byServerId_.end()) return;
                // Copied out first, since the erase invalidates the iterator that End would
                // otherwise depend on.
                auto entry = it->second;
                byServerId_.erase(it);
                entry->serverId = 0;
                return End(entry, {f.status, f.message});
            }
            // Only the three operations above may come from a server; a request arriving here
            // breaks the protocol and ends the connection.
            default: return Failed(Lost());
        }
    }

    void OnHello(const remote::Frame& f) {
        helloId_ = 0;
        if (f.status != Status::Ok) {
            Failed({f.status, f.message});
            return;
        }
        open_ = true;
        // The delay is reset only by an accepted hello. A server that accepts connections but
        // refuses the hello keeps facing longer pauses.
        delay_ = options_.reconnectDelay;
        // Releases Start the first time and does nothing on a reconnect.
        ReportFirst({});
        for (const auto& entry : listeners_) Register(entry);
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& [pending, frame] : waiting) Send(pending, std::move(frame));
    }

    // Registers (or, after a reconnect, registers again) after the last version delivered.
    void Register(const std::shared_ptr<Entry>& entry) {
        // A listener removed while its registration was still to come is skipped here.
        if (!entry->active || entry->ended) return;
        remote::Frame f;
        f.op = remote::Op::Listen;
        f.paths.push_back(entry->path);
        // A missing document seen (version 0) is still seen: a parked listener can resume it.
        if (entry->delivered) f.after = std::max<std::int64_t>(entry->lastVersion, 0);
        // The request number doubles as the listener number in snapshot events, so each
        // registration gets a new one.
        f.id = nextId_++;
        entry->serverId = f.id;
        // Entered before the frame is written, so a snapshot is matched whether it comes before or
        // after the answer to the listen.
        byServerId_[f.id] = entry;
        auto pending = std::make_shared<Pending>();
        pending->id = f.id;
        // No caller waits for a registration, so its answer is handled in place. The captured id
        // tells this registration from a later one of the same entry, or from one already removed.
        pending->onAnswer = [this, entry, id = f.id](const Result<remote::Frame>& r) {
            // A lost connection registers it again; only the server's refusal ends it.
            if (!r.ok() || r.value.status == Status::Ok || entry->serverId != id) return;
            byServerId_.erase(id);
            entry->serverId = 0;
            End(entry, {r.value.status, r.value.message});
        };
        inflight_[f.id] = pending;
        Write(remote::Encode(f));
    }

    void Deliver(const std::shared_ptr<Entry>& entry, Snapshot s) {
        if (!entry->active || entry->ended) return;
        // Once only: a resumed registration may offer again what was delivered (a missing
        // document's version 0, or a version the server's store could not filter).
        const bool news = !entry->delivered || s.version > entry->lastVersion ||
                          (s.version == 0 && entry->lastVersion > 0);
        // With version 7 delivered, an offered 7 or 5 is dropped, 8 passes, and 0 passes as a
        // deletion. After that 0 another 0 is dropped, while any positive version passes, so a
        // document created again is seen.
        if (!news) return;
        entry->delivered = true;
        entry->lastVersion = s.version;
        Hand(entry, {Status::Ok, {}, std::move(s)});
    }

    void End(const std::shared_ptr<Entry>& entry, Outcome why) {
        // The failure is handed on once at most. Callers have already taken the entry out of
        // byServerId_; leaving listeners_ keeps a reconnect from reviving it.
        if (entry->ended) return;
        entry->ended = true;
        std::erase(listeners_, entry);
        Hand(entry, Result<Snapshot>::Fail(std::move(why)));
    }

    static void Hand(const std::shared_ptr<Entry>& entry, Result<Snapshot> result) {
        if (!entry->active || !entry->callback) return;
        // Runs inside the read loop, so a slow callback holds up all traffic of the store, and
        // Request refuses calls from it. Remove on another thread may return while such a callback
        // is still running.
        if (entry->delivery == Delivery::StoreThread) {
            entry->callback(result);
            return;
        }
        engine::MainThread::Post([entry, result = std::move(result)] {
            // Checked again because Remove may have come between the post and this call. A Remove
            // on the main thread is thus never followed by a main-thread callback.
            if (entry->active) entry->callback(result);
        });
    }

    void Write(std::string text) {
        // A websocket stream allows one outstanding async_write, so frames queue here and go out
        // one after another in call order.
        outbox_.push_back(std::make_shared<const std::string>(std::move(text)));
        if (!writing_) WriteNext();
    }

    void WriteNext() {
        if (outbox_.empty() || !ws_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        auto conn = ws_;
        const std::uint64_t gen = gen_;
        // The handler holds the text: a lost connection clears the outbox while it is in flight.
        auto text = outbox_.front();
        conn->stream.async_write(asio::buffer(*text), [this, gen, conn, text](beast::error_code ec, std::size_t) {
            // The outbox may by now hold a newer connection's frames, so a stale handler must not
            // pop from it.
            if (gen != gen_) return;
            if (ec) return Failed(Lost());
            // The frame stays at the front until it is written, and only then does the next one
            // start.
            outbox_.pop_front();
            WriteNext();
        });
    }

    // The connection failed or was refused: the first one reports to Open, later ones retry.
    void Failed(Outcome why) {
        // Read before ReportFirst sets the flag. The first failure does not retry, because Start
        // returns it and Open then shuts the session down.
        const bool first = !firstReported_;
        ReportFirst(why);
        Disconnect(why, !first);
    }

    void ReportFirst(Outcome outcome) {
        if (firstReported_) return;
        firstReported_ = true;
        // Only firstHello_ needs the lock, as Start waits on it from another thread; the flag
        // stays on the connection thread.
        std::lock_guard lock(openMutex_);
        firstHello_ = std::move(outcome);
        openCv_.notify_all();
    }

    void Disconnect(const Outcome& why, bool retry) {
        // Comes first, so that the handlers which the close below completes with an error already
        // count as stale.
        ++gen_;
        if (ws_) {
            ws_->stream.set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                                   websocket::stream_base::none(), false});
            beast::error_code ignored;
            // Closes the socket without a closing handshake. Handlers still pending hold the Ws
            // themselves, so resetting ws_ does not free it under them.
            beast::get_lowest_layer(ws_->stream).socket().close(ignored);
            ws_.reset();
        }
        const bool wasOpen = open_;
        open_ = false;
        // The handler of an interrupted write returns early without clearing this; left true, it
        // would keep the next connection from ever writing.
        writing_ = false;
        helloId_ = 0;
        outbox_.clear();
        // Only the registrations end with the connection. The entries stay in listeners_ and are
        // registered again after the next hello.
        byServerId_.clear();
        for (const auto& entry : listeners_) entry->serverId = 0;
        auto inflight = std::move(inflight_);
        inflight_.clear();
        const Outcome failed = why.status == Status::PermissionDenied ? why : Lost();
        // Requests already sent are failed and not repeated, since the server may have carried
        // them out; a second commit could apply an increment twice. Parked requests were never
        // sent and can wait for the next connection.
        for (auto& [_, pending] : inflight) pending->Complete(Result<remote::Frame>::Fail(failed));
        if (!wasOpen && why.status == Status::PermissionDenied) {
            // A refused identity stays refused until the token changes: those waiting hear why.
            for (auto& [pending, frame] : waiting_) pending->Complete(Result<remote::Frame>::Fail(why));
            waiting_.clear();
        }
        if (!retry || stopping_) return;
        if (wasOpen) engine::DebugLog::Warning("remote store: connection lost (" + why.message + "); reconnecting");
        retry_.expires_after(delay_);
        // Doubles up to sixteen times the base: with a reconnectDelay of 500 ms the waits are 500,
        // 1000, 2000, 4000 and 8000 ms, then stay at 8000.
        delay_ = std::min(delay_ * 2, options_.reconnectDelay * 16);
        retry_.async_wait([this](beast::error_code ec) {
            // An error means the wait was cancelled, by Shutdown or by a newer expires_after, so
            // one retry at most goes ahead.
            if (!ec) Connect();
        });
    }

    RemoteOptions options_;
    Target target_;
    asio::io_context ioc_;
    asio::steady_timer retry_{ioc_};
    std::chrono::milliseconds delay_;
    // Atomic because Request reads it on callers' threads.
    std::atomic<bool> stopping_{false};

    // Connection thread.
    std::shared_ptr<Ws> ws_;
    std::uint64_t gen_ = 0;  // handlers of an earlier connection see it moved on and stop
    bool open_ = false;      // hello accepted
    bool writing_ = false;
    bool firstReported_ = false;
    std::int64_t helloId_ = 0;
    // Never reset between connections, so an old number cannot match a new request. Starting at 1
    // leaves 0 free to mean "none" for hellos, listeners and pending requests.
    std::int64_t nextId_ = 1;
    std::deque<std::shared_ptr<const std::string>> outbox_;
    // Frames numbered and handed to the current connection, listen registrations included, by
    // request number.
    std::map<std::int64_t, std::shared_ptr<Pending>> inflight_;
    std::deque<std::pair<std::shared_ptr<Pending>, remote::Frame>> waiting_;  // until hello
    // Outlives connections, whereas byServerId_ holds only what the current one has registered.
    std::vector<std::shared_ptr<Entry>> listeners_;
    std::map<std::int64_t, std::shared_ptr<Entry>> byServerId_;

    std::mutex openMutex_;
    std::condition_variable openCv_;
    std::optional<Outcome> firstHello_;

    std::jthread thread_;  // last: joined before the members it uses go
};

class Control final : public ListenerControl {
public:
    Control(std::shared_ptr<Entry> entry, std::weak_ptr<Session> session)
        : entry_(std::move(entry)), session_(std::move(session)) {}
    void Remove() override {
        // The exchange lets only the first call through. The flag stops callbacks at once, while
        // the unlisten follows later on the connection thread; if the session is already gone, the
        // flag alone is enough.
        if (!entry_->active.exchange(false)) return;
        if (auto session = session_.lock()) session->RemoveListener(entry_);
    }
    bool IsActive() const override { return entry_->active && !entry_->ended; }

private:
    std::shared_ptr<Entry> entry_;
    std::weak_ptr<Session> session_;
};

bool Matches(const FailureRule& rule, unsigned op, const std::vector<std::string>& paths) {
    if (!(rule.ops & op) || rule.count <= 0) return false;
    // An empty prefix matches even a request without paths. RunCommand passes none, so a rule with
    // a prefix never meets a command.
    if (rule.path_prefix.empty()) return true;
    for (const std::string& p : paths)
        if (p.starts_with(rule.path_prefix)) return true;
    return false;
}

// Two layers can fail: r itself when no answer came, or the status that the server put into its
// answer.
Outcome AnswerOutcome(const Result<remote::Frame>& r) {
    if (!r.ok()) return r.outcome();
    return {r.value.status, r.value.message};
}

}  // namespace

class RemoteStore::Impl {
public:
    std::shared_ptr<Session> session;
    std::mutex failuresMutex;
    std::vector<FailureRule> failures;
    // Held by pointer so that the destructor can end the queue before it closes the session.
    std::unique_ptr<engine::WorkerPool::Queue> jobs = std::make_unique<engine::WorkerPool::Queue>();

    // The injected failure this request meets, counted off.
    std::optional<Outcome> Injected(unsigned op, const std::vector<std::string>& paths) {
        std::lock_guard lock(failuresMutex);
        // Rules are tried in the order they were injected and only the first match is used up. A
        // rule with count 2 fails two matching requests and is then removed.
        for (FailureRule& rule : failures) {
            if (!Matches(rule, op, paths)) continue;
            --rule.count;
            // Copied before the erase, which may destroy the rule that the reference points to.
            Outcome o{rule.status, rule.message};
            std::erase_if(failures, [](const FailureRule& r) { return r.count <= 0; });
            return o;
        }
        return std::nullopt;
    }
};

Result<std::unique_ptr<RemoteStore>> RemoteStore::Open(RemoteOptions options) {
    auto impl = std::make_unique<Impl>();
    impl->session = std::make_shared<Session>(std::move(options));
    Outcome started = impl->session->Start();
    if (!started.ok()) {
        // The thread must be joined here: its handlers use the session by raw pointer, and its
        // work guard would keep the loop running under the jthread's own join.
        impl->session->Shutdown();
        return Result<std::unique_ptr<RemoteStore>>::Fail(started);
    }
    return {Status::Ok, {}, std::unique_ptr<RemoteStore>(new RemoteStore(std::move(impl)))};
}

RemoteStore::RemoteStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RemoteStore::~RemoteStore() {
    // Dispatched jobs send requests through the session, so the queue goes before the connection
    // is closed.
    impl_->jobs.reset();
    impl_->session->Shutdown();
}

Outcome RemoteStore::ActAs(const std::string& userId) {
    remote::Frame f;
    f.op = remote::Op::ActAs;
    f.user = userId;
    auto r = impl_->session->Request(std::move(f));
    Outcome o = AnswerOutcome(r);
    // Remembered only after the server agreed; a refused change leaves reconnects acting as the
    // previous character.
    if (o.ok()) impl_->session->SetUser(userId);
    return o;
}

Result<Snapshot> RemoteStore::Get(const std::string& path) {
    // Goes through GetAll, so an injected kOpGet failure is counted once and not twice.
    auto all = GetAll({path});
    if (!all.ok()) return Result<Snapshot>::Fail(all.outcome());
    if (all.value.size() != 1) return Result<Snapshot>::Fail({Status::DataLoss, "the server answered a get without its snapshot"});
    return {Status::Ok, {}, std::move(all.value[0])};
}

Result<std::vector<Snapshot>> RemoteStore::GetAll(const std::vector<std::string>& paths) {
    using R = Result<std::vector<Snapshot>>;
    // Checked ahead of the empty list, so a rule without a prefix also fails a call that would
    // never reach the server.
    if (auto failed = impl_->Injected(kOpGet, paths)) return R::Fail(*failed);
    if (paths.empty()) return {};
    remote::Frame f;
    f.op = remote::Op::Get;
    f.paths = paths;
    auto r = impl_->session->Request(std::move(f));
    if (Outcome o = AnswerOutcome(r); !o.ok()) return R::Fail(o);
    // Each path must get a snapshot, a missing document included (it comes with exists false), so
    // a different count means a broken answer.
    if (r.value.snapshots.size() != paths.size())
        return R::Fail({Status::DataLoss, "the server answered a get with the wrong number of snapshots"});
    return {Status::Ok, {}, std::move(r.value.snapshots)};
}

Result<std::vector<Snapshot>> RemoteStore::RunQuery(const Query& query) {
    using R = Result<std::vector<Snapshot>>;
    // The collection stands in for the path, so a rule's prefix is compared with the collection's
    // name.
    if (auto failed = impl_->Injected(kOpQuery, {query.collection})) return R::Fail(*failed);
    remote::Frame f;
    f.op = remote::Op::Query;
    f.query = query;
    auto r = impl_->session->Request(std::move(f));
    if (Outcome o = AnswerOutcome(r); !o.ok()) return R::Fail(o);
    return {Status::Ok, {}, std::move(r.value.snapshots)};
}

Outcome RemoteStore::Commit(const std::vector<Write>& writes) {
    unsigned ops = 0;
    std::vector<std::string> paths;
    for (const Write& w : writes) {
        ops |= OpOfWrite(w.kind);
        paths.push_back(w.path);
    }
    {
        std::lock_guard lock(impl_->failuresMutex);
        for (FailureRule& rule : impl_->failures) {
            bool hit = false;
            // Each write is tested with its own kind and path. A rule for deletes under "a/"
            // therefore does not hit a batch that sets "a/x" and deletes "b/y". However many
            // writes match, the commit uses up one count.
            for (const Write& w : writes) hit = hit || Matches(rule, OpOfWrite(w.kind), {w.path});
            if (!hit) continue;
            --rule.count;
            Outcome o{rule.status, rule.message};
            std::erase_if(impl_->failures, [](const FailureRule& r) { return r.count <= 0; });
            return o;
        }
    }
    remote::Frame f;
    f.op = remote::Op::Commit;
    f.writes = writes;
    // The batch travels as one frame, so a batch over the frame limit fails as a whole with
    // TooLarge and nothing is sent.
    return AnswerOutcome(impl_->session->Request(std::move(f)));
}

Outcome RemoteStore::RunTransaction(const TransactionBody&, TransactionOptions) {
    // The body is never run: this protocol has no interactive transaction, and commands take its
    // place.
    return {Status::InvalidArgument, "transactions run on the server: post a command"};
}

ListenerHandle RemoteStore::Listen(const std::string& path, SnapshotCallback on_snapshot, Delivery delivery) {
    auto entry = std::make_shared<Entry>();
    entry->path = path;
    entry->callback = std::move(on_snapshot);
    entry->delivery = delivery;
    // Returns without waiting for the server, so a refusal arrives through the callback and not
    // from this call.
    impl_->session->AddListener(entry, impl_->Injected(kOpListen, {path}));
    return ListenerHandle(std::make_shared<Control>(entry, impl_->session));
}

ListenerHandle RemoteStore::ListenAfter(const std::string& path, std::int64_t afterVersion,
                                        SnapshotCallback on_snapshot, Delivery delivery) {
    auto entry = std::make_shared<Entry>();
    entry->path = path;
    entry->callback = std::move(on_snapshot);
    entry->delivery = delivery;
    entry->lastVersion = afterVersion;
    // Marks afterVersion as already seen: Register sends it as the point to resume from and
    // Deliver drops anything that is not news. With afterVersion 0 the callback stays silent until
    // the document exists.
    entry->delivered = true;
    impl_->session->AddListener(entry, impl_->Injected(kOpListen, {path}));
    return ListenerHandle(std::make_shared<Control>(entry, impl_->session));
}

RemoteCommandAnswer RemoteStore::RunCommand(const RemoteCommand& command) {
    RemoteCommandAnswer answer;
    // A command is the remote store's transaction: kOpTransaction failures meet it.
    if (auto failed = impl_->Injected(kOpTransaction, {})) {
        answer.reason = failed->message;
        answer.outcome = *failed;
        return answer;
    }
    remote::Frame f;
    f.op = remote::Op::Command;
    f.command = command;
    auto r = impl_->session->Request(std::move(f));
    // Covers a lost connection and a server refusal alike, copying the message into reason so that
    // a caller reading only that field still learns why.
    if (Outcome o = AnswerOutcome(r); !o.ok()) {
        answer.reason = o.message;
        answer.outcome = o;
        return answer;
    }
    // An Ok status without the command fields would otherwise hand back a default answer as if the
    // command had been decided.
    if (!r.value.commandAnswer) {
        answer.outcome = {Status::DataLoss, "the server answered a command without its answer"};
        answer.reason = answer.outcome.message;
        return answer;
    }
    return std::move(r.value.answer);
}

void RemoteStore::RunCommandAsync(RemoteCommand command, std::function<void(RemoteCommandAnswer)> done) {
    // RunCommand blocks for up to the request timeout, so it runs on the job queue, and only the
    // completion goes to the main thread. The job uses this store by raw pointer.
    Dispatch([this, command = std::move(command), done = std::move(done)]() mutable {
        auto answer = RunCommand(command);
        engine::MainThread::Post([done = std::move(done), answer = std::move(answer)]() mutable {
            KV_MAIN_THREAD_ONLY("a store completion");
            if (done) done(std::move(answer));
        });
    });
}

void RemoteStore::InjectFailure(FailureRule rule) {
    std::lock_guard lock(impl_->failuresMutex);
    // Appended, so a rule injected earlier is met first when several match. The failure arises on
    // this side, before anything is sent.
    impl_->failures.push_back(std::move(rule));
}

void RemoteStore::ClearInjectedFailures() {
    std::lock_guard lock(impl_->failuresMutex);
    impl_->failures.clear();
}

void RemoteStore::DropConnectionForTest() { impl_->session->DropForTest(); }

void RemoteStore::Dispatch(std::function<void()> job) { impl_->jobs->Push(std::move(job)); }

// Blocks the calling thread on a connection of its own, because a session needs the token before
// its hello can succeed. The handlers capture locals by reference, which holds because they run
// only inside run_for below.
Result<std::string> RemoteSignIn(const std::string& url, const std::string& email, const std::string& password,
                                 std::chrono::milliseconds timeout) {
    using R = Result<std::string>;
    const auto target = ParseUrl(url);
    if (!target) return R::Fail({Status::InvalidArgument, "the server's address is no ws://host:port: " + url});
    asio::io_context ioc;
    websocket::stream<beast::tcp_stream> ws(ioc);
    // Starts out as the timeout failure; a step that fails or succeeds replaces it, so this text
    // remains only if nothing finished in time.
    R result = R::Fail({Status::Unavailable, "the server did not answer within " + std::to_string(timeout.count()) + " ms"});
    beast::flat_buffer buffer;
    tcp::resolver resolver(ioc);
    // Encoded up front because async_write does not copy: the text must stay alive until the write
    // completes.
    const std::string request = [&] {
        remote::Frame f;
        f.op = remote::Op::SignIn;
        f.id = 1;
        f.email = email;
        f.password = password;
        return remote::Encode(f);
    }();
    auto fail = [&](const std::string& what, beast::error_code ec) {
        result = R::Fail({Status::Unavailable, what + ": " + ec.message()});
    };
    beast::get_lowest_layer(ws).expires_after(timeout);
    resolver.async_resolve(target->host, target->port, [&](beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return fail("cannot resolve the server", ec);
        beast::get_lowest_layer(ws).async_connect(results, [&](beast::error_code ec, const tcp::endpoint&) {
            if (ec) return fail("cannot reach the server", ec);
            // As in the session, the TCP deadline ends here and the websocket's own timeouts cover
            // the upgrade and the wait for the answer.
            beast::get_lowest_layer(ws).expires_never();
            websocket::stream_base::timeout timeouts{};
            timeouts.handshake_timeout = timeout;
            timeouts.idle_timeout = timeout;
            ws.set_option(timeouts);
            ws.async_handshake(target->host + ":" + target->port, target->path, [&](beast::error_code ec) {
                if (ec) return fail("the server refused the upgrade", ec);
                ws.text(true);
                ws.async_write(asio::buffer(request), [&](beast::error_code ec, std::size_t) {
                    if (ec) return fail("cannot send the sign-in", ec);
                    ws.async_read(buffer, [&](beast::error_code ec, std::size_t) {
                        if (ec) return fail("no answer to the sign-in", ec);
                        auto frame = remote::Decode(beast::buffers_to_string(buffer.data()));
                        if (!frame.ok() || frame.value.op != remote::Op::Answer)
                            result = R::Fail({Status::DataLoss, "the server's sign-in answer is malformed"});
                        else if (frame.value.status != Status::Ok)
                            result = R::Fail({frame.value.status, frame.value.message});
                        else
                            result = {Status::Ok, {}, frame.value.token};
                        // The result is already settled, so how the close goes makes no difference
                        // to it.
                        ws.async_close(websocket::close_code::normal, [](beast::error_code) {});
                    });
                });
            });
        });
    });
    // Bounds all the steps together. The extra second lets a step's own timeout fire first and
    // report which step failed: with a timeout of 5 s the call returns after 6 s at the latest.
    ioc.run_for(timeout + std::chrono::seconds(1));
    return result;
}

}  // namespace docdb
