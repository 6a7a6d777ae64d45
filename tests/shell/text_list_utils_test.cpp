// Text and list utilities: chunks, capitals and split rank names.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "shell/text_list_utils.h"

namespace {

// Checks the helpers on small fixed inputs, with the edge cases beside the ordinary ones: seven
// items cut by three give 3, 3 and 1, an empty list gives no chunks at all, and a chunk size of 0
// throws.
TEST(TextListUtils, ChunkListCutsInOrder) {
    std::vector<int> seven{1, 2, 3, 4, 5, 6, 7};
    auto chunks = TextListUtils::ChunkList(seven, 3);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0], (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(chunks[1], (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(chunks[2], (std::vector<int>{7}));
    EXPECT_TRUE(TextListUtils::ChunkList(std::vector<int>{}, 3).empty());
    EXPECT_EQ(TextListUtils::ChunkList(seven, 7).size(), 1u);
    EXPECT_THROW(TextListUtils::ChunkList(seven, 0), TextListUtils::ArgumentError);
}

TEST(TextListUtils, CapitalizeFirstAndItsErrors) {
    EXPECT_EQ(TextListUtils::CapitalizeFirst("fire ball"), "Fire ball");
    // A first character without a capital form comes back unchanged and is not an error.
    EXPECT_EQ(TextListUtils::CapitalizeFirst("9lives"), "9lives");
    EXPECT_EQ(TextListUtils::CapitalizeFirst("x"), "X");
    // Caught by hand because the error's argument name and message are checked too; the failure
    // line is reached only when nothing was thrown.
    try {
        TextListUtils::CapitalizeFirst(std::string_view{});
        ADD_FAILURE() << "empty text accepted";
    } catch (const TextListUtils::ArgumentError& e) {
        EXPECT_EQ(e.argument(), "input");
        EXPECT_STREQ(e.what(), "input cannot be empty");
    }
    try {
        // Missing text is a separate input from empty text, but the error names the same argument.
        TextListUtils::CapitalizeFirst(std::nullopt);
        ADD_FAILURE() << "missing text accepted";
    } catch (const TextListUtils::ArgumentError& e) {
        EXPECT_EQ(e.argument(), "input");
    }
}

// A space goes before an inner capital only, so the first letter gets none and a single word stays
// whole.
TEST(TextListUtils, SplitCamelCaseOfRankNames) {
    EXPECT_EQ(TextListUtils::SplitCamelCase("SpecialJounin"), "Special Jounin");
    EXPECT_EQ(TextListUtils::SplitCamelCase("NinjaTutor"), "Ninja Tutor");
    EXPECT_EQ(TextListUtils::SplitCamelCase("Chunin"), "Chunin");
}

}  // namespace
