// The relay's frame form and the plain form of a player's line.
#include "services/chat_frame.h"

#include <nlohmann/json.hpp>

#include "engine/utf8.h"

namespace services {

namespace {

// Turns chat lines into two-field JSON objects and back, and reduces raw text to one plain line.
// Encoding and decoding share these kind strings, so each reads what the other writes.
// PlainChatLine works apart from both.
constexpr const char* kPlayerKind = "player";
constexpr const char* kSystemKind = "system";

bool IsBreak(char32_t c) { return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }
bool IsDropped(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

// The text must be valid UTF-8, since dump throws on anything else.
std::string EncodeChatFrame(const ChatFrame& frame) {
    return nlohmann::json{{"kind", frame.kind == ChatLineKind::System ? kSystemKind : kPlayerKind},
                          {"text", frame.text}}
        .dump();
}

std::optional<ChatFrame> DecodeChatFrame(std::string_view message) {
    // Malformed input gives a discarded value instead of an exception, and is_object then rejects
    // it.
    const auto json = nlohmann::json::parse(message, nullptr, false);
    if (!json.is_object() || json.size() != 2) return std::nullopt;
    const auto kind = json.find("kind");
    const auto text = json.find("text");
    if (kind == json.end() || text == json.end() || !kind->is_string() || !text->is_string()) return std::nullopt;
    ChatFrame frame;
    if (*kind == kSystemKind) frame.kind = ChatLineKind::System;
    else if (*kind != kPlayerKind) return std::nullopt;
    frame.text = text->get<std::string>();
    return frame;
}

std::string PlainChatLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    bool blankDue = false;
    while (!text.empty()) {
        std::size_t length = 1;
        const std::optional<char32_t> c = engine::utf8::DecodeOne(text, length);
        text.remove_prefix(length);
        if (!c) continue;
        // Tested before IsDropped, which also matches newline, carriage return and 0x85 and would
        // lose the blank.
        if (IsBreak(*c)) {
            blankDue = !line.empty();
            continue;
        }
        if (IsDropped(*c)) continue;
        // The blank waits for the next kept character, so "a\r\n\nb" gives "a b" and a trailing
        // break adds nothing. blankDue is true only once line has text, so back() is valid.
        if (blankDue && *c != ' ' && line.back() != ' ') line += ' ';
        blankDue = false;
        engine::utf8::Append(line, *c == '<' ? 0x2039 : *c == '>' ? 0x203A : *c);
    }
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace services
