// Date-time texts in the forms the time services and the device answer in.
#include <gtest/gtest.h>

#include <optional>

#include "data/date_time_text.h"
#include "game_world.h"

using namespace testing_support;

namespace data_test {
namespace {

// Feeds a table of texts to DateTimeText::Parse and compares each result with a UTC time, or with
// nullopt where the text must be refused. The table covers year-first dates with optional time,
// fraction and offset, and month-first slash dates with optional AM or PM. A further form needs
// just another row.
struct ParseCase {
    const char* text;
    // Holds nullopt for a text that must be refused. A text without an offset is expected as UTC.
    std::optional<DateTimeText::DateTime> expected;
};

class ParseDateTimeTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDateTimeTest, ReadsTheFormsItKnowsAndNothingElse) {
    EXPECT_EQ(DateTimeText::Parse(GetParam().text), GetParam().expected) << GetParam().text;
}

// Offsets are subtracted to reach UTC: 23:30 at -02:30 is 02:00 the next day, and 23:30 at +0530
// is 18:00. With AM or PM the hour runs from 1 to 12, so 12:05 AM becomes 00:05, while "0:10 AM"
// and "13:00 PM" are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDateTimeTest,
    ::testing::Values(
        ParseCase{"2024-03-01T23:59:59.9876543", Utc(2024, 3, 1, 23, 59, 59, 987654)},
        ParseCase{"2024-03-02T01:00:00.5+01:00", Utc(2024, 3, 2, 0, 0, 0, 500000)},
        ParseCase{"2024-03-01T23:30:00-02:30", Utc(2024, 3, 2, 2, 0, 0)},
        ParseCase{"2024-03-01T23:30:00+0530", Utc(2024, 3, 1, 18, 0, 0)},
        ParseCase{"2024-03-01T23:30:00+05", Utc(2024, 3, 1, 18, 30, 0)},
        ParseCase{"2024-03-01 12:00:00Z", Utc(2024, 3, 1, 12)}, ParseCase{"2024-03-01t12:00z", Utc(2024, 3, 1, 12)},
        ParseCase{"  2024-03-01T12:00:00,25Z ", Utc(2024, 3, 1, 12, 0, 0, 250000)},
        ParseCase{"2024-02-29", Utc(2024, 2, 29)}, ParseCase{"0001-01-01T00:00:00Z", Utc(1, 1, 1)},
        ParseCase{"12/31/2026 7:05:09 AM", Utc(2026, 12, 31, 7, 5, 9)},
        ParseCase{"12/31/2026 12:05:09 AM", Utc(2026, 12, 31, 0, 5, 9)},
        ParseCase{"1/2/2026 12:00:00 PM", Utc(2026, 1, 2, 12)}, ParseCase{"1/2/2026 13:00", Utc(2026, 1, 2, 13)},
        ParseCase{"1/2/2026", Utc(2026, 1, 2)},
        ParseCase{"", std::nullopt}, ParseCase{"now", std::nullopt}, ParseCase{"2023-02-29", std::nullopt},
        ParseCase{"2024-13-01T00:00:00Z", std::nullopt}, ParseCase{"2024-03-01T24:00:00Z", std::nullopt},
        ParseCase{"2024-03-01T12:60:00Z", std::nullopt}, ParseCase{"2024-03-01T12:00:61Z", std::nullopt},
        ParseCase{"2024-03-01T12:00:00+25:00", std::nullopt}, ParseCase{"2024-03-01T12:00:00+01:", std::nullopt},
        ParseCase{"2024-03-01T12:00:00.Z", std::nullopt}, ParseCase{"2024-03-01T12", std::nullopt},
        ParseCase{"2024-03-01T12:00:00Z trailing", std::nullopt}, ParseCase{"0000-01-01", std::nullopt},
        ParseCase{"13/01/2024 10:00", std::nullopt}, ParseCase{"1/2/2026 13:00 PM", std::nullopt},
        ParseCase{"1/2/2026 0:10 AM", std::nullopt}, ParseCase{"2024-3-1", std::nullopt}));

}  // namespace
}  // namespace data_test
