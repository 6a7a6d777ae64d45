// Random identifiers, case-blind search and JSON object texts.
#include "data/text_util.h"

#include <cstdint>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

namespace {

char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Fills the buffer from OpenSSL, or byte by byte from the system device when that call fails or
// the count does not fit its int parameter.
void FillCryptoRandom(unsigned char* bytes, std::size_t count) {
    if (count == 0) return;
    // The size test has to come before the cast: a count above the int maximum would be narrowed
    // to a wrong length.
    if (count <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
        RAND_bytes(bytes, static_cast<int>(count)) == 1) {
        return;
    }
    // OpenSSL's generator failed to seed; the system's device is the next best source.
    std::random_device device;
    // Each device() call yields an unsigned int, of which the cast keeps the lowest 8 bits.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(device());
}

}  // namespace

std::string TextUtil::RandomAlphanumeric(int length) {
    if (length <= 0) return {};
    // Four bytes per character, so AlphanumericFromBytes returns exactly `length` characters;
    // widening before the multiplication keeps a large length from overflowing int.
    std::string bytes(4 * static_cast<std::size_t>(length), '\0');
    FillCryptoRandom(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return AlphanumericFromBytes(bytes);
}

std::string TextUtil::AlphanumericFromBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() / 4);
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::uint32_t v = 0;
        // Without the unsigned char cast, a byte from 0x80 up could sign-extend and set the higher
        // bits of v. Bytes 01 01 00 00 give 257, and 257 % 62 = 9 picks 'j'.
        for (std::size_t k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + k])) << (8 * k);
        out += IdentifierAlphabet[v % IdentifierAlphabet.size()];
    }
    return out;
}

bool TextUtil::ContainsIgnoreCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    // An empty part matches at start 0, even in an empty text.
    for (std::size_t start = 0; start + part.size() <= text.size(); ++start) {
        std::size_t k = 0;
        while (k < part.size() && ToLower(text[start + k]) == ToLower(part[k])) ++k;
        if (k == part.size()) return true;
    }
    return false;
}

std::optional<nlohmann::ordered_json> TextUtil::ParseJsonMap(std::string_view json) {
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object either, so the one test below covers both cases.
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(json.begin(), json.end(), nullptr,
                                                                 false);
    if (!value.is_object()) return std::nullopt;
    return value;
}
