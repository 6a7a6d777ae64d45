// The stored form of an account password: a salted, slow hash that names its own parameters.
#pragma once

#include <string>
#include <string_view>

// "pbkdf2_sha256$<iterations>$<salt>$<hash>": PBKDF2-HMAC-SHA256 over the password's UTF-8
// bytes with a random 16-byte salt, salt and 32-byte hash in unpadded base64. The text
// carries everything a check needs, so the iteration count can rise later without breaking
// stored passwords. Nothing here logs or keeps the password.
class PasswordHash {
public:
    static constexpr int kDefaultIterations = 600000;
    static constexpr std::string_view kScheme = "pbkdf2_sha256";

    // Empty only when the system's random source or the hash fails.
    static std::string Create(std::string_view password, int iterations = kDefaultIterations);
    // Whether the password matches a stored text; a text in any other form never matches.
    static bool Verify(std::string_view password, std::string_view stored);
    // Whether a text is a stored hash of this form with at least `minIterations` (a hash that
    // another machine made, before it is kept).
    static bool IsWellFormed(std::string_view stored, int minIterations);
};
