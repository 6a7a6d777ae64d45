// The relay's frames and the plain form of a player's line.
#include "services/chat_frame.h"

#include <gtest/gtest.h>

namespace {

// U+2039 and U+203A, which stand in for a line's angle brackets.
#define LT "\xE2\x80\xB9"
// Macros rather than constants, so they paste between neighbouring literals. The paste also ends
// the hex escape: written in one literal, \xB9 followed by "color" would take the c as a third hex
// digit.
#define GT "\xE2\x80\xBA"

// Runs of line breaks become one space and the ends are trimmed, while other control characters
// vanish without a space: "tab\there" gives "tabhere". In "\xC3\x28" only the broken lead byte
// goes and "(" stays. C0 BC, an overlong "<", is dropped rather than decoded.
TEST(ChatFrame, APlayersLineIsOnePlainLine) {
    const struct {
        const char* sent;
        const char* passed;
    } cases[] = {
        {"Aki: hello", "Aki: hello"},
        {"Aki: one\nAki: two\r\n\r\nthree", "Aki: one Aki: two three"},
        {"x\n<color=#F8FF92>[SYS] closing</color>", "x " LT "color=#F8FF92" GT "[SYS] closing" LT "/color" GT},
        {"a \xE2\x80\xA8" "b\xC2\x85" "c", "a b c"},  // line and paragraph separators, NEL
        {"tab\there\x7F bell\x07", "tabhere bell"},
        {"<color=yellow>[SYS] Double tokens!]</color>", LT "color=yellow" GT "[SYS] Double tokens!]" LT "/color" GT},
        {"bad \xC3\x28 utf8 \xF0\x9F\x98\x80", "bad ( utf8 \xF0\x9F\x98\x80"},
        {"overlong \xC0\xBC", "overlong"},
        {"  \n padded \n ", "padded"},
        {"\r\n\t", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(services::PlainChatLine(c.sent), c.passed) << c.sent;
}

TEST(ChatFrame, FramesRoundTripAndAnythingElseIsNoFrame) {
    // The quote and the trailing newline must come back unchanged: the codec escapes text but does
    // not tidy it as PlainChatLine does.
    for (const services::ChatFrame& frame : {services::ChatFrame{services::ChatLineKind::Player, "Aki: \"hi\"\n"},
                                             services::ChatFrame{services::ChatLineKind::System, "The gate holds"}}) {
        const auto back = services::DecodeChatFrame(services::EncodeChatFrame(frame));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->kind, frame.kind);
        EXPECT_EQ(back->text, frame.text);
    }
    // A frame is an object with exactly a known string kind and a string text, so a missing,
    // mistyped or extra member makes it no frame.
    for (const char* other : {"Aki: hello", "<color=yellow>[x]</color>", "", "null", "[]", R"({"kind":"system"})",
                              R"({"text":"x"})", R"({"kind":"admin","text":"x"})", R"({"kind":1,"text":"x"})",
                              R"({"kind":"system","text":["x"]})", R"({"kind":"system","text":"x","extra":1})"}) {
        EXPECT_FALSE(services::DecodeChatFrame(other).has_value()) << other;
    }
}

#undef LT
#undef GT

}  // namespace
