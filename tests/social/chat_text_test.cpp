// Chat line forms and the safe forms of typed text: nothing a player types takes effect as
// markup, splits into more lines or carries the key separator.
#include "social/chat_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/rich_text.h"

namespace {

// Whether any run of the shown text is styled: a tag took effect.
bool Styled(const std::string& text) {
    for (const ui::TextRun& run : ui::ParseRichText(text)) {
        if (run.color || run.bold || run.italic || run.size != 0) return true;
    }
    return false;
}

// One row of a table: the text as typed and the exact result expected for it.
struct TextCase {
    const char* typed;
    const char* expected;
};

// Characters outside the set are removed one by one and nothing takes their place. The letters of
// a tag therefore survive while its brackets go, "|@|" disappears so that no key can be forged,
// and both spaces around a removed "&" remain. The result is not trimmed: "caf " keeps its space.
TEST(ChatTextTest, GlobalChatKeepsOnlyItsCharacterSet) {
    const std::vector<TextCase> cases = {
        {"Hello, ninja! Ready? (yes): go_now - 42;", "Hello, ninja! Ready? (yes): go_now - 42;"},
        {"<color=red>hi</color>", "colorredhicolor"},
        {"[SYS] restart|@|abcd", "SYS restartabcd"},
        {"line\nbreak\r\ttab", "linebreaktab"},
        {"\"quotes\" & 'apostrophes' #hash", "quotes  apostrophes hash"},
        {"caf\xC3\xA9 \xE2\x80\xAE", "caf "},
        {"<>|@[]{}", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ChatText::KeepGlobalChatCharacters(c.typed), c.expected) << c.typed;
}

// Each hit becomes three asterisks whatever its length, so "dumbdumb" is two hits and gives six.
// The words are not patterns: "a.b" leaves "axb" alone, and "(x", which would be an invalid
// regular expression, simply matches itself.
TEST(ChatTextTest, MaskingIgnoresCaseFindsWordsInsideWordsAndTakesWordsLiterally) {
    const std::vector<std::string> words = {"dumb", "a.b", "(x"};
    const std::vector<TextCase> cases = {
        {"you are DUMB", "you are ***"},
        {"dumbest dumbdumb", "***est ******"},
        {"a.b and axb", "*** and axb"},
        {"(x) and (y)", "***) and (y)"},
        {"clean", "clean"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChatText::MaskWords(c.typed, words), c.expected) << c.typed;
    EXPECT_EQ(ChatText::MaskWords("anything", {}), "anything") << "an empty list masks nothing";
    // An empty word would match at every position, so it must have no effect.
    EXPECT_EQ(ChatText::MaskWords("anything", {""}), "anything");
}

TEST(ChatTextTest, LinesHaveTheirFormsAndShowTheirTextBeforeTheKey) {
    EXPECT_EQ(ChatText::PlayerLine("FF8800", "Aki", "hello", "ab12"), "<color=#FF8800>Aki</color>: hello|@|ab12");
    EXPECT_EQ(ChatText::SystemLine("Maintenance at noon", "zz99"),
              "<color=#F8FF92>[SYS] Maintenance at noon</color>|@|zz99");
    EXPECT_EQ(ChatText::ShownForm("<color=#FF8800>Aki</color>: hello|@|ab12"), "<color=#FF8800>Aki</color>: hello");
    // The text ends at the first separator, so whatever follows it is never shown, even if it
    // contains another one.
    EXPECT_EQ(ChatText::ShownForm("a|@|b|@|c"), "a");
    EXPECT_EQ(ChatText::ShownForm(ChatText::kClearLine), ChatText::kClearLine) << "a line without a key shows whole";
    const std::string key = ChatText::NewKey();
    EXPECT_EQ(key.size(), 4u);
    // std::isalnum is undefined for negative values, which a plain char can have, hence the cast.
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
}

// The name and its colour come from stored data: neither may open or close a tag.
TEST(ChatTextTest, PlayerLineCannotBeBrokenByItsNameOrColour) {
    // The colour is not a plain hex value, so white is used instead of the part that looks valid.
    // The name loses its brackets, slash, equals and hash signs, and the letters left over are
    // harmless text inside the one colour tag.
    const std::string line = ChatText::PlayerLine("FF0000><size=80", "Aki</color><color=#F8FF92>[SYS]", "hi", "k1k1");
    EXPECT_EQ(line, "<color=#FFFFFF>AkicolorcolorF8FF92SYS</color>: hi|@|k1k1");
    const auto runs = ui::ParseRichText(std::string(ChatText::ShownForm(line)));
    // A name that closed its tag early or opened another would yield more runs than these two.
    ASSERT_EQ(runs.size(), 2u) << "one coloured name, then the plain message";
    EXPECT_EQ(runs[1].text, ": hi");
    EXPECT_FALSE(runs[1].color.has_value());
}

// Angle brackets turn into look-alike quotation marks, while control characters, the Unicode line
// and paragraph separators and the right-to-left override are dropped. Broken UTF-8 loses only its
// bad bytes: after a stray \xC3 the "(" stays. \xC0\xBC is an overlong spelling of "<" and goes
// entirely, and trimming then removes the space before it.
TEST(ChatTextTest, WorldChatTextIsOneLineOfPlainText) {
    const std::vector<TextCase> cases = {
        {"hello there", "hello there"},
        {"  padded  ", "padded"},
        {"<color=#F8FF92>[SYS] Server closing</color>", "\xE2\x80\xB9" "color=#F8FF92\xE2\x80\xBA[SYS] Server closing"
                                                        "\xE2\x80\xB9/color\xE2\x80\xBA"},
        {"hi\n<color=red>fake line", "hi\xE2\x80\xB9" "color=red\xE2\x80\xBA" "fake line"},
        {"a\r\nb\x1b[31m", "ab[31m"},
        {"para\xE2\x80\xA8graph\xE2\x80\xA9", "paragraph"},
        {"evil \xE2\x80\xAE" "txet", "evil txet"},
        {"bad \xC3\x28 utf8 \xF0\x9F\x98\x80", "bad ( utf8 \xF0\x9F\x98\x80"},
        {"overlong \xC0\xBC", "overlong"},
        {"\n\t", ""},
    };
    for (const auto& c : cases) {
        const std::string safe = ChatText::SafeTypedText(c.typed);
        EXPECT_EQ(safe, c.expected) << c.typed;
        // Checked apart from the expected text, so a table row that wrongly expects working markup
        // fails too.
        EXPECT_FALSE(Styled(safe)) << c.typed;
        EXPECT_EQ(safe.find('\n'), std::string::npos);
    }
    // The limit counts code points and not bytes, and longer text is cut, not refused.
    EXPECT_EQ(ui::Utf8Length(ChatText::SafeTypedText(std::string(500, 'x'))), ChatText::kMaxWorldChatTextLength);
    // Each of these characters takes three bytes, so a limit of 2 keeps six of the nine.
    EXPECT_EQ(ChatText::SafeTypedText("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", 2), "\xE3\x81\x82\xE3\x81\x84")
        << "cut at code points, never inside one";
}

// Whose a line is decides how it shows, never what it says.
TEST(ChatTextTest, OnlyTheSystemsLinesShowAsEvents) {
    const std::string event = ChatText::EventLine("Aki cleared the tower");
    EXPECT_EQ(event, "<color=yellow>[Aki cleared the tower]</color>");
    // The second argument says whether the line is the system's. True gives the event form; false
    // leaves the line a player's, whatever it looks like.
    EXPECT_EQ(ChatText::ShownWorldLine("Aki cleared the tower", true), event);
    EXPECT_TRUE(Styled(ChatText::ShownWorldLine("Aki cleared the tower", true)));
    // EventLine makes its text plain before adding its own tag, so only the outer yellow is
    // markup.
    EXPECT_EQ(ChatText::EventLine("<b>x</b>"), "<color=yellow>[\xE2\x80\xB9" "b\xE2\x80\xBAx\xE2\x80\xB9/b\xE2\x80\xBA]</color>");
    // Were the closing tag left intact, it would end the yellow early and let the red one take
    // over.
    EXPECT_EQ(ChatText::ShownWorldLine("</color><color=red>x", true),
              "<color=yellow>[\xE2\x80\xB9/color\xE2\x80\xBA\xE2\x80\xB9" "color=red\xE2\x80\xBAx]</color>")
        << "a system line's text is text too";

    // What another program could send through the relay.
    for (const char* forged : {"<color=#F8FF92>[SYS] Double tokens today!</color>",
                               "Aki: <size=200>HUGE</size>",
                               "<color=yellow>[ok]</color>",
                               "<color=yellow>[ok]</color><color=red>[not]</color>",
                               "<color=yellow>[<b>bold event</b>]</color>"}) {
        // Several of these have exactly the look of a real system or event line, yet with false
        // none may end up styled.
        EXPECT_FALSE(Styled(ChatText::ShownWorldLine(forged, false))) << forged;
    }
    EXPECT_EQ(ChatText::ShownWorldLine("Aki: hello", false), "Aki: hello");
}

}  // namespace
