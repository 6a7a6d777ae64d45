// cpp-httplib behind services::CloudFunctionsHost.
#include "services/cloud_functions_host.h"

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/debug_log.h"
#include "docdb/store.h"
#include "services/identity_token.h"
#include "services/offline_pvp_claim.h"

namespace services {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMaxRequestBytes = 64 * 1024;

void AnswerJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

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

// The httplib server and the thread that runs its accept loop; its handlers run on the
// server's own worker pool.
class CloudFunctionsHost::Impl {
public:
    Impl(docdb::Store& store, Options options) : store_(store), options_(std::move(options)) {
        if (!options_.clock) options_.clock = [] { return std::chrono::system_clock::now(); };
        // httplib's default sets SO_REUSEPORT, which would let a second host share a taken
        // port and take half its requests; a taken port must fail the bind instead.
        server_.set_socket_options([this](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listenSocket_ = sock;
        });
        // Small answers written in two pieces would otherwise wait on the peer's delayed ACK.
        server_.set_tcp_nodelay(true);
        // One request per connection: a kept-alive idle connection would hold Stop for the
        // whole keep-alive time, and loopback connections cost next to nothing.
        server_.set_keep_alive_max_count(1);
        server_.set_payload_max_length(kMaxRequestBytes);
        server_.set_read_timeout(5s);
        server_.set_write_timeout(5s);
        server_.Get("/server-time", [this](const httplib::Request&, httplib::Response& res) {
            AnswerJson(res, 200, {{"serverTime", FormatServerTime(options_.clock())}});
        });
        server_.Post("/claimPvpOfflineSavings", [this](const httplib::Request& req, httplib::Response& res) {
            HandleClaim(req, res);
        });
        server_.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
            engine::DebugLog::Error("cloud functions host: a handler threw on " + req.path);
            AnswerJson(res, 500, {{"response", kClaimFailed}});
        });
    }

    HostResult Bind() {
        const bool bound = options_.port == 0 ? (port_ = server_.bind_to_any_port(options_.bindAddress)) > 0
                                              : server_.bind_to_port(options_.bindAddress, options_.port);
        if (!bound) {
            return {HostStatus::BindFailed, "cloud functions host could not listen on " + options_.bindAddress + ":" +
                                                std::to_string(options_.port)};
        }
        if (options_.port != 0) port_ = options_.port;
        // httplib listens with a backlog of 5, so a burst of connects would see dropped SYNs
        // and a one-second retry; listening again on Linux only raises the backlog.
        if (listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
        return {};
    }

    // Returns once the accept loop runs: httplib's stop only takes effect after that.
    void Launch() {
        thread_ = std::jthread([this] {
            server_.listen_after_bind();
            loopEnded_ = true;
        });
        for (int i = 0; i < 5000 && !server_.is_running() && !loopEnded_; ++i) std::this_thread::sleep_for(1ms);
    }

    void Stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    std::uint16_t Port() const { return static_cast<std::uint16_t>(port_); }

private:
    void HandleClaim(const httplib::Request& req, httplib::Response& res) {
        const auto body = nlohmann::json::parse(req.body, nullptr, false);
        const auto userId = body.is_object() ? body.find("userId") : body.end();
        if (body.is_discarded() || !body.is_object() || userId == body.end() || !userId->is_string()) {
            AnswerJson(res, 400, {{"response", kClaimBadRequest}});
            return;
        }
        if (!options_.identitySecret.empty()) {
            auto owner = OwnerCheck(req, userId->get<std::string>());
            if (owner != 200) {
                AnswerJson(res, owner, {{"response", owner == 401 ? kClaimSignInRequired : owner == 403 ? kClaimNotYours : kClaimFailed}});
                return;
            }
        }
        const ClaimAnswer answer = ClaimOfflinePvpSavings(store_, userId->get<std::string>());
        AnswerJson(res, answer.httpStatus, ToJson(answer));
    }

    // 200 when the request's identity names the account that owns `userId`; 401 without a
    // valid identity, 403 for another account's character, 500 when the store fails.
    int OwnerCheck(const httplib::Request& req, const std::string& userId) {
        const std::string header = req.get_header_value("Authorization");
        constexpr std::string_view kBearer = "Bearer ";
        if (header.compare(0, kBearer.size(), kBearer) != 0) return 401;
        auto account = VerifyIdentityToken(options_.identitySecret, std::string_view(header).substr(kBearer.size()),
                                           options_.clock());
        if (!account) return 401;
        if (account->find('/') != std::string::npos) return 403;
        auto got = store_.Get("accounts/" + *account);
        if (!got.ok()) return got.status == docdb::Status::InvalidArgument ? 403 : 500;
        if (!got.value.exists()) return 403;
        const docdb::Value& ids = docdb::FieldOrNull(*got.value.data, "user_ids");
        if (const docdb::List* list = ids.if_list())
            for (const docdb::Value& id : *list)
                if (id.if_text() && *id.if_text() == userId) return 200;
        return 403;
    }

    docdb::Store& store_;
    Options options_;
    httplib::Server server_;
    int port_ = 0;
    int listenSocket_ = -1;
    std::atomic<bool> loopEnded_{false};
    std::jthread thread_;  // last: joined before the server it runs goes
};

CloudFunctionsHost::CloudFunctionsHost(docdb::Store& store) : store_(store) {}

CloudFunctionsHost::~CloudFunctionsHost() { Stop(); }

HostResult CloudFunctionsHost::Start() { return Start(Options{}); }

HostResult CloudFunctionsHost::Start(Options options) {
    if (impl_) return {HostStatus::AlreadyRunning, "cloud functions host already running on port " + std::to_string(port_)};
    const std::string host = options.bindAddress;
    auto impl = std::make_unique<Impl>(store_, std::move(options));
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
