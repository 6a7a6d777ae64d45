// The log console: its panel shows the colours of a line, the engine's log the plain text.
#include <gtest/gtest.h>

#include "data/logger.h"
#include "engine/debug_log.h"
#include "test_world.h"

namespace {

// Writes one tagged line and compares its two destinations: the engine's log receives it stripped,
// while the panel's raw text keeps the tag and its PlainText drops it.
TEST(LoggerTest, TheEnginesLogGetsTheLineWithoutItsTags) {
    testing_support::TestWorld world;
    Logger* logger = Logger::Create();
    ASSERT_NE(logger, nullptr);
    // Drops messages logged while the console was created, so the last entry comes from the write
    // below.
    engine::DebugLog::ClearRecent();
    Logger::Write("Error code: SYS_1005\n\n<color=#88FFFB>Connection Timed Out.</color>");
    auto recent = engine::DebugLog::Recent();
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.back().message, "Error code: SYS_1005\n\nConnection Timed Out.");
    EXPECT_NE(logger->logs->text.find("<color=#88FFFB>"), std::string::npos) << "the panel renders the colour";
    const std::string read = logger->logs->PlainText();
    EXPECT_NE(read.find("Connection Timed Out."), std::string::npos);
    EXPECT_EQ(read.find("<color"), std::string::npos) << "the panel shows no tag as text: " << read;
}

}  // namespace
