// Random identifiers, case-blind search and JSON object texts.
#include "data/text_util.h"

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>
#include <openssl/rand.h>

namespace {

char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void FillCryptoRandom(unsigned char* bytes, std::size_t count) {
    if (count == 0) return;
    if (count <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
        RAND_bytes(bytes, static_cast<int>(count)) == 1) {
        return;
    }
    // OpenSSL's generator failed to seed; the system's device is the next best source.
    std::random_device device;
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(device());
}

}  // namespace

std::string TextUtil::RandomAlphanumeric(int length) {
    if (length <= 0) return {};
    std::size_t n = static_cast<std::size_t>(length);
    std::vector<unsigned char> bytes(4 * n);
    FillCryptoRandom(bytes.data(), bytes.size());
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t v = static_cast<std::uint32_t>(bytes[4 * i]) |
                          static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
                          static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 |
                          static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
        out += IdentifierAlphabet[v % IdentifierAlphabet.size()];
    }
    return out;
}

bool TextUtil::ContainsIgnoreCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    for (std::size_t start = 0; start + part.size() <= text.size(); ++start) {
        std::size_t k = 0;
        while (k < part.size() && ToLower(text[start + k]) == ToLower(part[k])) ++k;
        if (k == part.size()) return true;
    }
    return false;
}

std::optional<nlohmann::ordered_json> TextUtil::ParseJsonMap(std::string_view json) {
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(json.begin(), json.end(), nullptr,
                                                                 false);
    if (!value.is_object()) return std::nullopt;
    return value;
}
