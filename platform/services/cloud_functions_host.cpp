// Boost.Beast behind services::CloudFunctionsHost: an asynchronous HTTP/1.1 server.
#include "services/cloud_functions_host.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <future>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>

#include "engine/debug_log.h"
#include "docdb/store.h"
#include "services/account_document.h"
#include "services/address_shares.h"
#include "services/identity_token.h"
#include "services/offline_pvp_claim.h"

namespace services {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

constexpr std::size_t kMaxRequestBytes = 64 * 1024;
constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
constexpr std::size_t kMaxLingerBytes = 1024 * 1024;
constexpr auto kWriteTimeout = 5s;
constexpr auto kLingerTime = 1s;
constexpr auto kAcceptRetry = 100ms;
constexpr int kWorkers = 4;

nlohmann::json ToJson(const ClaimAnswer& answer) {
    nlohmann::json body = {{"response", answer.response}};
    if (answer.savings) body["savings"] = *answer.savings;
    if (answer.token) body["token"] = *answer.token;
    return body;
}

}  // namespace

std::string FormatServerTime(std::chrono::system_clock::time_point when) {
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(when);
    const auto seconds = std::chrono::floor<std::chrono::seconds>(millis);
    const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>((millis - seconds).count()));
    return text;
}

// One asynchronous accept loop and every connection's reading on one thread, so a client
// that trickles its request in holds a socket and a bounded buffer but never a worker; a
// request is handled on the small worker pool only once it has arrived whole. Everything
// inside runs on the I/O thread, except the handlers on the pool and Start/Stop.
class CloudFunctionsHost::Impl {
public:
    class Session;

    Impl(docdb::Store& store, const SavingsClaim& claim, Options options)
        : store_(store), claim_(claim), options_(std::move(options)), shares_(options_.maxConnectionsPerAddress) {
        if (!options_.clock) options_.clock = [] { return std::chrono::system_clock::now(); };
    }

    HostResult Bind() {
        beast::error_code ec;
        const auto address = asio::ip::make_address(options_.bindAddress, ec);
        if (ec) return {HostStatus::BindFailed, "bad bind address " + options_.bindAddress + ": " + ec.message()};
        const tcp::endpoint endpoint(address, options_.port);
        // Plain SO_REUSEADDR and never SO_REUSEPORT: a taken port must fail the bind rather
        // than let a second host share the port and take half its requests.
        acceptor_.open(endpoint.protocol(), ec);
        if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor_.bind(endpoint, ec);
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            return {HostStatus::BindFailed, "cloud functions host could not listen on " + options_.bindAddress + ":" +
                                                std::to_string(options_.port) + ": " + ec.message()};
        }
        port_ = acceptor_.local_endpoint().port();
        return {};
    }

    void Launch() {
        Accept();
        thread_ = std::jthread([this] {
            try {
                ioc_.run();
            } catch (const std::exception& e) {
                engine::DebugLog::Error(std::string("cloud functions host thread stopped: ") + e.what());
            }
        });
    }

    void Stop() {
        if (!thread_.joinable()) return;
        std::promise<void> closed;
        asio::post(ioc_, [this, &closed] {
            Shutdown();
            closed.set_value();
        });
        closed.get_future().wait_for(5s);  // the loop may have ended on its own
        // Handlers in flight finish (their answers go nowhere); then the loop is ended.
        pool_.join();
        ioc_.stop();
        thread_.join();
    }

    std::uint16_t Port() const { return port_; }
    const Options& options() const { return options_; }
    asio::thread_pool& pool() { return pool_; }

    void Leave(Session* session, const std::string& address) {
        if (sessions_.erase(session)) shares_.Give(address);
    }
    http::response<http::string_body> Handle(const http::request<http::string_body>& req);

private:
    void Accept();
    void Shutdown();

    nlohmann::json HandleClaim(const http::request<http::string_body>& req, unsigned& status);

    // 200 when the request's identity names the account that owns `userId`; 401 without a
    // valid identity, 403 for another account's character, 500 when the store fails.
    int OwnerCheck(const http::request<http::string_body>& req, const std::string& userId) {
        const auto field = req.find(http::field::authorization);
        const std::string header = field == req.end() ? std::string() : std::string(field->value());
        constexpr std::string_view kBearer = "Bearer ";
        if (header.compare(0, kBearer.size(), kBearer) != 0) return 401;
        auto account = VerifyIdentityToken(options_.identitySecret, std::string_view(header).substr(kBearer.size()),
                                           options_.clock());
        if (!account) return 401;
        if (account->find('/') != std::string::npos) return 403;
        auto got = store_.Get(std::string(kAccountsCollection) + "/" + *account);
        if (!got.ok()) {
            if (got.status == docdb::Status::InvalidArgument) return 403;
            // The account stays out of the line: the user id names the claim well enough.
            engine::DebugLog::Error("offline PvP claim for " + userId +
                                    " failed: its account could not be read: " + StoreFailureText(got.outcome()));
            return 500;
        }
        if (!got.value.exists()) return 403;
        const docdb::Value& ids = docdb::FieldOrNull(*got.value.data, kAccountUserIdsField);
        if (const docdb::List* list = ids.if_list())
            for (const docdb::Value& id : *list)
                if (id.if_text() && *id.if_text() == userId) return 200;
        return 403;
    }

    docdb::Store& store_;
    const SavingsClaim& claim_;
    Options options_;
    asio::io_context ioc_;
    asio::thread_pool pool_{kWorkers};
    tcp::acceptor acceptor_{ioc_};
    asio::steady_timer acceptRetry_{ioc_};
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions_;
    AddressShares shares_;  // the sessions of each remote address
    bool shuttingDown_ = false;
    bool acceptFailing_ = false;
    std::uint16_t port_ = 0;
    std::jthread thread_;  // last: joined before the members it uses go
};

// One connection, one request: read under one deadline for the headers and body together,
// handle on the pool, answer, then close after a short drain so the peer reads the answer
// even when its body was refused half-way.
class CloudFunctionsHost::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    Session(Impl& host, tcp::socket socket, std::string address)
        : host_(host), stream_(std::move(socket)), deadline_(stream_.get_executor()), address_(std::move(address)) {}

    void Start() {
        parser_.emplace();
        parser_->header_limit(kMaxHeaderBytes);
        parser_->body_limit(kMaxRequestBytes);  // every body, chunked or not
        // A timer of our own rather than the stream's expiry, which would close the socket
        // before the peer could be told why.
        deadline_.expires_after(host_.options().requestDeadline);
        deadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || self->closed_ || self->arrived_) return;
            self->timedOut_ = true;
            beast::error_code ignored;
            self->stream_.socket().cancel(ignored);
        });
        http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnHeader(ec);
        });
    }

    void Close() {
        if (closed_) return;
        closed_ = true;
        beast::error_code ignored;
        deadline_.cancel();
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

private:
    // A client that asks (curl does for larger bodies) is told to go on before it sends its
    // body; one that is refused by its header alone is answered at once.
    void OnHeader(beast::error_code ec) {
        if (ec || closed_ || timedOut_ || parser_->is_done()) return OnRead(ec);
        const auto expect = parser_->get()[http::field::expect];
        if (!beast::iequals(expect, "100-continue")) return ReadBody();
        continue_ = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
        http::async_write(stream_, *continue_, [self = shared_from_this()](beast::error_code writeError, std::size_t) {
            if (writeError) return self->Finish();
            self->ReadBody();
        });
    }

    void ReadBody() {
        if (closed_) return;
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        arrived_ = true;
        deadline_.cancel();
        if (closed_) return;
        if (timedOut_) {
            engine::DebugLog::Warning("cloud functions host: a request did not arrive within its deadline");
            return Answer(Plain(408, "the request did not arrive in time"));
        }
        if (ec == http::error::body_limit) return Answer(Plain(413, "the request body is larger than 64 KB"));
        if (ec == http::error::header_limit) return Answer(Plain(431, "the request header is too large"));
        if (ec == http::error::end_of_stream || ec == http::error::partial_message || ec == asio::error::eof || ec == asio::error::connection_reset ||
            ec == asio::error::operation_aborted) {
            return Finish();
        }
        if (ec) return Answer(Plain(400, "malformed request"));
        // Handlers may block on the store; they run on the pool, never on the I/O thread.
        asio::post(host_.pool(), [self = shared_from_this(), req = parser_->release()] {
            auto res = self->host_.Handle(req);
            asio::post(self->stream_.get_executor(), [self, res = std::move(res)]() mutable {
                self->Answer(std::move(res));
            });
        });
    }

    static http::response<http::string_body> Plain(unsigned status, const std::string& text) {
        http::response<http::string_body> res{static_cast<http::status>(status), 11};
        res.set(http::field::content_type, "text/plain");
        res.body() = text;
        return res;
    }

    void Answer(http::response<http::string_body> res) {
        if (closed_) return;
        res.keep_alive(false);
        res.prepare_payload();
        response_ = std::make_shared<http::response<http::string_body>>(std::move(res));
        stream_.expires_after(kWriteTimeout);
        http::async_write(stream_, *response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->Finish();
            self->Linger();
        });
    }

    // The answer is out: stop sending, and read (and drop) what the peer still sends for a
    // bounded time, since closing with unread bytes would reset the connection and could
    // take the answer with it.
    void Linger() {
        if (closed_) return;
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(kLingerTime);
        DrainNext();
    }

    void DrainNext() {
        stream_.async_read_some(asio::buffer(drain_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > kMaxLingerBytes) return self->Finish();
            self->DrainNext();
        });
    }

    void Finish() {
        Close();
        host_.Leave(this, address_);
    }

    Impl& host_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<http::response<http::string_body>> response_;
    std::shared_ptr<http::response<http::empty_body>> continue_;
    std::array<char, 4096> drain_{};
    asio::steady_timer deadline_;
    const std::string address_;  // AddressShares::KeyOf the peer's
    std::size_t drained_ = 0;
    bool arrived_ = false;
    bool timedOut_ = false;
    bool closed_ = false;
};

void CloudFunctionsHost::Impl::Accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (shuttingDown_) return;
        if (ec) {
            // Out of descriptors (or another passing failure): say so once, and try again
            // shortly, so the host serves again as soon as descriptors free up.
            if (!acceptFailing_) engine::DebugLog::Error("cloud functions host cannot accept: " + ec.message());
            acceptFailing_ = true;
            acceptRetry_.expires_after(kAcceptRetry);
            acceptRetry_.async_wait([this](beast::error_code waitError) {
                if (!waitError && !shuttingDown_) Accept();
            });
            return;
        }
        if (acceptFailing_) engine::DebugLog::Info("cloud functions host accepts connections again");
        acceptFailing_ = false;
        beast::error_code ignored;
        const tcp::endpoint remote = socket.remote_endpoint(ignored);
        const std::string address = AddressShares::KeyOf(remote.address().to_string());
        const AddressShares::Take share = sessions_.size() >= options_.maxConnections
                                              ? AddressShares::Take::Refused
                                              : shares_.TryTake(address);
        if (share == AddressShares::Take::FirstRefusal) {
            engine::DebugLog::Warning("cloud functions host: " + address + " holds its share of " +
                                      std::to_string(shares_.share()) + " connections; more from it are closed");
        }
        if (share != AddressShares::Take::Taken) {
            socket.close(ignored);
        } else {
            socket.set_option(tcp::no_delay(true), ignored);
            auto session = std::make_shared<Session>(*this, std::move(socket), address);
            sessions_.emplace(session.get(), session);
            session->Start();
        }
        Accept();
    });
}

void CloudFunctionsHost::Impl::Shutdown() {
    shuttingDown_ = true;
    beast::error_code ignored;
    acceptor_.close(ignored);
    acceptRetry_.cancel();
    auto sessions = std::move(sessions_);
    sessions_.clear();
    shares_.Clear();
    for (auto& [raw, weak] : sessions) {
        if (auto session = weak.lock()) session->Close();
    }
}

http::response<http::string_body> CloudFunctionsHost::Impl::Handle(const http::request<http::string_body>& req) {
    const std::string_view target(req.target().data(), req.target().size());
    const std::string_view path = target.substr(0, target.find('?'));
    unsigned status = 404;
    std::optional<nlohmann::json> body;
    try {
        if (path == "/server-time" && req.method() == http::verb::get) {
            status = 200;
            body = nlohmann::json{{"serverTime", FormatServerTime(options_.clock())}};
        } else if (path == "/claimPvpOfflineSavings" && req.method() == http::verb::post) {
            body = HandleClaim(req, status);
        }
    } catch (const std::exception& e) {
        engine::DebugLog::Error("cloud functions host: a handler threw on " + std::string(path) + ": " + e.what());
        status = 500;
        body = nlohmann::json{{"response", kClaimFailed}};
    }
    http::response<http::string_body> res{static_cast<http::status>(status), 11};
    if (body) {
        res.set(http::field::content_type, "application/json");
        res.body() = body->dump();
    }
    return res;
}

nlohmann::json CloudFunctionsHost::Impl::HandleClaim(const http::request<http::string_body>& req, unsigned& status) {
    const auto body = nlohmann::json::parse(req.body(), nullptr, false);
    const auto userId = body.is_object() ? body.find("userId") : body.end();
    if (body.is_discarded() || !body.is_object() || userId == body.end() || !userId->is_string()) {
        status = 400;
        return {{"response", kClaimBadRequest}};
    }
    if (!options_.identitySecret.empty()) {
        const int owner = OwnerCheck(req, userId->get<std::string>());
        if (owner != 200) {
            status = static_cast<unsigned>(owner);
            return {{"response", owner == 401 ? kClaimSignInRequired : owner == 403 ? kClaimNotYours : kClaimFailed}};
        }
    }
    if (!IsAcceptableUserId(userId->get<std::string>())) {
        status = 400;
        return {{"response", kClaimBadRequest}};
    }
    const ClaimAnswer answer = claim_.Claim(store_, userId->get<std::string>(), options_.clock());
    status = static_cast<unsigned>(answer.httpStatus);
    return ToJson(answer);
}

CloudFunctionsHost::CloudFunctionsHost(docdb::Store& store, const SavingsClaim& claim) : store_(store), claim_(claim) {}

CloudFunctionsHost::~CloudFunctionsHost() { Stop(); }

HostResult CloudFunctionsHost::Start() { return Start(Options{}); }

HostResult CloudFunctionsHost::Start(Options options) {
    if (impl_) return {HostStatus::AlreadyRunning, "cloud functions host already running on port " + std::to_string(port_)};
    const std::string host = options.bindAddress;
    auto impl = std::make_unique<Impl>(store_, claim_, std::move(options));
    if (HostResult bound = impl->Bind(); !bound) {
        engine::DebugLog::Error(bound.message);
        return bound;
    }
    impl->Launch();
    host_ = host;
    port_ = impl->Port();
    impl_ = std::move(impl);
    engine::DebugLog::Info("cloud functions host listening on " + BaseUrl());
    return {};
}

void CloudFunctionsHost::Stop() {
    if (!impl_) return;
    impl_->Stop();
    impl_.reset();
}

bool CloudFunctionsHost::Running() const { return impl_ != nullptr; }

const std::string& CloudFunctionsHost::Host() const { return host_; }

std::uint16_t CloudFunctionsHost::Port() const { return impl_ ? port_ : 0; }

std::string CloudFunctionsHost::BaseUrl() const {
    const std::string host = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
    return "http://" + host + ":" + std::to_string(Port());
}

}  // namespace services
