// The game utility's text operations: the name rule, display clean-up, identifiers, digests.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "data/text_util.h"
#include "shell/game_utility.h"

namespace {

// Taken together, the cases need at least three ASCII letters or digits, only underscore and
// hyphen besides them, and no separator directly followed by itself. So a_-b1 passes because its
// neighbouring separators differ, while a__b_c1 fails on the doubled underscore and ab_ fails
// because a separator does not count towards the three.
TEST(GameUtilityTextTest, NameRule) {
    struct Case {
        std::string name;
        bool valid;
    };
    // The literal holding the two UTF-8 bytes is split before aru because a hex escape takes in
    // every hex digit that follows, and the letter a is one. The 5000-letter name shows there is
    // no upper length limit up to that size, and its twin ending in two hyphens shows that the
    // check reads to the very end.
    const Case cases[] = {
        {"ab1", true},         {"Kaito-r_99", true},   {"abc", true},      {"123", true},
        {"A_b-C", true},       {"a_-b1", true},        {"_abc", true},     {"abc-", true},
        {"ab", false},         {"a-b", false},         {"__abc", false},   {"ab--cd", false},
        {"___", false},        {"", false},            {"ab c", false},
        {"\xC3\x91" "aru", false},
        {"abc!", false},       {"-_-_-", false},       {"ab_", false},     {"a__b_c1", false},
        {"abc\n", false},      {std::string(5000, 'a'), true},
        {std::string(5000, 'a') + "--", false},
    };
    // The hand-written rule must agree with the published expression on every case.
    const std::regex rule(std::string(GameUtility::NameRule), std::regex::ECMAScript);
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtility::IsValidName(c.name), c.valid) << c.name;
        // Some std::regex engines recurse for each matched character, so a 5000-character name
        // could exhaust the stack. The two long names are therefore judged by IsValidName alone.
        if (c.name.size() < 100) {
            EXPECT_EQ(std::regex_match(c.name, rule), c.valid) << c.name;
        }
    }
}

// A leading number goes only when an underscore follows it: 12_fire_ball loses its 12, but 12fire
// keeps it and becomes 12Fire. Words wholly in capitals stay as they are, while mixed case is
// lowered after its first letter, so mIxEd becomes Mixed.
TEST(GameUtilityTextTest, DisplayNames) {
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"12_fire_ball", "Fire Ball"},
        {"3_wind_blade", "Wind Blade"},
        {"fire_ball", "Fire Ball"},
        {"ATB_meter", "ATB Meter"},
        {"water_BIG_wave", "Water BIG Wave"},
        {"mIxEd_case", "Mixed Case"},
        {"12fire", "12Fire"},
        {"7_", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GameUtility::ToDisplayName(c.text), c.want) << c.text;
}

// Each capital starts a new word, even inside an abbreviation, which is why ATBMeter comes apart
// into single letters. A space already in front of a capital is not doubled, and one at the start
// of the text is dropped.
TEST(GameUtilityTextTest, SplitCamelCase) {
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"GuildWar", "Guild War"},
        {"ATBMeter", "A T B Meter"},
        {"already spaced", "already spaced"},
        {" Lead", "Lead"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GameUtility::SplitCamelCase(c.text), c.want) << c.text;
}

// The second argument is the text looked for. Its dot matches just a dot, so a.c is not found in
// abc as it would be by a pattern search. An empty search text is found in abc, and one longer
// than the text is not found.
TEST(GameUtilityTextTest, ContainsIgnoreCaseIsLiteral) {
    EXPECT_TRUE(TextUtil::ContainsIgnoreCase("Fire Ball", "BALL"));
    EXPECT_TRUE(TextUtil::ContainsIgnoreCase("a.c x", "A.C"));
    EXPECT_FALSE(TextUtil::ContainsIgnoreCase("abc", "a.c"));
    EXPECT_TRUE(TextUtil::ContainsIgnoreCase("abc", ""));
    EXPECT_FALSE(TextUtil::ContainsIgnoreCase("", "a"));
    EXPECT_FALSE(TextUtil::ContainsIgnoreCase("ab", "abc"));
}

TEST(GameUtilityTextTest, ParseFirstNumber) {
    EXPECT_EQ(GameUtility::ParseFirstNumber("Stage 12 of 30"), 12);
    EXPECT_EQ(GameUtility::ParseFirstNumber("007"), 7);
    EXPECT_EQ(GameUtility::ParseFirstNumber("abc"), std::nullopt);
    EXPECT_EQ(GameUtility::ParseFirstNumber(""), std::nullopt);
    // 99999999999 is above 2147483647, the largest 32-bit signed value. The result is no value,
    // not a wrapped or clamped number, so callers see the same outcome as for text without digits.
    EXPECT_EQ(GameUtility::ParseFirstNumber("x99999999999"), std::nullopt);
}

TEST(GameUtilityTextTest, RandomIdentifiers) {
    EXPECT_EQ(TextUtil::RandomAlphanumeric(0), "");
    // A negative length must give empty text. Converted unchecked to an unsigned size it would
    // become an enormous request.
    EXPECT_EQ(TextUtil::RandomAlphanumeric(-3), "");
    std::string id = TextUtil::RandomAlphanumeric(5000);
    ASSERT_EQ(id.size(), 5000u);
    std::set<char> seen(id.begin(), id.end());
    for (char c : seen) {
        EXPECT_NE(TextUtil::IdentifierAlphabet.find(c), std::string_view::npos) << c;
    }
    // With even draws each of the 62 symbols turns up about 80 times in 5000, so a missing one
    // points to a symbol that cannot be drawn, not to bad luck.
    EXPECT_EQ(seen.size(), 62u);
    // Twelve characters allow about 3.2e21 values, so two equal results would mean the generator
    // repeats itself.
    EXPECT_NE(TextUtil::RandomAlphanumeric(12), TextUtil::RandomAlphanumeric(12));

    std::string digits = GameUtility::RandomDigits(40);
    ASSERT_EQ(digits.size(), 40u);
    for (char c : digits) EXPECT_TRUE(c >= '0' && c <= '9') << c;
}

// The comparison is case-sensitive, so the digest must be lowercase, and each of its 16 bytes must
// print as two digits to give 32 characters.
TEST(GameUtilityTextTest, Md5Hex) {
    EXPECT_EQ(GameUtility::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(GameUtility::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GameUtility::Md5Hex("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
}

// Element names match by exact case: fire in lowercase gives empty text, just like None.
TEST(GameUtilityTextTest, ElementDescriptions) {
    const std::string innate = "<color=#FFA500>Innate ability</color>: ";
    struct Case {
        const char* element;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Fire",
         {"Starts with +10% damage", "+10% damage when using fire jutsus",
          "+0.5 damage per stat point", "+0.4 AGI per stat point", "+30 HP per stat point",
          innate + "Combustion (20% chance to increase damage by 50%)"}},
        {"Water",
         {"Starts with +10% purification chance", "+10% damage when using water jutsus",
          "+45 CP per stat point", "+0.3 purify per stat point", "+0.4 AGI per stat point",
          "+30 HP per stat point",
          innate + "Excitation (15% chance to use skill without consuming CP)."}},
        {"Wind",
         {"Starts with +10% dodge chance", "+10% damage when using wind jutsus",
          "+0.45 AGI per stat point", "+25 HP per stat point",
          innate + "Breeze (5% chance to reduce resting skills cooldown by 1)."}},
        {"Lightning",
         {"Starts with +10% critical hit chance", "+10% damage when using lightning jutsus",
          "+0.5 crit chance per stat point", "+0.4 AGI per stat point", "+30 HP per stat point",
          innate + "Engross (10% chance to ignore 40% of target's dodge rate and land a 100% "
                   "chance critical attack)"}},
        {"Earth",
         {"Starts with +10% protection and resistance", "+10% damage when using earth jutsus",
          "+45 HP per stat point", "+0.35 AGI per stat point",
          innate + "Harden (8% chance to rebound 20% of damage received)."}},
        {"fire", {}},
        {"None", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::string want;
        // The separator goes in front of every line but the first, so seven lines hold six
        // newlines and an empty list stays an empty string. The parentheses matter, since plus
        // binds tighter than the conditional.
        for (const std::string& line : c.lines) want += (want.empty() ? "" : "\n") + line;
        EXPECT_EQ(GameUtility::ElementDescription(c.element), want) << c.element;
    }
}

TEST(GameUtilityTextTest, FixedMessages) {
    EXPECT_EQ(GameUtility::AdUnavailableMessage(),
              "No available reward ad right now or the ad might still be loading. Please try again "
              "later.");
}

}  // namespace
