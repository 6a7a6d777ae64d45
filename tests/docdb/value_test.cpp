// Values, their conversions, the storage codec and the path parsers.
#include <gtest/gtest.h>

#include <limits>

#include "docdb/field_path.h"
#include "docdb/value_codec.h"
#include "docdb_test_util.h"

namespace docdb_test {
namespace {

using namespace docdb;

// Tables of inputs and wanted results pin down how a Value converts, compares and sorts, how
// documents pass through the JSON storage codec, and which paths the parsers take. Conversions
// have no error result: what cannot convert gives a fallback or an empty optional. The codec and
// the parsers answer with a status instead, DataLoss for bad stored text and InvalidArgument for a
// bad document or path. The tests share no state, so they can run in any order.
TEST(Conversions, ToInt32) {
    struct Row {
        Value in;
        std::int32_t want;
    };
    // Numbers out of range stop at the nearest limit: 2^40 gives the int32 maximum, not its low 32
    // bits, which are 0. Text counts only if the whole of it is a number, spaces around it aside,
    // so " -3 " gives -3 but "12abc" gives 0.
    const std::vector<Row> rows = {
        {Value(42), 42},
        {Value(std::int64_t{1} << 40), std::numeric_limits<std::int32_t>::max()},
        {Value(-(std::int64_t{1} << 40)), std::numeric_limits<std::int32_t>::min()},
        {Value(2.5), 2},  // half to even
        {Value(3.5), 4},
        {Value(-2.5), -2},
        {Value(1e30), std::numeric_limits<std::int32_t>::max()},
        {Value(true), 1},
        {Value("17"), 17},
        {Value(" -3 "), -3},
        {Value("4.5"), 4},
        {Value("12abc"), 0},
        {Value(), 0},
        {Value(List{1}), 0},
        {Value(Timestamp{5, 0}), 0},
    };
    for (const Row& r : rows) EXPECT_EQ(r.in.ToInt32(), r.want) << r.in.ToText();
    // The argument replaces the default fallback of 0, which lets a caller tell unreadable text
    // from a real zero.
    EXPECT_EQ(Value("x").ToInt32(-1), -1);
}

TEST(Conversions, ToBoolAndToText) {
    struct Row {
        Value in;
        bool flag;
        std::string text;
    };
    // Text is not true just for being non-empty: "no" is false, while "TRUE" and "2" are true.
    // Lists go by whether they hold anything. The double 1.0 prints as "1", so the text alone does
    // not show which kind of number it came from.
    const std::vector<Row> rows = {
        {Value(), false, ""},
        {Value(true), true, "True"},
        {Value(0), false, "0"},
        {Value(-7), true, "-7"},
        {Value(1.0), true, "1"},
        {Value(0.25), true, "0.25"},
        {Value("TRUE"), true, "TRUE"},
        {Value("no"), false, "no"},
        {Value("2"), true, "2"},
        {Value(Timestamp{0, 500000000}), true, "1970-01-01T00:00:00.5Z"},
        {Value(List{}), false, "[]"},
        {Value(List{1, "a"}), true, "[1,\"a\"]"},
        {Value(Map{{"k", false}}), true, "{\"k\":false}"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.in.ToBool(), r.flag) << r.text;
        EXPECT_EQ(r.in.ToText(), r.text);
    }
}

TEST(Conversions, TimestampToDateTime) {
    Timestamp t{1714566600, 250'000'999};
    auto when = Value(t).ToDateTime();
    ASSERT_TRUE(when);
    // A date-time counts microseconds: 1714566600 s times 1,000,000 plus 250,000. The last 999 ns
    // do not fit and are cut, which is why the way back below ends in 250'000'000.
    EXPECT_EQ(when->time_since_epoch().count(), 1714566600'250'000);
    EXPECT_EQ(Value(t).ToText(), "2024-05-01T12:30:00.250000999Z");
    EXPECT_EQ(Timestamp::FromDateTime(*when), (Timestamp{1714566600, 250'000'000}));
    // Nanoseconds stay non-negative, so the seconds round down: -1 ms is -1 s plus 999,000,000 ns.
    EXPECT_EQ(Timestamp::FromEpochMillis(-1), (Timestamp{-1, 999'000'000}));
    EXPECT_FALSE(Value(5).ToDateTime());
}

TEST(Codec, RoundTripsKeepEveryKind) {
    // The integer 1 and the double 1.0 must come back as different kinds. Fields really named
    // "$ts" and "$map" must not be read as the codec's own tags, and the numbers include the
    // lowest int64 and the smallest positive double.
    const std::vector<Document> docs = {
        {},
        {{"i", 1}, {"d", 1.0}, {"neg", -0.5}, {"big", std::numeric_limits<std::int64_t>::min()},
         {"huge", 1e300}, {"tiny", 5e-324}},
        {{"t", Timestamp{-62135596800, 0}}, {"u", Timestamp{253402300799, 999'999'999}}},
        {{"$ts", "a field that looks like a tag"}, {"$map", Map{{"$ts", List{1, 2}}}}},
        {{"text", "quote \" backslash \\ newline \n nul \x01 é 日本"}, {"null", nullptr}, {"b", false}},
        {{"nested", Map{{"l", List{Map{{"x", List{List{}}}}, Timestamp{1, 2}}}}}},
    };
    for (const Document& d : docs) {
        std::string json = EncodeDocument(d);
        auto back = DecodeDocument(json);
        ASSERT_TRUE(back.ok()) << json << ": " << back.message;
        // This equality also compares the kind, so an integer that came back as a double would
        // fail here.
        EXPECT_EQ(back.value, d) << json;
    }
}

TEST(Codec, RejectsWhatIsNotTheStorageForm) {
    // Some of these are valid JSON and still refused: a top level that is not an object, an empty
    // field name, an unknown "$x" tag, 1,000,000,000 nanoseconds (one too many), and 2^64-1, which
    // does not fit in an int64.
    const std::vector<std::string> bad = {
        "",
        "[]",
        "5",
        "{\"a\":",
        "{\"a\":1}x",
        "{\"$ts\":[1]}",
        "{\"$ts\":[1,1000000000]}",
        "{\"$ts\":[999999999999999,0]}",
        "{\"a\":{\"$ts\":\"x\"}}",
        "{\"$x\":1}",
        "{\"a\":{\"$map\":5}}",
        "{\"a\":18446744073709551615}",
        "{\"a\":1e999}",
        "{\"\":1}",
        "{\"a\":\"\xff\"}",
        std::string(100, '[') + std::string(100, ']'),
    };
    for (const std::string& json : bad) {
        auto r = DecodeDocument(json);
        EXPECT_EQ(r.status, Status::DataLoss) << json;
    }
}

TEST(Codec, NestingLimitIsTwenty) {
    auto chain = [](int maps) {
        Value v = 1;
        // Each turn wraps the value built so far, so chain(1) is {"top": {"m": 1}}.
        for (int i = 0; i < maps; ++i) v = Value(Map{{"m", v}});
        return Document{{"top", v}};
    };
    // The top field is depth 0; 20 maps below it reach depth 20 ... 21 levels refused.
    EXPECT_TRUE(CheckStoredDocument(chain(20)).ok());
    EXPECT_EQ(CheckStoredDocument(chain(21)).status, Status::InvalidArgument);
    EXPECT_TRUE(DecodeDocument(EncodeDocument(chain(20))).ok());
    // The same excess depth is DataLoss when met in decoding and InvalidArgument when a document
    // is checked.
    EXPECT_EQ(DecodeDocument(EncodeDocument(chain(21))).status, Status::DataLoss);
}

TEST(Paths, FieldPaths) {
    struct Row {
        std::string text;
        std::vector<std::string> segments;  // empty: must be refused
    };
    // A plain segment may hold a hyphen or start with a digit, but a space or a dot needs
    // backquotes. The quotes must enclose the whole segment, so both a`b` and `a`b are refused,
    // and \n is no valid escape inside them.
    const std::vector<Row> rows = {
        {"wins", {"wins"}},
        {"online_pvp.wins", {"online_pvp", "wins"}},
        {"a.b-c.9", {"a", "b-c", "9"}},
        {"a.`b.c`", {"a", "b.c"}},
        {"`x\\`y\\\\z`", {"x`y\\z"}},
        {"`日本`", {"日本"}},
        {"", {}},
        {".a", {}},
        {"a.", {}},
        {"a..b", {}},
        {"a b", {}},
        {"a.`b", {}},
        {"``", {}},
        {"`a\\n`", {}},
        {"a`b`", {}},
        {"`a`b", {}},
    };
    for (const Row& r : rows) {
        auto parsed = ParseFieldPath(r.text);
        if (r.segments.empty()) {
            EXPECT_EQ(parsed.status, Status::InvalidArgument) << r.text;
            continue;
        }
        ASSERT_TRUE(parsed.ok()) << r.text << ": " << parsed.message;
        EXPECT_EQ(parsed.value.segments, r.segments);
        // ToString must put the quotes back: the segments "a" and "b.c" written as a.b.c would
        // parse as three. The parsed values are compared, so the text itself may differ from the
        // input.
        auto again = ParseFieldPath(parsed.value.ToString());
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again.value, parsed.value);
    }
    std::string deep = "a";
    // Twenty-one additions to the first "a" make 22 segments.
    for (int i = 0; i < 21; ++i) deep += ".a";
    EXPECT_EQ(ParseFieldPath(deep).status, Status::InvalidArgument);
}

TEST(Paths, DocumentAndCollectionPaths) {
    // The last segment is the id and the rest the collection, so a document path has an even
    // number of segments and a collection path an odd one.
    auto doc = ParseDocumentPath("guilds/g1/members/m1");
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc.value.collection, "guilds/g1/members");
    EXPECT_EQ(doc.value.id, "m1");
    // "a/./b/c" has four segments, so its count is right and only the dot segment can refuse it.
    for (const char* bad : {"", "users", "users/", "/users/a", "users//a", "a/b/c", "a/./b/c", "a/../b/c"})
        EXPECT_EQ(ParseDocumentPath(bad).status, Status::InvalidArgument) << bad;
    EXPECT_EQ(ParseDocumentPath(std::string("a/b\x01")).status, Status::InvalidArgument);
    EXPECT_EQ(ParseDocumentPath("a/" + std::string(1500, 'x')).status, Status::InvalidArgument);
    EXPECT_TRUE(ParseCollectionPath("ninja_tower/3/leaderboard").ok());
    EXPECT_EQ(ParseCollectionPath("users/a").status, Status::InvalidArgument);
}

TEST(Values, EquivalenceAndOrder) {
    EXPECT_TRUE(Equivalent(Value(3), Value(3.0)));
    EXPECT_FALSE(Value(3) == Value(3.0));
    // Equivalence reaches into nested lists and maps, and the order in which fields were given
    // does not matter.
    EXPECT_TRUE(Equivalent(Value(Map{{"a", 1}, {"b", List{2}}}), Value(Map{{"b", List{2.0}}, {"a", 1.0}})));
    EXPECT_FALSE(Equivalent(Value(Map{{"a", 1}}), Value(Map{{"a", 1}, {"b", 1}})));
    // Kinds sort as null, booleans, numbers, timestamps, text, lists, maps. Integers and doubles
    // share one number line, so 0.5 lies between 0 and 2^62, and 1e19, too large for an int64,
    // comes after both.
    const std::vector<Value> ascending = {Value(),         Value(false),        Value(true),  Value(-1.5),
                                          Value(-1),       Value(0),            Value(0.5),   Value(std::int64_t{1} << 62),
                                          Value(1e19),     Value(Timestamp{0, 1}), Value(""),  Value("a"),
                                          Value("b"),      Value(List{}),        Value(Map{})};
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i)
        EXPECT_EQ(CompareValues(ascending[i], ascending[i + 1]), std::strong_ordering::less) << i;
}

}  // namespace
}  // namespace docdb_test
