// PBKDF2-HMAC-SHA256 password hashing through OpenSSL's libcrypto.
#include "backend/password_hash.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

// Makes and checks the stored text of a password hash. Create draws a random salt, derives the
// hash and joins scheme, iteration count, salt and hash with "$". Verify takes such a text apart
// through Parse, derives again with the salt and count found there and compares the results.
// IsWellFormed uses the same Parse but derives nothing, so it can judge a text without the
// password.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Beyond this a stored text is taken for an attack on the check's running time.
constexpr int kMaxIterations = 10'000'000;

std::string Base64(const unsigned char* bytes, std::size_t size) {
    // Four characters for each started group of three bytes, plus the terminating zero that
    // EVP_EncodeBlock writes: the 16-byte salt needs 25, and its 24 characters shrink to 22 once
    // the padding is dropped.
    std::vector<unsigned char> out(4 * ((size + 2) / 3) + 1);
    int length = EVP_EncodeBlock(out.data(), bytes, static_cast<int>(size));
    std::string text(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length));
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

std::optional<std::vector<unsigned char>> FromBase64(std::string_view text, std::size_t expected) {
    std::string padded(text);
    while (padded.size() % 4 != 0) padded.push_back('=');
    std::vector<unsigned char> out(padded.size() / 4 * 3 + 1);
    int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(padded.data()),
                                 static_cast<int>(padded.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes. A 22-character salt is padded to 24
    // and decodes to 18 bytes, of which the last 2 are dropped to leave 16.
    std::size_t padding = padded.size() - text.size();
    std::size_t size = static_cast<std::size_t>(length) - padding;
    if (size != expected) return std::nullopt;
    out.resize(size);
    return out;
}

// No buffer lengths are passed: salt must hold kSaltBytes and hash must have room for kHashBytes.
bool Derive(std::string_view password, const unsigned char* salt, int iterations, unsigned char* hash) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, kSaltBytes, iterations,
                             EVP_sha256(), kHashBytes, hash) == 1;
}

}  // namespace

std::string PasswordHash::Create(std::string_view password, int iterations) {
    // The same limits as in Parse, so a count accepted here is accepted again when the text is
    // checked.
    if (iterations < 1 || iterations > kMaxIterations) return {};
    std::array<unsigned char, kSaltBytes> salt{};
    std::array<unsigned char, kHashBytes> hash{};
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return {};
    if (!Derive(password, salt.data(), iterations, hash.data())) return {};
    std::string text(kScheme);
    text += "$" + std::to_string(iterations) + "$" + Base64(salt.data(), salt.size()) + "$" +
            Base64(hash.data(), hash.size());
    OPENSSL_cleanse(hash.data(), hash.size());
    return text;
}

namespace {

struct Parsed {
    int iterations = 0;
    std::array<unsigned char, kSaltBytes> salt{};
    std::array<unsigned char, kHashBytes> hash{};
};

std::optional<Parsed> Parse(std::string_view stored) {
    std::array<std::string_view, 4> parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The first three parts end at a "$" and the fourth takes whatever is left, so an extra
        // "$" turns up in parts[3] and is refused below.
        std::size_t end = i + 1 < parts.size() ? stored.find('$') : stored.size();
        if (end == std::string_view::npos) return std::nullopt;
        parts[i] = stored.substr(0, end);
        stored.remove_prefix(end == stored.size() ? end : end + 1);
    }
    if (parts[0] != PasswordHash::kScheme || parts[3].find('$') != std::string_view::npos) return std::nullopt;
    Parsed parsed;
    auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), parsed.iterations);
    // from_chars stops at the first character that is no digit, so the end is compared too;
    // otherwise "1000x" would pass as 1000.
    if (error != std::errc() || end != parts[1].data() + parts[1].size()) return std::nullopt;
    if (parsed.iterations < 1 || parsed.iterations > kMaxIterations) return std::nullopt;
    auto salt = FromBase64(parts[2], kSaltBytes);
    auto expected = FromBase64(parts[3], kHashBytes);
    if (!salt || !expected) return std::nullopt;
    // FromBase64 has already checked the exact sizes, so these copies stay within both buffers.
    std::copy_n(salt->begin(), kSaltBytes, parsed.salt.begin());
    std::copy_n(expected->begin(), kHashBytes, parsed.hash.begin());
    return parsed;
}

}  // namespace

bool PasswordHash::Verify(std::string_view password, std::string_view stored) {
    const std::optional<Parsed> parsed = Parse(stored);
    if (!parsed) return false;
    std::array<unsigned char, kHashBytes> actual{};
    if (!Derive(password, parsed->salt.data(), parsed->iterations, actual.data())) return false;
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so the timing does not show how
    // much of the hash matched.
    bool same = CRYPTO_memcmp(actual.data(), parsed->hash.data(), kHashBytes) == 0;
    OPENSSL_cleanse(actual.data(), actual.size());
    return same;
}

bool PasswordHash::IsWellFormed(std::string_view stored, int minIterations) {
    const std::optional<Parsed> parsed = Parse(stored);
    return parsed && parsed->iterations >= minIterations;
}
