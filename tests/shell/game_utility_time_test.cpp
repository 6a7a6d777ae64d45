// The online profile's upload and the clock helpers.
#include <gtest/gtest.h>

#include <optional>

#include "game_world.h"

using namespace testing_support;

namespace shell_test {
namespace {

class OnlineProfileTest : public GameWorld {
protected:
    OnlineProfileTest() : GameWorld(kAccess) {}
};

TEST_F(OnlineProfileTest, WritesThePublicSummary) {
    PlayerData& player = PlayAs("user_abc");
    player.element = "Fire";
    player.rank = "Chunin";
    // EMPTY and LOCKED are expected back in the stored list in the same order, so the upload must
    // not filter the slots.
    player.equippedJutsus = {"fire_ball", "EMPTY", "LOCKED"};
    player.statPts = 4;
    player.ptsAgi = 7;
    player.backId = -1;
    player.weaponId = 12;
    player.hairColor = "#112233";
    // The document exists with a name before the upload. Finding Aki there afterwards shows that
    // the upload adds its fields to the document instead of replacing it whole.
    ASSERT_TRUE(store->Set("users/user_abc", {{"name", "Aki"}}).ok());
    std::optional<GameUtility::DateTime> echoed;
    // The time is passed in, not read from the clock, so the stored last_online can be compared
    // exactly. The callback hands the same time back, and its arrival is the signal to read the
    // document.
    GameUtility::UploadOnlineProfile(Utc(2024, 3, 1, 9), [&](GameUtility::DateTime t) { echoed = t; });
    EXPECT_TRUE(Until([&] { return echoed.has_value(); }));
    EXPECT_EQ(*echoed, Utc(2024, 3, 1, 9));
    const docdb::Document doc = *store->Get("users/user_abc").value.data;
    EXPECT_EQ(docdb::FieldOrNull(doc, "name").ToText(), "Aki");
    EXPECT_EQ(docdb::FieldOrNull(doc, "last_online").ToDateTime(), Utc(2024, 3, 1, 9));
    EXPECT_EQ(docdb::FieldOrNull(doc, "user_id"), docdb::Value("user_abc"));
    EXPECT_EQ(docdb::FieldOrNull(doc, "element"), docdb::Value("Fire"));
    EXPECT_EQ(docdb::FieldOrNull(doc, "rank"), docdb::Value("Chunin"));
    EXPECT_EQ(docdb::FieldOrNull(doc, "jutsus"), docdb::Value(docdb::List{"fire_ball", "EMPTY", "LOCKED"}));
    EXPECT_EQ(*docdb::FindPath(doc, "stats.statPts"), docdb::Value(4));
    EXPECT_EQ(*docdb::FindPath(doc, "stats.ptsAgi"), docdb::Value(7));
    // The count catches a stat that is added or dropped, which the two single lookups above would
    // not notice.
    EXPECT_EQ(docdb::FindPath(doc, "stats")->if_map()->size(), 9u);
    EXPECT_EQ(*docdb::FindPath(doc, "gear.back_id"), docdb::Value(-1));
    EXPECT_EQ(*docdb::FindPath(doc, "gear.weapon_id"), docdb::Value(12));
    EXPECT_EQ(*docdb::FindPath(doc, "gear.hair_color"), docdb::Value("#112233"));
    EXPECT_TRUE(docdb::FindPath(doc, "email"));
}

// ---- Timestamps and whole seconds ---------------------------------------------------------

TEST(ClockHelpersTest, TimestampsAndWholeSeconds) {
    struct Case {
        docdb::Timestamp timestamp;
        GameUtility::DateTime expected;
    };
    // Nanoseconds are cut to microseconds, not rounded: 987654321 becomes 987654. In the last case
    // rounding up would carry into the year 10000. The nanosecond part counts forward even before
    // 1970, so -1 seconds plus 500000000 nanoseconds is half a second before the epoch.
    for (const Case& c : {Case{{0, 0}, Utc(1970, 1, 1)},
                          Case{{1709337599, 987654321}, Utc(2024, 3, 1, 23, 59, 59, 987654)},
                          Case{{-1, 500000000}, Utc(1969, 12, 31, 23, 59, 59, 500000)},
                          Case{{253402300799, 999999999}, Utc(9999, 12, 31, 23, 59, 59, 999999)}}) {
        EXPECT_EQ(GameUtility::TimestampToDateTime(c.timestamp), c.expected) << c.timestamp.seconds;
    }
    EXPECT_EQ(GameUtility::WholeSeconds(Utc(2024, 3, 1, 23, 59, 59, 999999)), Utc(2024, 3, 1, 23, 59, 59));
    // Before 1970 the fraction must be dropped towards the past. This time is -0.5 seconds from
    // the epoch; cutting towards zero would give 1970-01-01 00:00:00, a later moment than the
    // input.
    EXPECT_EQ(GameUtility::WholeSeconds(Utc(1969, 12, 31, 23, 59, 59, 500000)), Utc(1969, 12, 31, 23, 59, 59));
    EXPECT_EQ(GameUtility::FormatDateTime(Utc(2024, 3, 1, 7, 5, 9, 999999)), "2024-03-01 07:05:09");
    // The year is padded to four digits, which keeps the text a fixed width and sortable.
    EXPECT_EQ(GameUtility::FormatDateTime(Utc(1, 1, 1)), "0001-01-01 00:00:00");
}

}  // namespace
}  // namespace shell_test
