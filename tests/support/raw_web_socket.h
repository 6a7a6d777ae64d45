// A WebSocket client written by hand on a loopback socket, for what the game's client never
// does: connect from another loopback address, upgrade late or never, offer any protocol, send
// any text.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

class RawWebSocket {
public:
    // Connects at once; `from` is the loopback address the connection comes from.
    explicit RawWebSocket(std::uint16_t port, const char* from = "127.0.0.1");
    ~RawWebSocket();
    RawWebSocket(const RawWebSocket&) = delete;
    RawWebSocket& operator=(const RawWebSocket&) = delete;

    bool connected() const { return fd_ >= 0 && connected_; }
    // Sends the upgrade request (offering `protocol` when not empty) and reads the answer:
    // true on "101 Switching Protocols". The answer's protocol is kept for Protocol().
    bool Upgrade(const std::string& protocol = "");
    const std::string& Protocol() const { return protocol_; }
    // One masked text message.
    bool SendText(std::string_view text);
    // The next text message; none after a close, a hang-up or `wait` of silence.
    std::optional<std::string> ReadText(std::chrono::milliseconds wait = std::chrono::seconds(5));
    // True once the peer has hung up or sent its close within `wait`.
    bool ClosedWithin(std::chrono::milliseconds wait);

private:
    bool Fill(std::chrono::milliseconds wait);  // more bytes into in_; false on end or silence
    bool SendAll(std::string_view bytes);

    int fd_ = -1;
    bool connected_ = false;
    bool ended_ = false;
    std::string in_;
    std::string protocol_;
};

}  // namespace testing_support
