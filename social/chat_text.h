// Chat line forms of the global and world chats, and the safe forms of what players type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Pure text functions, free of state; the chat panels build and read their lines with them.
//
// Safety: a chat line a player types is shown to every other player as rich text, so it must
// not carry tags (colours, sizes, a forged "[SYS]" line), line breaks (a second line that the
// relay sends on as a line of its own) or the "|@|" key separator. The global chat's filter
// keeps only a small ASCII set, which rules all of these out; the world chat keeps any
// printable text and turns its angle brackets into look-alike quotes, so it shows as typed
// but never takes effect as a tag.
class ChatText {
public:
    ChatText() = delete;

    static constexpr std::string_view kSeparator = "|@|";
    static constexpr int kKeyLength = 4;
    static constexpr std::string_view kSystemPrefix = "[SYS] ";
    static constexpr std::string_view kClearLine =
        "<color=#F8FF92>[SYS] <i>=== Auto clear. Log limit reached.</i></color>";
    // Typed world chat text is cut to this many code points.
    static constexpr std::size_t kMaxWorldChatTextLength = 200;

    // The part of a stored line that readers show: before the first "|@|", or the whole line.
    static std::string_view ShownForm(std::string_view line);
    // A fresh key of kKeyLength letters and digits, from the cryptographic source.
    static std::string NewKey();

    // ---- Global chat ------------------------------------------------------------------
    // Only ASCII letters and digits, the blank and . , ! ? ; : ( ) - _ stay.
    static std::string KeepGlobalChatCharacters(std::string_view text);
    // Every occurrence of a listed word, in any letter case and inside longer words too,
    // becomes "***". Words are matched literally (no pattern syntax); empty words are
    // skipped, so an empty list masks nothing.
    static std::string MaskWords(std::string_view text, const std::vector<std::string>& badWords);
    // "<color=#" + colour + ">" + name + "</color>: " + message + "|@|" + key. A colour that is
    // not six hexadecimal digits becomes "FFFFFF", and the name keeps only the characters of
    // the name rule (letters, digits, '_' and '-'), so neither can open or close a tag.
    static std::string PlayerLine(std::string_view nameColor, std::string_view name, std::string_view message,
                                  std::string_view key);
    // "<color=#F8FF92>[SYS] " + text + "</color>|@|" + key: the game's own lines.
    static std::string SystemLine(std::string_view text, std::string_view key);

    // ---- World chat -------------------------------------------------------------------
    // One line of printable text: control characters and line or paragraph separators are
    // dropped, bytes that are not UTF-8 dropped, '<' and '>' become U+2039 and U+203A, blanks
    // at both ends trimmed and the rest cut to `maxLength` code points.
    static std::string SafeTypedText(std::string_view text, std::size_t maxLength = kMaxWorldChatTextLength);
    // "<color=yellow>[" + text + "]</color>", with the text in its safe form.
    static std::string EventLine(std::string_view text);
    // How a line received from the chat server is shown: a line the relay marked as its own
    // as an event line; any other in its safe form, so whatever another program sent (tags,
    // a forged event or system line) shows as plain text. Only the mark decides, never the text.
    static std::string ShownWorldLine(std::string_view received, bool system);
};
