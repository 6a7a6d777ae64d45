// The relay's frame form and the plain form of a player's line.
#include "services/chat_frame.h"

#include <nlohmann/json.hpp>

namespace services {

namespace {

constexpr const char* kPlayerKind = "player";
constexpr const char* kSystemKind = "system";

// The code point at the front and its length in bytes; none (length 1) for a byte that does
// not start a well-formed sequence.
std::optional<char32_t> DecodeOne(std::string_view text, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[0]);
    length = 1;
    if (lead < 0x80) return lead;
    const std::size_t count = lead >= 0xF0 && lead <= 0xF4 ? 4
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                                                            : 0;
    if (count == 0 || text.size() < count) return std::nullopt;
    char32_t c = lead & (0xFF >> (count + 1));
    for (std::size_t i = 1; i < count; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[count] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    length = count;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsBreak(char32_t c) { return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }
bool IsDropped(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

std::string EncodeChatFrame(const ChatFrame& frame) {
    return nlohmann::json{{"kind", frame.kind == ChatLineKind::System ? kSystemKind : kPlayerKind},
                          {"text", frame.text}}
        .dump();
}

std::optional<ChatFrame> DecodeChatFrame(std::string_view message) {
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
        const std::optional<char32_t> c = DecodeOne(text, length);
        text.remove_prefix(length);
        if (!c) continue;
        if (IsBreak(*c)) {
            blankDue = !line.empty();
            continue;
        }
        if (IsDropped(*c)) continue;
        if (blankDue && *c != ' ' && line.back() != ' ') line += ' ';
        blankDue = false;
        AppendUtf8(line, *c == '<' ? 0x2039 : *c == '>' ? 0x203A : *c);
    }
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace services
