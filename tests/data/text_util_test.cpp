// Random identifiers as their bytes pick them.
#include "data/text_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins the mapping from raw bytes to identifier characters, where fewer than four bytes left at
// the end pick nothing, as the lone 07 after "A1" shows.
TEST(TextUtilTest, EachFourBytesPickOneCharacterLittleEndianModuloTheAlphabet) {
    using namespace std::string_literals;
    struct Case {
        // The s literals carry their length, so zero bytes survive; a plain C string would end at
        // the first one.
        std::string bytes;
        std::string picked;
    } cases[] = {
        {""s, ""},
        {"\x00\x00\x00"s, ""},
        {"\x00\x00\x00\x00"s, "a"},
        {"\x3d\x00\x00\x00"s, "0"},
        {"\x3e\x00\x00\x00"s, "a"},
        // 256 = 4 * 62 + 8: the low byte comes first.
        {"\x00\x01\x00\x00"s, "i"},
        {"\x00\x00\x00\x01"s, std::string(1, TextUtil::IdentifierAlphabet[(1u << 24) % 62])},
        {"\xff\xff\xff\xff"s, std::string(1, TextUtil::IdentifierAlphabet[0xffffffffu % 62])},
        {"\x1a\x00\x00\x00\x34\x00\x00\x00\x07"s, "A1"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextUtil::AlphanumericFromBytes(c.bytes), c.picked) << c.picked;
}

}  // namespace
