// The world chat's connection: connect, send lines, and its open, close and message events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "services/chat_frame.h"

namespace net {
class WebSocketClient;
}

// A component beside the world chat panel. The connection runs on threads of its own (the
// WebSocket client's); its events are handed to the main thread through the task queue, so
// OnReceive, OnOpen and OnClose always run on the main thread, in the order they happened.
// Events of a connection that a later connect has replaced are dropped.
// The client offers services::kChatFramesProtocol: from a relay that takes it, each message is
// a frame saying whose line it is; from any other server every message is a player's line, so
// only the relay's own frames ever make a system line.
class WsClient : public engine::Behaviour {
public:
    // Text settings (engine::Settings) with which a deployment points the chat elsewhere.
    static constexpr const char* kHostKey = "backend_chat_host";
    static constexpr const char* kPortKey = "backend_chat_port";
    static constexpr const char* kUnableToConnect = "Unable to connect to chat.";

    // The embedded back end's relay, used when neither the fields nor the settings name one;
    // set by whoever starts the local relay. Main thread only.
    static inline std::string defaultUrl;
    static inline int defaultPort = 0;

    // Scheme and host ("ws://127.0.0.1") and port of the chat server; empty and 0 take the
    // settings, then the defaults above.
    std::string url;
    int port = 0;

    // Each received line, with whose it is.
    std::function<void(const services::ChatFrame&)> OnReceive;
    std::function<void()> OnOpen;
    std::function<void()> OnClose;

    // Returns at once; the connect runs on the connection's thread. A connect while one is
    // still opening or open does nothing, so a panel shown twice keeps one connection.
    void ConnectToServer();
    // Sends name + ": " + text. A line that cannot be sent closes the connection and tells
    // the player "Unable to connect to chat.".
    void Send(const std::string& name, const std::string& text);
    // Sends the text unchanged; a failure is ignored.
    void SendCustom(const std::string& text);
    void CloseConnection();

    // "{0}:{1}" of the server the next connect uses.
    std::string ServerAddress() const;
    // Opening or open.
    bool IsConnecting() const;

    WsClient();
    ~WsClient() override;

protected:
    void OnDestroy() override;

private:
    std::string ResolvedUrl() const;
    int ResolvedPort() const;
    void ReportSendFailure();

    std::unique_ptr<net::WebSocketClient> connection_;
    // The current connection's server answered with the frames protocol; set on open.
    bool framed_ = false;
    // Bumped by every connect: events of older connections are stale when they reach the
    // main thread.
    std::uint64_t generation_ = 0;
};
