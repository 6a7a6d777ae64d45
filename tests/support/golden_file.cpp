/*
 * Compares a test's text with its stored copy, after rewriting that copy when the environment asks
 * for it.
 */
#include "golden_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

void ExpectGolden(const std::string& text, const std::string& path) {
    const auto golden = std::filesystem::path(KV_TEST_CONTENT_DIR).parent_path() / "tests" / path;
    if (std::getenv("KV_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(golden.parent_path());
        // The temporary stream closes when this statement ends, so the read below sees the whole
        // text.
        std::ofstream(golden) << text;
    }
    std::ifstream in(golden);
    ASSERT_TRUE(in) << "missing " << golden << " (run once with KV_UPDATE_GOLDEN=1)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text, expected.str());
}

}  // namespace testing_support
