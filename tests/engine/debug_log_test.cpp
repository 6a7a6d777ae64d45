// A reader of the debug log that keeps its count sees each later line once.
#include <gtest/gtest.h>

#include "engine/debug_log.h"

namespace {
using engine::DebugLog;

TEST(DebugLog, SinceGivesTheLinesWrittenAfterTheCountAndWhatTheRingStillHolds) {
    DebugLog::SetEcho(false);
    DebugLog::Info("before");
    const std::uint64_t mark = DebugLog::Written();
    DebugLog::Warning("first");
    DebugLog::Error("second");
    std::vector<DebugLog::Line> later = DebugLog::Since(mark);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].message, "first");
    EXPECT_EQ(later[1].level, engine::LogLevel::Error);
    EXPECT_TRUE(DebugLog::Since(DebugLog::Written()).empty());

    // Clearing the ring keeps the count; a flood past the ring keeps only its newest lines.
    DebugLog::ClearRecent();
    EXPECT_TRUE(DebugLog::Since(mark).empty());
    for (int i = 0; i < 5000; ++i) DebugLog::Info("flood " + std::to_string(i));
    later = DebugLog::Since(mark);
    ASSERT_FALSE(later.empty());
    EXPECT_LT(later.size(), 5000u);
    EXPECT_EQ(later.back().message, "flood 4999");
    DebugLog::ClearRecent();
    DebugLog::SetEcho(true);
}

}  // namespace
