// Composite formatting, half-to-even rounding and rich-text colour tags of the display texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/text_format.h"
#include "data/text_util.h"
#include "shell/game_utility.h"

namespace {

// Checks the game's display texts against tables of input and exact output. Each formatting table
// builds its results while its rows are made, and ExpectAll then compares them, naming the row
// that differs. The tables cover placeholders, number specifications and colour tags; the two
// rounding functions have tables of their own. Ties going to the even neighbour is the rule that
// runs through both the formatting and the rounding.
struct FormatCase {
    const char* what;
    std::string got;
    std::string want;
};

// Uses a non-fatal expectation, so one wrong row does not hide the rows after it.
void ExpectAll(const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(GameUtilityFormatTest, Placeholders) {
    std::string owned = "owned";
    // The number after the comma is a minimum width, negative for left alignment, and is applied
    // after the specification: 3.14159 with F1 becomes "3.1" and is then padded to six characters.
    // Doubled braces give a single literal one, and an argument may be used more than once or out
    // of order.
    ExpectAll({
        {"int", TextFormat::Format("{0}", 42), "42"},
        {"negative", TextFormat::Format("{0}", -7), "-7"},
        {"int64", TextFormat::Format("{0}", std::int64_t{4102444800}), "4102444800"},
        {"unsigned", TextFormat::Format("{0}", 7u), "7"},
        {"literal", TextFormat::Format("{0}", "text"), "text"},
        {"string", TextFormat::Format("[{0}]", owned), "[owned]"},
        {"view", TextFormat::Format("{0}", std::string_view("view")), "view"},
        {"bool", TextFormat::Format("{0}/{1}", true, false), "True/False"},
        {"char", TextFormat::Format("{0}", 'x'), "x"},
        {"reorder", TextFormat::Format("{1} {0} {1}", "a", "b"), "b a b"},
        {"no args", TextFormat::Format("plain"), "plain"},
        {"launcher", TextFormat::Format("Downloading {0} ({1:F2}%)...", "Stats Overrides", 12.3456),
         "Downloading Stats Overrides (12.35%)..."},
        {"team", TextFormat::Format("{0}/{1}", 1, GameUtility::MaxTeamCount), "1/2"},
        {"escaped braces", TextFormat::Format("{{0}} {0}", 5), "{0} 5"},
        {"escaped close", TextFormat::Format("a}}b"), "a}b"},
        {"right aligned", TextFormat::Format("[{0,5}]", 42), "[   42]"},
        {"left aligned", TextFormat::Format("[{0,-5}]", 42), "[42   ]"},
        {"aligned spec", TextFormat::Format("[{0,6:F1}]", 3.14159), "[   3.1]"},
    });
}

TEST(GameUtilityFormatTest, FaultyPlaceholdersShowAsWritten) {
    // A damaged placeholder stays visible in the text instead of throwing or vanishing. The last
    // row differs: the index is valid and only the specification is unknown, so the value appears
    // in its default form.
    ExpectAll({
        {"index without argument", TextFormat::Format("{2}", 1), "{2}"},
        {"no arguments", TextFormat::Format("{0}"), "{0}"},
        {"unclosed", TextFormat::Format("{0", 1), "{0"},
        {"unclosed spec", TextFormat::Format("{0:F2", 1.0), "{0:F2"},
        {"not a number", TextFormat::Format("{x}", 1), "{x}"},
        {"lone close", TextFormat::Format("a } b"), "a } b"},
        {"unknown spec", TextFormat::Format("{0:Q}", 5), "5"},
    });
}

TEST(GameUtilityFormatTest, NumberSpecs) {
    // Ties are judged on the binary value. 0.125 and 0.375 are exact, so they are true ties and go
    // to 0.12 and 0.38; 2.675 is stored slightly below the tie and gives 2.67. A result that
    // rounds to zero loses its minus sign. For D the number is a minimum of digits, which is why
    // 123 stays whole under D2.
    ExpectAll({
        {"F2", TextFormat::Format("{0:F2}", 12.3456), "12.35"},
        {"F2 exact tie to even down", TextFormat::Format("{0:F2}", 0.125), "0.12"},
        {"F2 exact tie to even up", TextFormat::Format("{0:F2}", 0.375), "0.38"},
        {"F2 below the tie in binary", TextFormat::Format("{0:F2}", 2.675), "2.67"},
        {"F0 half to even", TextFormat::Format("{0:F0} {1:F0} {2:F0}", 0.5, 1.5, 2.5), "0 2 2"},
        {"F2 negative zero", TextFormat::Format("{0:F2}", -0.001), "0.00"},
        {"F2 of an int", TextFormat::Format("{0:F2}", 7), "7.00"},
        {"F without digits", TextFormat::Format("{0:F}", 1.5), "1.50"},
        {"f lower case", TextFormat::Format("{0:f1}", 2.25), "2.2"},
        {"F2 of a float", TextFormat::Format("{0:F2}", 0.4f), "0.40"},
        {"N0", TextFormat::Format("{0:N0}", 25000), "25,000"},
        {"N0 millions", TextFormat::Format("{0:N0}", 1234567), "1,234,567"},
        {"N0 negative", TextFormat::Format("{0:N0}", -1234567), "-1,234,567"},
        {"N0 small", TextFormat::Format("{0:N0} {1:N0}", 999, 0), "999 0"},
        {"n0 lower case", TextFormat::Format("{0:n0}", 1000), "1,000"},
        {"N0 double tie to even", TextFormat::Format("{0:N0} {1:N0}", 1234.5, 1235.5),
         "1,234 1,236"},
        {"N2", TextFormat::Format("{0:N2}", 1234567.891), "1,234,567.89"},
        {"N default decimals", TextFormat::Format("{0:N}", 1000), "1,000.00"},
        {"D2", TextFormat::Format("{0:D2}:{1:D2}", 5, 123), "05:123"},
        {"D3 negative", TextFormat::Format("{0:D3}", -5), "-005"},
        {"X", TextFormat::Format("{0:X} {1:x4}", 255, 255), "FF 00ff"},
    });
}

TEST(GameUtilityFormatTest, DefaultNumberFormShowsNoFloatNoise) {
    // The default form drops the binary noise of 0.1 + 0.2, while R keeps all the digits needed to
    // read the same double back. The exponent form starts at 1E+15 for large values and below
    // 0.0001 for small ones: 0.0001 is still written out, 0.00001 becomes 1E-05.
    ExpectAll({
        {"half", TextFormat::Format("{0}", 0.5), "0.5"},
        {"double sum", TextFormat::Format("{0}", 0.1 + 0.2), "0.3"},
        {"double difference", TextFormat::Format("{0}", 0.4 - 0.05), "0.35"},
        {"float sum", TextFormat::Format("{0}", 0.4f + 0.05f), "0.45"},
        {"whole float", TextFormat::Format("{0}", 45.0f), "45"},
        {"large whole", TextFormat::Format("{0}", 123456789012.0), "123456789012"},
        {"exponent", TextFormat::Format("{0} {1}", 1e15, 0.00001), "1E+15 1E-05"},
        {"small fixed", TextFormat::Format("{0}", 0.0001), "0.0001"},
        {"negative zero", TextFormat::Format("{0}", -0.0), "0"},
        {"not a number", TextFormat::Format("{0}", std::nan("")), "NaN"},
        {"infinity", TextFormat::Format("{0:F2}", -std::numeric_limits<double>::infinity()),
         "-Infinity"},
        {"round trip", TextFormat::Format("{0:R}", 0.1 + 0.2), "0.30000000000000004"},
        {"G3", TextFormat::Format("{0:G3}", 3.14159), "3.14"},
    });
}

TEST(GameUtilityFormatTest, RoundToIntTakesHalvesToEven) {
    struct Case {
        double value;
        int want;
    };
    // Halves go to the even neighbour on both sides of zero: 2.5 gives 2, 3.5 gives 4 and -1.5
    // gives -2. Converting an out-of-range double or NaN to int is undefined in C++, so such
    // values need a defined result: the nearest int limit, and 0 for NaN.
    const Case cases[] = {
        {0.5, 0},    {1.5, 2},     {2.5, 2},          {3.5, 4},           {-0.5, 0},
        {-1.5, -2},  {-2.5, -2},   {2.4999, 2},       {2.5000001, 3},     {-2.6, -3},
        {7.0, 7},    {1e20, std::numeric_limits<int>::max()},
        {-1e20, std::numeric_limits<int>::min()},      {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFormat::RoundToInt(c.value), c.want) << c.value;
        EXPECT_EQ(TextFormat::RoundToInt(c.value), c.want) << c.value;
    }
}

TEST(GameUtilityFormatTest, RoundToDecimalsTakesHalvesToEven) {
    struct Case {
        double value;
        int decimals;
        double want;
    };
    // 12.345 times 100 is the tie 1234.5 in double arithmetic, which goes to the even 1234 and so
    // to 12.34. At 1e17 a double has no fraction left, so the value must come back unchanged.
    const Case cases[] = {
        {1.125, 2, 1.12}, {0.375, 2, 0.38}, {12.345, 2, 12.34}, {-0.125, 2, -0.12},
        {2.5, 0, 2.0},    {3.5, 0, 4.0},    {12.3456, 2, 12.35}, {1e17, 2, 1e17},
    };
    for (const Case& c : cases) {
        // Allows a difference of a few units in the last place, since decimal results such as 1.12
        // have no exact binary form.
        EXPECT_DOUBLE_EQ(TextFormat::RoundTo(c.value, c.decimals), c.want) << c.value;
    }
    // "Damage: {0}%" shows the rounded value in the default form.
    EXPECT_EQ(TextFormat::Format("Damage: {0}%", TextFormat::RoundTo(0.123456 * 100, 2)),
              "Damage: 12.35%");
}

TEST(GameUtilityFormatTest, RichTextColourTags) {
    // Empty text still gets its pair of tags. Position 9 is no known guild position and takes the
    // same colour as Member.
    ExpectAll({
        {"colored",
         GameUtility::Colored(RichTextColor::Lilac, TextFormat::Format("{0} Gold", 500)),
         "<color=#C1AAFF>500 Gold</color>"},
        {"yellow", GameUtility::Colored(RichTextColor::Yellow, ""), "<color=#F8FF92></color>"},
        {"leader", GameUtility::GuildPositionColored(GuildPosition::Leader, "Kai"),
         "<color=#FF3636>Kai</color>"},
        {"co-leader", GameUtility::GuildPositionColored(GuildPosition::CoLeader, "Kai"),
         "<color=#FDCEFF>Kai</color>"},
        {"elder", GameUtility::GuildPositionColored(GuildPosition::Elder, "Kai"),
         "<color=#36D1FF>Kai</color>"},
        {"elite", GameUtility::GuildPositionColored(GuildPosition::Elite, "Kai"),
         "<color=#6AFD68>Kai</color>"},
        {"member", GameUtility::GuildPositionColored(GuildPosition::Member, "Kai"),
         "<color=#C8743F>Kai</color>"},
        {"unknown position",
         GameUtility::GuildPositionColored(GameUtility::IntToGuildPosition(9), "Kai"),
         "<color=#C8743F>Kai</color>"},
    });
    // These two are colour values and not tag text; in hexadecimal they are FFE639 and 39B7FF,
    // both fully opaque.
    EXPECT_EQ(GameUtility::HighlightColorA, ui::Color::FromBytes(255, 230, 57, 255));
    EXPECT_EQ(GameUtility::HighlightColorB, ui::Color::FromBytes(57, 183, 255, 255));
}

}  // namespace
