// World chat connection: the WebSocket client's events handed to the main thread.
#include "backend/ws_client.h"

#include <optional>
#include <utility>

#include "data/game_shell.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "engine/settings.h"
#include "net/web_socket_client.h"

// Keeps at most one chat connection and carries its events from the connection's thread to the
// main thread. ConnectToServer takes a new generation number and ties each event to it; the queued
// event later runs only if the component still exists and that number is still current. The open
// event settles framed_, which the message events after it read to decide how a line is decoded.
// Lines go straight to the connection, and a failed one ends in ReportSendFailure.
WsClient::WsClient() = default;

// Dropping the connection joins its thread; no event of it runs afterwards.
WsClient::~WsClient() = default;

void WsClient::OnDestroy() { connection_.reset(); }

// HasKey decides, not the text: a key stored with empty text still hides defaultUrl.
std::string WsClient::ResolvedUrl() const {
    if (!url.empty()) return url;
    if (engine::Settings::HasKey(kHostKey)) return engine::Settings::GetString(kHostKey);
    return defaultUrl;
}

int WsClient::ResolvedPort() const {
    if (port != 0) return port;
    if (engine::Settings::HasKey(kPortKey)) {
        const std::string text = engine::Settings::GetString(kPortKey);
        try {
            return std::stoi(text);
        } catch (const std::exception&) {
            // stoi throws both for text that starts with no number and for a number too large for
            // an int. Either gives 0 here rather than defaultPort, and ConnectToServer passes that
            // 0 on.
            engine::DebugLog::Error("Setting " + std::string(kPortKey) + " is not a port: " + text);
            return 0;
        }
    }
    return defaultPort;
}

std::string WsClient::ServerAddress() const { return TextFormat::Format("{0}:{1}", ResolvedUrl(), ResolvedPort()); }

// A connection that has closed counts as neither, although connection_ still holds it; that is
// what lets ConnectToServer replace it.
bool WsClient::IsConnecting() const {
    if (!connection_) return false;
    const net::WsState state = connection_->State();
    return state == net::WsState::Connecting || state == net::WsState::Open;
}

void WsClient::ConnectToServer() {
    if (IsConnecting()) return;
    // Raised before the old connection is dropped, so whatever that one still has in the queue no
    // longer matches: once this is 3, events posted under 2 are discarded.
    const std::uint64_t generation = ++generation_;
    auto self = RefAs(this);
    // Runs on the connection's thread: only the queue is touched there.
    auto toMain = [self, generation](std::function<void(WsClient&)> event) {
        // The checks sit inside the posted task because the component can be destroyed, or connect
        // again, while the event waits in the queue.
        engine::MainThread::Post([self, generation, event = std::move(event)] {
            WsClient* client = self.get();
            if (client && client->generation_ == generation) event(*client);
        });
    };
    net::WebSocketClient::Events events;
    events.onOpen = [toMain] {
        toMain([](WsClient& c) {
            // Messages are handed over after the open, so each one sees this.
            c.framed_ = c.connection_ && c.connection_->Protocol() == services::kChatFramesProtocol;
            if (c.OnOpen) c.OnOpen();
        });
    };
    events.onMessage = [toMain](std::string message) {
        toMain([message = std::move(message)](WsClient& c) {
            if (!c.OnReceive) return;
            std::optional<services::ChatFrame> frame = c.framed_ ? services::DecodeChatFrame(message) : std::nullopt;
            // A message that is no frame is only ever a player's line.
            if (!frame) frame = services::ChatFrame{services::ChatLineKind::Player, message};
            c.OnReceive(*frame);
        });
    };
    // The text is built into a string of its own before it crosses threads, as the failure is only
    // lent to this callback.
    events.onError = [toMain](const net::WsFailure& failure) {
        const net::WsError error = failure.error;
        const std::string message = std::string(net::ToString(error)) + ": " + failure.message;
        toMain([error, message](WsClient& c) {
            engine::DebugLog::Warning("World chat connection: " + message);
            if (error == net::WsError::WriteFailed) c.ReportSendFailure();
        });
    };
    events.onClose = [toMain](const net::WsClosed&) {
        toMain([](WsClient& c) {
            if (c.OnClose) c.OnClose();
        });
    };
    // The old connection goes first, silently; the new one starts on its own thread.
    connection_.reset();
    // Until the new server's open event arrives, nothing may be decoded by what the previous
    // server agreed to.
    framed_ = false;
    net::WebSocketClient::Options options;
    options.protocols = {services::kChatFramesProtocol};
    connection_ = std::make_unique<net::WebSocketClient>(std::move(events), std::move(options));
    const int target = ResolvedPort();
    // A port out of range becomes 0 instead of being cut to 16 bits; a bare cast would turn 65537
    // into port 1.
    const std::uint16_t wirePort = target > 0 && target <= 65535 ? static_cast<std::uint16_t>(target) : 0;
    connection_->Connect(ResolvedUrl(), wirePort);
}

void WsClient::ReportSendFailure() {
    CloseConnection();
    if (GameShell* shell = GameShell::Instance()) shell->ShowErrorNotice(kUnableToConnect);
    else engine::DebugLog::Warning(kUnableToConnect);
}

void WsClient::Send(const std::string& name, const std::string& text) {
    const net::WsSendResult sent =
        connection_ ? connection_->Send(name + ": " + text) : net::WsSendResult::NotOpen;
    // Having no connection counts as NotOpen, so a line sent before any connect is reported too. A
    // line that was queued can still fail later, which onError reports as WriteFailed.
    if (sent != net::WsSendResult::Queued) ReportSendFailure();
}

void WsClient::SendCustom(const std::string& text) {
    if (connection_) connection_->Send(text);
}

// The object stays in connection_ and the generation is unchanged, so events it still raises are
// delivered.
void WsClient::CloseConnection() {
    if (connection_) connection_->Close();
}
