// What the signed texts of the services share: hexadecimal text and HMAC-SHA256.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace services {

// Lower-case hexadecimal digits, two per byte.
std::string HexOf(std::string_view bytes);
// The bytes of lower-case hexadecimal text; nothing for an odd length or another character.
std::optional<std::string> FromHex(std::string_view hex);
// The raw 32-byte HMAC-SHA256 of `message` under `key`.
std::string HmacSha256(std::string_view key, std::string_view message);

}  // namespace services
