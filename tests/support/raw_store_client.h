// A client of the shared world's store endpoint that sends whatever frames a test gives it, as a
// modified game could: no checks of its own, every request answered as the server answers it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docdb/remote_protocol.h"
#include "raw_web_socket.h"

namespace testing_support {

class RawStoreClient {
public:
    // Connects and upgrades at once; `from` is the loopback address it connects from.
    explicit RawStoreClient(std::uint16_t port, const char* from = "127.0.0.1");

    bool connected() const { return upgraded_; }
    // Sends a text as it is (any bytes, any size).
    bool SendText(std::string_view text) { return socket_.SendText(text); }
    // Numbers the request, sends it and waits for its answer, keeping listener events aside;
    // none when the connection closed or nothing came within `wait`.
    std::optional<docdb::remote::Frame> Request(docdb::remote::Frame frame,
                                                std::chrono::milliseconds wait = std::chrono::seconds(20));
    // The next listener event (a snapshot, a listener's end) or none within `wait`.
    std::optional<docdb::remote::Frame> NextEvent(std::chrono::milliseconds wait = std::chrono::seconds(5));
    // Whether the server hung up within `wait`.
    bool ClosedWithin(std::chrono::milliseconds wait) { return socket_.ClosedWithin(wait); }

    // Requests, each answered as Request answers.
    std::optional<docdb::remote::Frame> Hello(const std::string& token, const std::string& user);
    std::optional<docdb::remote::Frame> SignIn(const std::string& email, const std::string& password);

private:
    std::optional<docdb::remote::Frame> Read(std::chrono::milliseconds wait);

    RawWebSocket socket_;
    bool upgraded_ = false;
    std::int64_t nextId_ = 1;
    std::deque<docdb::remote::Frame> events_;
};

// Frames as a test writes them.
namespace frames {
docdb::remote::Frame Hello(const std::string& token, const std::string& user);
docdb::remote::Frame ActAs(const std::string& user);
docdb::remote::Frame Get(std::vector<std::string> paths);
docdb::remote::Frame Query(docdb::Query query);
docdb::remote::Frame Commit(docdb::WriteKind kind, std::string path, docdb::Document data);
docdb::remote::Frame Command(std::string kind, docdb::Document params, bool dryRun = false);
docdb::remote::Frame Listen(std::string path, std::optional<std::int64_t> after = std::nullopt);
}  // namespace frames

// What the answer to `sent` says, in one word a table can hold: the status name of a request's
// answer ("Ok", "PermissionDenied", ...); for a command "done", "refused" or the failed
// outcome's status name; "no answer" when none came (the connection closed, or silence).
std::string AnswerWord(const docdb::remote::Frame& sent, const std::optional<docdb::remote::Frame>& answer);

}  // namespace testing_support
