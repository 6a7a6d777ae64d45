// The libcurl multi-handle behind net::HttpClient.
#include "net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/main_thread.h"
#include "engine/redraw.h"

namespace net {

const char* ToString(HttpStatus status) {
    switch (status) {
        case HttpStatus::Ok: return "Ok";
        case HttpStatus::HttpError: return "HttpError";
        case HttpStatus::Timeout: return "Timeout";
        case HttpStatus::ConnectFailed: return "ConnectFailed";
        case HttpStatus::ResolveFailed: return "ResolveFailed";
        case HttpStatus::TooLarge: return "TooLarge";
        case HttpStatus::InvalidRequest: return "InvalidRequest";
        case HttpStatus::Failed: return "Failed";
    }
    return "Unknown";
}

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep negative char values away from tolower, where they are undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// RFC 9110 token characters: what a method or a header name may hold.
bool IsToken(std::string_view text) {
    static constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || kExtra.find(c) != std::string_view::npos;
    });
}

// A CR, LF or NUL inside a header value or URL would let outside input add headers of its own.
bool HasLineBreakOrNul(std::string_view text) {
    // The explicit length of 3 keeps the NUL in the search set; built from the bare literal, the
    // view would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Returns the first problem found, or nullopt when the request may go to curl. An empty header
// value and a zero timeout both pass, as Configure gives each a meaning of its own.
std::optional<std::string> Validate(const HttpRequest& request) {
    if (!IsToken(request.method)) return "invalid method";
    if (request.url.empty()) return "empty URL";
    if (HasLineBreakOrNul(request.url) ||
        request.url.find_first_of(" \t") != std::string::npos) {
        return "URL holds whitespace or control characters";
    }
    for (const auto& header : request.headers) {
        if (!IsToken(header.name)) return "invalid header name";
        if (HasLineBreakOrNul(header.value)) return "header value holds a line break";
    }
    if (request.connectTimeout.count() < 0 || request.timeout.count() < 0) {
        return "negative timeout";
    }
    return std::nullopt;
}

// Groups curl's codes by what a caller can act on. The write error that OnBody provokes would end
// up as Failed here, so Finish looks at tooLarge before it asks.
HttpStatus StatusOf(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return HttpStatus::Timeout;
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING: return HttpStatus::ConnectFailed;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpStatus::ResolveFailed;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL: return HttpStatus::InvalidRequest;
        default: return HttpStatus::Failed;
    }
}

// curl's global setup is per process, while each client builds its own Impl, hence the shared
// flag.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& header : headers) {
        if (EqualsIgnoreCase(header.name, name)) return header.value;
    }
    return std::nullopt;
}

// Owned through a shared_ptr so that tasks already posted to the main thread can tell,
// through a weak_ptr, that the client is gone. Touched only on the main thread.
struct HttpClient::Impl {
    // curl keeps raw pointers into this object (the error buffer, the request body, the callbacks'
    // user data), so it must stay at one address from Configure until its easy handle is cleaned
    // up. That is why the containers hold it by unique_ptr.
    struct Transfer {
        RequestId id = 0;
        HttpRequest request;
        Callback done;
        HttpResponse response;
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        std::size_t maxBody = 0;
        bool tooLarge = false;
        char error[CURL_ERROR_SIZE] = {};

        // The easy handle goes first because it still refers to the header list, which curl does
        // not copy.
        ~Transfer() {
            if (easy) curl_easy_cleanup(easy);
            if (headerList) curl_slist_free_all(headerList);
        }
    };

    Options options;
    CURLM* multi = nullptr;
    RequestId nextId = 1;
    std::deque<std::unique_ptr<Transfer>> queued;
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> active;
    // Ids whose result has been posted but whose callback has not started. Taking an id out is
    // what cancels a posted result. While a request is pending, its id is in just one of queued,
    // active and this set.
    std::unordered_set<RequestId> awaitingDelivery;

    explicit Impl(Options opts) : options(opts) {
        InitCurlOnce();
        multi = curl_multi_init();
    }

    ~Impl() { Shutdown(); }

    // Handles leave the multi handle before their transfers are destroyed, and the multi handle is
    // cleaned up last. Emptying awaitingDelivery makes results already posted drop out without a
    // callback. A second call finds nothing left to do, which matters because both ~HttpClient and
    // ~Impl come here.
    void Shutdown() {
        for (auto& [id, transfer] : active) curl_multi_remove_handle(multi, transfer->easy);
        active.clear();
        queued.clear();
        awaitingDelivery.clear();
        if (multi) curl_multi_cleanup(multi);
        multi = nullptr;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        // Checked before appending, so the body never grows past maxBody: with a limit of 100 and
        // 90 bytes held, a chunk of 10 fits, while one of 20 is refused whole.
        if (transfer->response.body.size() + bytes > transfer->maxBody) {
            transfer->tooLarge = true;
            return 0;  // curl aborts the transfer with a write error
        }
        transfer->response.body.append(data, bytes);
        return bytes;
    }

    // curl passes one complete header line per call, without a terminating NUL, so the length has
    // to come from size and count. Lines with neither a status nor a colon, such as the blank one
    // that ends the headers, are skipped. Returning anything but the full count would abort the
    // transfer.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        // A status line starts each answer; only the final answer's headers are kept.
        if (line.starts_with("HTTP/")) {
            transfer->response.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            transfer->response.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
        }
        return bytes;
    }

    RequestId Send(HttpRequest request, Callback done) {
        const RequestId id = nextId++;
        if (!multi) return id;
        if (auto problem = Validate(request)) {
            HttpResponse failed;
            failed.status = HttpStatus::InvalidRequest;
            failed.message = *problem;
            // A refused request takes the same route as a finished one, so it has an id, counts in
            // InFlight and can still be cancelled.
            Deliver(id, std::move(done), std::move(failed));
            return id;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->id = id;
        transfer->request = std::move(request);
        transfer->done = std::move(done);
        transfer->maxBody = options.maxBodyBytes;
        queued.push_back(std::move(transfer));
        StartQueued();
        return id;
    }

    void StartQueued() {
        // A maxActive of 0 counts as 1, since otherwise the queue would never drain. A transfer
        // that fails to start is reported and the loop goes on, so it does not hold up those
        // behind it.
        while (!queued.empty() && active.size() < std::max<std::size_t>(1, options.maxActive)) {
            auto transfer = std::move(queued.front());
            queued.pop_front();
            if (!Configure(*transfer)) {
                HttpResponse failed;
                failed.status = HttpStatus::Failed;
                failed.message = "could not set up the transfer";
                Deliver(transfer->id, std::move(transfer->done), std::move(failed));
                continue;
            }
            if (curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                HttpResponse failed;
                failed.status = HttpStatus::Failed;
                failed.message = "could not start the transfer";
                Deliver(transfer->id, std::move(transfer->done), std::move(failed));
                continue;
            }
            const RequestId id = transfer->id;
            active.emplace(id, std::move(transfer));
        }
    }

    // The request must already sit in its Transfer, because curl is given a pointer to the body
    // rather than a copy. On failure the easy handle stays null.
    bool Configure(Transfer& transfer) {
        CURL* easy = curl_easy_init();
        if (!easy) return false;
        transfer.easy = easy;
        const HttpRequest& request = transfer.request;
        // Zero selects the client's default, for each of the two limits separately.
        const auto connectMs = request.connectTimeout.count() > 0 ? request.connectTimeout
                                                                  : options.defaultConnectTimeout;
        const auto totalMs = request.timeout.count() > 0 ? request.timeout : options.defaultTimeout;

        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // Both the first URL and redirect targets are held to these schemes; a file: URL fails as
        // an unsupported protocol, which StatusOf turns into InvalidRequest.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        // Keeps curl from using signals for its timeouts, which does not suit a process with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // curl reads 0 as its own default connect timeout and, for the total, as no limit at all,
        // so both values are raised to at least 1 ms.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<long long>(1, connectMs.count())));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, totalMs.count())));
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);

        if (request.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (request.method == "HEAD") {
            // Tells curl not to wait for a body; merely renaming the method to HEAD would leave it
            // expecting one. A body set on a GET or HEAD request is not sent.
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            // CUSTOMREQUEST only swaps the method word. The body options below decide whether data
            // is sent, so a DELETE without a body sends none, while a POST gets them even when its
            // body is empty.
            if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            if (request.method == "POST" || !request.body.empty()) {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
                // With the size given, curl does not look for a terminating NUL, so binary bodies
                // go out whole.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            }
        }

        // No "Expect: 100-continue" round trip before a body.
        transfer.headerList = curl_slist_append(transfer.headerList, "Expect:");
        for (const auto& header : request.headers) {
            // curl takes "Name:" as an order to leave the header out; "Name;" is its form for
            // sending one with an empty value.
            const std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
            transfer.headerList = curl_slist_append(transfer.headerList, line.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
        return true;
    }

    void Poll() {
        // Nothing active means nothing queued either: Send, Cancel and Poll all end by filling
        // free slots, and there is at least one slot.
        if (!multi || active.empty()) return;
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Finish removes the handle from the multi handle, which invalidates msg, so msg must
            // not be read after this call.
            Finish(msg->easy_handle, msg->data.result);
        }
        // Runs after the messages are drained, so the slots freed by finished transfers are filled
        // in the same poll.
        StartQueued();
    }

    void Finish(CURL* easy, CURLcode code) {
        char* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        auto* owner = reinterpret_cast<Transfer*>(raw);
        auto it = owner ? active.find(owner->id) : active.end();
        if (it == active.end()) return;
        // Taken out of the map but kept alive to the end of this method: the easy handle it owns
        // is still queried below, and the error text lives inside it.
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, easy);

        HttpResponse& response = transfer->response;
        if (code == CURLE_OK) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
            if (response.statusCode >= 200 && response.statusCode < 300) {
                response.status = HttpStatus::Ok;
            } else {
                // A 404 is an answer, not a transport failure, so its headers and body stay
                // available to the callback.
                response.status = HttpStatus::HttpError;
                response.message = "HTTP status " + std::to_string(response.statusCode);
            }
        } else {
            // An answer can break off after its status line, so a Timeout may carry statusCode
            // 200; with no answer at all it is 0. The partial body is dropped below.
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
            response.status = transfer->tooLarge ? HttpStatus::TooLarge : StatusOf(code);
            response.message = transfer->tooLarge ? "answer body above " + std::to_string(transfer->maxBody) + " bytes"
                               : transfer->error[0] ? std::string(transfer->error)
                                                    : std::string(curl_easy_strerror(code));
            response.body.clear();
        }
        Deliver(transfer->id, std::move(transfer->done), std::move(response));
    }

    void Deliver(RequestId id, Callback done, HttpResponse response);

    // Searches the three places a pending id can be. True means the callback will not run; false
    // means the id is unknown or its callback has already started.
    bool Cancel(RequestId id) {
        if (auto it = active.find(id); it != active.end()) {
            // Must come before the erase, which destroys the Transfer and cleans up its easy
            // handle. The freed slot then goes to the next queued request.
            curl_multi_remove_handle(multi, it->second->easy);
            active.erase(it);
            StartQueued();
            return true;
        }
        auto queuedIt = std::find_if(queued.begin(), queued.end(), [id](const auto& t) { return t->id == id; });
        if (queuedIt != queued.end()) {
            queued.erase(queuedIt);
            return true;
        }
        return awaitingDelivery.erase(id) > 0;
    }

    // Weak, so that Impl does not keep itself alive. The HttpClient constructor sets it before any
    // Send; with it empty, Deliver's tasks would find no client and drop their results.
    std::weak_ptr<Impl> self;
};

// Results reach callers only through here, which keeps their callbacks out of curl's own calls and
// out of the loops over active and queued.
void HttpClient::Impl::Deliver(RequestId id, Callback done, HttpResponse response) {
    awaitingDelivery.insert(id);
    engine::MainThread::Post([weak = self, id, done = std::move(done), response = std::move(response)]() mutable {
        auto impl = weak.lock();
        // A failed erase means Cancel or Shutdown took the id out after the post. The locked
        // `impl` also keeps the object alive if the callback destroys the client.
        if (!impl || impl->awaitingDelivery.erase(id) == 0) return;
        if (done) done(std::move(response));
    });
}

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : impl_(std::make_shared<Impl>(options)) {
    impl_->self = impl_;
    if (options.registerPoller) {
        poller_ = engine::MainThread::AddPoller([weak = std::weak_ptr<Impl>(impl_)] {
            auto impl = weak.lock();
            if (!impl) return;
            impl->Poll();
            // curl moves a transfer on only when polled: a waiting window must not stall it.
            if (!impl->active.empty() || !impl->queued.empty()) engine::Redraw::Soon();
        });
    }
}

// Shuts down explicitly instead of leaving it to ~Impl, since a running callback or poller may
// still hold a reference. Callbacks of pending requests are not run.
HttpClient::~HttpClient() {
    if (poller_) engine::MainThread::RemovePoller(poller_);
    impl_->Shutdown();
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Callback done) {
    return impl_->Send(std::move(request), std::move(done));
}

HttpClient::RequestId HttpClient::Get(std::string url, Callback done, std::chrono::milliseconds timeout) {
    HttpRequest request;
    request.url = std::move(url);
    request.timeout = timeout;
    return Send(std::move(request), std::move(done));
}

bool HttpClient::Cancel(RequestId id) { return impl_->Cancel(id); }

void HttpClient::Poll() { impl_->Poll(); }

// Includes results still waiting for their callback. An id leaves the count just before its
// callback starts, so the last callback sees 0.
std::size_t HttpClient::InFlight() const {
    return impl_->queued.size() + impl_->active.size() + impl_->awaitingDelivery.size();
}

}  // namespace net
