// The world chat relay's frames: what marks a line as the relay's own, and a player's plain line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace services {

// The WebSocket protocol a client offers to receive frames. A relay that answers with it sends
// every line as a frame; one that does not (an older relay) sends bare lines, none of which
// is then taken for the relay's own.
inline constexpr const char* kChatFramesProtocol = "korvalemish.chat.1";

enum class ChatLineKind {
    Player,  // a line some client sent: plain text, never the system's
    System,  // a line of the relay's own host
};

struct ChatFrame {
    ChatLineKind kind = ChatLineKind::Player;
    std::string text;
};

// {"kind": "player" or "system", "text": ...}, one per WebSocket text message.
std::string EncodeChatFrame(const ChatFrame& frame);
// None for anything else: not JSON, another shape, an unknown kind.
std::optional<ChatFrame> DecodeChatFrame(std::string_view message);

// One line of plain text, as the relay passes a client's message on: each run of line breaks
// becomes one blank, other control characters, the line and paragraph separators and bytes
// that are not UTF-8 are dropped, '<' and '>' become U+2039 and U+203A so no tag can take
// effect, and the ends are trimmed.
std::string PlainChatLine(std::string_view text);

}  // namespace services
