// Text helpers the stored records and their codecs share with the screens above them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// HTML colour codes for rich-text colour tags.
struct RichTextColor {
    static constexpr std::string_view Red = "#FF3636";
    static constexpr std::string_view Green = "#6AFD68";
    static constexpr std::string_view Blue = "#36D1FF";
    static constexpr std::string_view Lilac = "#C1AAFF";
    static constexpr std::string_view Yellow = "#F8FF92";
    static constexpr std::string_view Brown = "#C8743F";
    static constexpr std::string_view Pink = "#FDCEFF";
    static constexpr std::string_view Orange = "#EF7C1D";
};

class TextUtil {
public:
    TextUtil() = delete;

    static constexpr std::string_view IdentifierAlphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

    // Characters of IdentifierAlphabet from the cryptographic random source.
    static std::string RandomAlphanumeric(int length);
    // The characters those random bytes pick: each 4 bytes, as a little-endian unsigned
    // number, index IdentifierAlphabet modulo its size; a short tail picks nothing.
    static std::string AlphanumericFromBytes(std::string_view bytes);
    // Whether the part occurs literally in the text, ignoring ASCII letter case.
    static bool ContainsIgnoreCase(std::string_view text, std::string_view part);
    // A JSON object text as a JSON object (members in text order); none when the text is not
    // one. Include <nlohmann/json.hpp> to use the result.
    static std::optional<nlohmann::ordered_json> ParseJsonMap(std::string_view json);
};
