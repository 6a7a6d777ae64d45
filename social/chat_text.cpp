// Chat line forms and safe forms of typed chat text.
#include "social/chat_text.h"

#include <cstdint>
#include <optional>

#include "data/text_util.h"
#include "engine/utf8.h"
#include "ui/geometry.h"

namespace {

// Builds, filters and cuts chat lines as byte strings, keeping nothing between calls. Global chat
// lines are joined from parts, with a key behind the separator that ShownForm cuts off again.
// World chat lines carry no key and pass through SafeTypedText, whether they end up plain or
// inside the event tags. PlayerLine checks the name and colour itself but copies the message and
// key as given, so the message has to be filtered before it gets there.
constexpr std::string_view kEventOpen = "<color=yellow>[";
constexpr std::string_view kEventClose = "]</color>";
// Received lines are cut here: longer ones are not chat a player could have typed.
constexpr std::size_t kMaxReceivedLength = 1000;

bool IsGlobalChatCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '.': case ',': case '!': case '?': case ';': case ':': case '(': case ')': case '-': case '_': case ' ':
            return true;
        default: return false;
    }
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsHexColor(std::string_view color) { return ui::Color::FromSixHexDigits(color).has_value(); }


// Characters that break a line or reorder the text around them on another player's screen.
bool IsDropped(char32_t c) {
    // Covers line feed, carriage return and tab as well as the C1 controls, so no typed character
    // below the blank survives.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return true;
    if (c == 0x2028 || c == 0x2029) return true;
    // Direction embeddings, overrides, isolates and the two direction marks.
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F) return true;
    return false;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The length check comes first, so a word longer than the rest of the text fails before any byte
// past the end is read.
bool MatchesIgnoringCase(std::string_view text, std::size_t at, std::string_view word) {
    if (at + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (AsciiLower(text[at + i]) != AsciiLower(word[i])) return false;
    }
    return true;
}

}  // namespace

// The first separator decides: "a|@|b|@|c" shows as "a".
std::string_view ChatText::ShownForm(std::string_view line) {
    const std::size_t at = line.find(kSeparator);
    return at == std::string_view::npos ? line : line.substr(0, at);
}

std::string ChatText::NewKey() { return TextUtil::RandomAlphanumeric(kKeyLength); }

// Works byte by byte, so a letter outside ASCII vanishes whole. '*' is not in the set either: run
// this before MaskWords, or the "***" it writes would be removed.
std::string ChatText::KeepGlobalChatCharacters(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (IsGlobalChatCharacter(c)) kept += c;
    }
    return kept;
}

std::string ChatText::MaskWords(std::string_view text, const std::vector<std::string>& badWords) {
    // The alternation of every word, leftmost match first and the earliest listed word at a
    // position, as a pattern "w1|w2|..." with case ignored would find it.
    std::string masked;
    masked.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t matched = 0;
        // List order matters when one word begins another: with "ab" before "abc", "abcd" becomes
        // "***cd"; with "abc" first it becomes "***d".
        for (const std::string& word : badWords) {
            if (!word.empty() && MatchesIgnoringCase(text, at, word)) {
                matched = word.size();
                break;
            }
        }
        if (matched) {
            masked += "***";
            // Skips the whole match, so overlapping occurrences are not masked twice: "aaa" with
            // the word "aa" gives "***a".
            at += matched;
        } else {
            masked += text[at++];
        }
    }
    return masked;
}

std::string ChatText::PlayerLine(std::string_view nameColor, std::string_view name, std::string_view message,
                                 std::string_view key) {
    std::string safeName;
    for (char c : name) {
        if (IsNameCharacter(c)) safeName += c;
    }
    const std::string_view color = IsHexColor(nameColor) ? nameColor : std::string_view("FFFFFF");
    std::string line = "<color=#";
    line.append(color).append(">").append(safeName).append("</color>: ").append(message);
    line.append(kSeparator).append(key);
    return line;
}

std::string ChatText::SystemLine(std::string_view text, std::string_view key) {
    std::string line = "<color=";
    line.append(RichTextColor::Yellow).append(">").append(kSystemPrefix).append(text).append("</color>");
    line.append(kSeparator).append(key);
    return line;
}

std::string ChatText::SafeTypedText(std::string_view text, std::size_t maxLength) {
    std::string safe;
    safe.reserve(text.size());
    std::size_t kept = 0;
    text = TrimBlanks(text);
    while (!text.empty() && kept < maxLength) {
        std::size_t length = 1;
        std::optional<char32_t> c = engine::utf8::DecodeOne(text, length);
        // The text must advance before the check below skips a character, or a dropped one would
        // be decoded again forever.
        text.remove_prefix(length);
        if (!c || IsDropped(*c)) continue;
        if (*c == '<') c = 0x2039;
        else if (*c == '>') c = 0x203A;
        engine::utf8::Append(safe, *c);
        // Only characters that stay are counted, so dropped ones use up none of maxLength, and a
        // replaced bracket counts as one though it takes three bytes.
        ++kept;
    }
    // Trimmed again because dropping or cutting can bare new blanks: in a line feed followed by "
    // hi", the blank leads only once the line feed is gone.
    return std::string(TrimBlanks(safe));
}

std::string ChatText::EventLine(std::string_view text) {
    std::string line(kEventOpen);
    // The safe form has no '<', so the text cannot close the yellow tag early. The length given
    // here replaces the shorter default for typed text.
    line.append(SafeTypedText(text, kMaxReceivedLength)).append(kEventClose);
    return line;
}

std::string ChatText::ShownWorldLine(std::string_view received, bool system) {
    return system ? EventLine(received) : SafeTypedText(received, kMaxReceivedLength);
}
