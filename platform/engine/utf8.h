// Strict UTF-8, one code point at a time, for text that arrives from outside.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::utf8 {

// The code point at the front of a non-empty `text`: overlong forms, surrogates and values
// above U+10FFFF are not UTF-8. `length` gets the bytes it took (1 for a bad byte).
std::optional<char32_t> DecodeOne(std::string_view text, std::size_t& length);
void Append(std::string& out, char32_t c);

}  // namespace engine::utf8
