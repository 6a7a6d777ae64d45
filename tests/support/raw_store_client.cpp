// The raw store client: numbered requests, answers matched by number, events set aside.
#include "raw_store_client.h"

namespace testing_support {

using docdb::remote::Frame;
using docdb::remote::Op;

// Speaks the store's frame protocol over a socket so that tests can send requests of their own
// making. Request numbers a frame, sends it and reads until the matching answer comes, queueing
// the events met on the way for NextEvent. Both run on the calling thread, and frames are read
// only inside these calls. The helpers in `frames` fill just the fields their operation uses and
// leave the number to Request.
RawStoreClient::RawStoreClient(std::uint16_t port, const char* from) : socket_(port, from) {
    upgraded_ = socket_.connected() && socket_.Upgrade();
}

std::optional<Frame> RawStoreClient::Read(std::chrono::milliseconds wait) {
    auto text = socket_.ReadText(wait);
    if (!text) return std::nullopt;
    auto decoded = docdb::remote::Decode(*text);
    if (!decoded.ok()) {
        // An answer the codec cannot read still ends the wait, as a refusal a test can see.
        Frame odd;
        odd.op = Op::Answer;
        odd.status = decoded.status;
        odd.message = "undecodable answer: " + decoded.message;
        return odd;
    }
    return std::move(decoded.value);
}

// No value means that the send failed, the read gave nothing or the time ran out.
std::optional<Frame> RawStoreClient::Request(Frame frame, std::chrono::milliseconds wait) {
    frame.id = nextId_++;
    if (!socket_.SendText(docdb::remote::Encode(frame))) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The remainder is cut to whole milliseconds, so 0.4 ms left becomes 0, and it can turn
        // negative if the deadline passes after the loop's check; the wait is held at 1 ms or
        // more.
        auto got = Read(std::max(left, std::chrono::milliseconds(1)));
        if (!got) return std::nullopt;
        // An answer numbered 0 is accepted for whichever request is waiting. An answer with
        // another number is dropped and the wait goes on.
        if (got->op == Op::Answer && (got->id == frame.id || got->id == 0)) return got;
        if (got->op != Op::Answer) events_.push_back(std::move(*got));
    }
    return std::nullopt;
}

// Queued events come out first, in the order they arrived, without touching the socket. Answers
// read while waiting here are discarded, so a late answer to an earlier request is lost.
std::optional<Frame> RawStoreClient::NextEvent(std::chrono::milliseconds wait) {
    if (!events_.empty()) {
        Frame next = std::move(events_.front());
        events_.pop_front();
        return next;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        auto got = Read(std::max(left, std::chrono::milliseconds(1)));
        if (!got) return std::nullopt;
        if (got->op != Op::Answer) return got;
    }
    return std::nullopt;
}

std::optional<Frame> RawStoreClient::Hello(const std::string& token, const std::string& user) {
    return Request(frames::Hello(token, user));
}

std::optional<Frame> RawStoreClient::SignIn(const std::string& email, const std::string& password) {
    Frame f;
    f.op = Op::SignIn;
    f.email = email;
    f.password = password;
    return Request(std::move(f));
}

namespace frames {

Frame Hello(const std::string& token, const std::string& user) {
    Frame f;
    f.op = Op::Hello;
    f.token = token;
    f.user = user;
    return f;
}

Frame ActAs(const std::string& user) {
    Frame f;
    f.op = Op::ActAs;
    f.user = user;
    return f;
}

Frame Get(std::vector<std::string> paths) {
    Frame f;
    f.op = Op::Get;
    f.paths = std::move(paths);
    return f;
}

Frame Query(docdb::Query query) {
    Frame f;
    f.op = Op::Query;
    f.query = std::move(query);
    return f;
}

// Builds a commit of exactly one write; a test that wants more can append to `writes` before
// sending.
Frame Commit(docdb::WriteKind kind, std::string path, docdb::Document data) {
    Frame f;
    f.op = Op::Commit;
    f.writes.push_back(docdb::Write{kind, std::move(path), std::move(data)});
    return f;
}

Frame Command(std::string kind, docdb::Document params, bool dryRun) {
    Frame f;
    f.op = Op::Command;
    f.command.kind = std::move(kind);
    f.command.params = std::move(params);
    f.command.dryRun = dryRun;
    return f;
}

Frame Listen(std::string path, std::optional<std::int64_t> after) {
    Frame f;
    f.op = Op::Listen;
    f.paths.push_back(std::move(path));
    f.after = after;
    return f;
}

}  // namespace frames

// The frame's own status is looked at first. Only a command that got Ok there is judged by its
// inner answer, so a refused command gives "refused" while a Get answered Ok gives the name of
// that status.
std::string AnswerWord(const Frame& sent, const std::optional<Frame>& answer) {
    if (!answer) return "no answer";
    if (answer->status != docdb::Status::Ok || sent.op != Op::Command) return docdb::StatusName(answer->status);
    if (answer->answer.status == docdb::RemoteCommandAnswer::Status::Done) return "done";
    if (answer->answer.status == docdb::RemoteCommandAnswer::Status::Refused) return "refused";
    return docdb::StatusName(answer->answer.outcome.status);
}

}  // namespace testing_support
