// HTTP(S) requests on libcurl's multi interface, driven by the frame loop.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

enum class HttpStatus {
    Ok,              // a final answer with a 2xx status
    HttpError,       // a final answer with any other status; body and headers are kept
    Timeout,         // the connect or the whole-transfer time limit ran out
    ConnectFailed,   // refused, unreachable or reset before an answer
    ResolveFailed,   // the host name did not resolve
    TooLarge,        // the answer body passed the client's limit
    InvalidRequest,  // the request itself was malformed; nothing was sent
    Failed,          // any other transport failure (TLS, protocol, ...)
};

const char* ToString(HttpStatus status);

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;  // http:// or https:// only
    std::vector<HttpHeader> headers;
    std::string body;
    // Zero takes the client's default; every request ends within its total limit.
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds timeout{0};
};

struct HttpResponse {
    HttpStatus status = HttpStatus::Failed;
    std::string message;
    long statusCode = 0;  // 0 when no answer arrived
    std::string body;
    std::vector<HttpHeader> headers;  // of the final answer, after redirects

    explicit operator bool() const { return status == HttpStatus::Ok; }
    // Case-insensitive; the first header of that name.
    std::optional<std::string> Header(std::string_view name) const;
};

// Main thread only. Requests run without blocking: Poll (registered as a frame-loop poller
// unless told otherwise) advances every transfer, and each completion is posted to
// engine::MainThread, so a callback never runs inside Send and always on the main thread.
// Destroying the client cancels what is in flight; no callback runs after that.
class HttpClient {
public:
    using RequestId = std::uint64_t;
    using Callback = std::function<void(HttpResponse)>;

    struct Options {
        std::chrono::milliseconds defaultConnectTimeout{10'000};
        std::chrono::milliseconds defaultTimeout{30'000};
        std::size_t maxActive = 32;  // transfers beyond this wait in order for a free slot
        std::size_t maxBodyBytes = 16 * 1024 * 1024;
        bool registerPoller = true;  // false: the owner calls Poll itself
    };

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    RequestId Send(HttpRequest request, Callback done);
    RequestId Get(std::string url, Callback done,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds{0});
    // The request's callback will not run. False when the id is unknown or already delivered.
    bool Cancel(RequestId id);

    void Poll();
    // Queued, running or waiting for delivery.
    std::size_t InFlight() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    int poller_ = 0;
};

}  // namespace net
