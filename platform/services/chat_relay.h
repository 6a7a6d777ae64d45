// The world chat's relay: a WebSocket server that sends every line it receives to everyone.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "services/host_result.h"

namespace services {

// Each text message a client sends goes out as one plain line (services::PlainChatLine: one
// line, no tag can take effect), in arrival order, to every connected client, the sender
// included. Binary messages are ignored. Only the relay's owner marks a line as the system's
// (Announce), never a client's text: a client that offers services::kChatFramesProtocol gets
// every line as a frame saying whose it is; any other client gets bare lines, the system's in
// the colour of an event line. A client that falls too far behind is dropped rather than
// buffered without bound.
// The relay runs on one thread of its own; Start and Stop belong to the owner's thread. A
// failed accept (out of descriptors) is logged and retried, never the end of the relay.
class ChatRelay {
public:
    struct Options {
        std::string bindAddress = "127.0.0.1";
        std::uint16_t port = 0;  // 0: a free port, chosen at Start
        std::size_t maxMessageBytes = 8 * 1024;
        std::size_t maxQueuedBytes = 1024 * 1024;  // per client
        std::size_t maxClients = 1024;  // upgraded clients; beyond it a connection is closed
        // Connections still in their upgrade count apart: past this many the oldest is let
        // go, so sockets that never upgrade cannot keep real clients out.
        std::size_t maxPendingUpgrades = 64;
        // One address's share of each, so that sockets from one machine cannot hold the
        // relay: past its pending share an address's own oldest upgrade is let go, and past its
        // client share its new connection is closed. When all pending places are taken, the
        // oldest upgrade of the address holding the most goes.
        std::size_t maxClientsPerAddress = 64;
        std::size_t maxPendingUpgradesPerAddress = 8;
        std::chrono::milliseconds handshakeTimeout{5'000};  // upgrade and closing handshakes
        std::chrono::milliseconds idleTimeout{300'000};
    };

    ChatRelay();
    ~ChatRelay();
    ChatRelay(const ChatRelay&) = delete;
    ChatRelay& operator=(const ChatRelay&) = delete;

    // Binds before returning, so Port is known (and a bind failure reported) at once.
    HostResult Start();
    HostResult Start(Options options);
    // Closes every client with a closing handshake (bounded by the handshake timeout).
    void Stop();

    bool Running() const;
    const std::string& Host() const;
    std::uint16_t Port() const;
    // Clients whose upgrade has completed.
    std::size_t ClientCount() const;
    // Sends each line of the text to every client as a line of the system's; any thread.
    void Announce(std::string text);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
    std::string host_;
    std::uint16_t port_ = 0;
};

}  // namespace services
