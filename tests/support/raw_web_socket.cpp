// The hand-written WebSocket test client.
#include "raw_web_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <random>

#include "loopback_socket.h"

namespace testing_support {

namespace {

// The header's value in an HTTP head, case ignored in the name; empty when absent.
std::string HeaderValue(const std::string& head, std::string_view name) {
    // Matching starts after a line break, so the status line is never taken for a header. When a
    // line does not match, the search goes on from that line's start to the next break.
    std::size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        // The rest of the head must hold the name and its colon; this also keeps the comparison
        // below from reading past the end.
        if (head.size() - at < name.size() + 1) break;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(head[at + i])) == std::tolower(static_cast<unsigned char>(name[i]));
        // The colon check rejects a longer header name that merely begins with the wanted one.
        if (!same || head[at + name.size()] != ':') continue;
        std::size_t from = at + name.size() + 1;
        while (from < head.size() && head[from] == ' ') ++from;
        return head.substr(from, head.find("\r\n", from) - from);
    }
    return {};
}

}  // namespace

RawWebSocket::RawWebSocket(std::uint16_t port, const char* from) : fd_(ConnectFromLoopback(port, from)) {
    connected_ = fd_ >= 0;
}

// The socket is closed without a WebSocket close frame, so the peer sees the connection just drop.
RawWebSocket::~RawWebSocket() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawWebSocket::SendAll(std::string_view bytes) { return SendAllBytes(fd_, bytes); }

bool RawWebSocket::Fill(std::chrono::milliseconds wait) {
    if (ended_) return false;
    pollfd p{fd_, POLLIN, 0};
    // Silence and a poll error leave ended_ alone, so a later call may still succeed. A hang-up
    // wakes poll too and is then found by recv.
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    in_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

bool RawWebSocket::Upgrade(const std::string& protocol) {
    std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    if (!protocol.empty()) request += "Sec-WebSocket-Protocol: " + protocol + "\r\n";
    request += "\r\n";
    if (!connected() || !SendAll(request)) return false;
    std::size_t end;
    while ((end = in_.find("\r\n\r\n")) == std::string::npos) {
        if (!Fill(std::chrono::seconds(5))) return false;
    }
    // Keeps the last header's line break, which HeaderValue looks for as the end of the value.
    const std::string head = in_.substr(0, end + 2);
    // Bytes after the blank line stay in in_, since the server's first frame may arrive together
    // with its answer.
    in_.erase(0, end + 4);
    protocol_ = HeaderValue(head, "Sec-WebSocket-Protocol");
    return head.rfind("HTTP/1.1 101", 0) == 0;
}

bool RawWebSocket::SendText(std::string_view text) {
    std::string frame;
    // The final-fragment bit plus the text opcode: every message goes out as one unfragmented
    // frame.
    frame += static_cast<char>(0x81);
    if (text.size() < 126) {
        frame += static_cast<char>(0x80 | text.size());
    } else if (text.size() < 65536) {
        // Lengths go out high byte first: 300 bytes give 126 in the length field, then 0x01 and
        // 0x2c.
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>(text.size() >> 8);
        frame += static_cast<char>(text.size() & 0xff);
    } else {
        frame += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((text.size() >> shift) & 0xff);
    }
    // The protocol requires client frames to be masked. The mask is sent before the payload, and
    // the payload is XORed with it byte by byte, repeating every four bytes.
    static std::minstd_rand rng{std::random_device{}()};
    char mask[4];
    for (char& m : mask) m = static_cast<char>(rng());
    frame.append(mask, 4);
    for (std::size_t i = 0; i < text.size(); ++i) frame += static_cast<char>(text[i] ^ mask[i % 4]);
    return SendAll(frame);
}

std::optional<std::string> RawWebSocket::ReadText(std::chrono::milliseconds wait) {
    std::string message;
    for (;;) {
        // One frame: the two-byte head, the extended length, the (unmasked) payload.
        while (in_.size() < 2)
            if (!Fill(wait)) return std::nullopt;
        const auto b0 = static_cast<unsigned char>(in_[0]);
        const auto b1 = static_cast<unsigned char>(in_[1]);
        std::size_t head = 2;
        std::uint64_t length = b1 & 0x7f;
        const std::size_t extra = length == 126 ? 2 : length == 127 ? 8 : 0;
        while (in_.size() < head + extra)
            if (!Fill(wait)) return std::nullopt;
        if (extra) {
            length = 0;
            for (std::size_t i = 0; i < extra; ++i) length = (length << 8) | static_cast<unsigned char>(in_[head + i]);
            head += extra;
        }
        while (in_.size() < head + length)
            if (!Fill(wait)) return std::nullopt;
        const std::string payload = in_.substr(head, static_cast<std::size_t>(length));
        in_.erase(0, head + static_cast<std::size_t>(length));
        const int opcode = b0 & 0x0f;
        if (opcode == 0x8) {
            ended_ = true;
            return std::nullopt;
        }
        // Text and continuation frames add up until one has the final bit. Other frames, such as
        // pings, are consumed without a reply.
        if (opcode == 0x1 || opcode == 0x0) message += payload;
        if ((opcode == 0x1 || opcode == 0x0) && (b0 & 0x80)) return message;
    }
}

bool RawWebSocket::ClosedWithin(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!ended_ && std::chrono::steady_clock::now() < deadline) ReadText(std::chrono::milliseconds(10));
    return ended_;
}

}  // namespace testing_support
