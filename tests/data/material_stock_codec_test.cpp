// The material stock text: what reads, what is damaged, the order kept and the count rule.
#include <gtest/gtest.h>

#include "data/material_stock_codec.h"

namespace {

// Exercises MaterialStock, which turns the saved text of categories, ids and counts into an object
// and back. Read gives nothing for damaged text, Add and Remove change the object in memory, and
// Write returns text in the order the entries were held.
TEST(MaterialStockCodec, ReadsAndWritesInStockOrder) {
    const char* text = R"({"scroll":{"scroll_wind_2":3,"scroll_fire_1":12},"part":{"pelt":9999},"event":{}})";
    auto stock = MaterialStock::Read(text);
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->Write(), text);
    EXPECT_EQ(stock->Count("scroll", "scroll_fire_1"), 12);
    EXPECT_EQ(stock->Count("part", "scroll_fire_1"), std::nullopt);
    ASSERT_NE(stock->Find("event"), nullptr);
    // A category that is present but empty is found as an empty one, unlike an unknown category,
    // which gives a null pointer.
    EXPECT_TRUE(stock->Find("event")->empty());
    EXPECT_EQ(stock->Find("weapon"), nullptr);
    auto empty = MaterialStock::Read("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Write(), "{}");
}

TEST(MaterialStockCodec, AnyDamageMakesTheWholeStockUnreadable) {
    // Counts must be whole numbers within 32 signed bits, so 2147483648 is one too many. In the
    // last text the first category is fine, yet the bad one after it spoils the whole read.
    for (const char* damaged : {"{not json", "[1,2]", "7", R"({"scroll":5})", R"({"scroll":[1]})",
                                R"({"scroll":{"a":"7"}})", R"({"scroll":{"a":1.5}})", R"({"scroll":{"a":null}})",
                                R"({"scroll":{"a":true}})", R"({"scroll":{"a":2147483648}})",
                                R"({"scroll":{"a":-2147483649}})", R"({"scroll":{"a":18446744073709551615}})",
                                R"({"part":{"b":1},"scroll":{"a":"x"}})"}) {
        EXPECT_FALSE(MaterialStock::Read(damaged)) << damaged;
    }
    auto edges = MaterialStock::Read(R"({"scroll":{"a":2147483647,"b":-2147483648}})");
    ASSERT_TRUE(edges);
    EXPECT_EQ(edges->Count("scroll", "b"), -2147483648LL);
}

TEST(MaterialStockCodec, FirstGrantsAsGivenChangesWithinTheCap) {
    struct Case {
        const char* stock;
        int add;
        int expected;
    };
    // A first grant is stored as given, even 12000 or -3. Once a count is held, the sum is clamped
    // between 0 and kMaxCount: 3 - 5 gives 0 and 12000 + 1 gives the cap. The rows with extreme
    // values need a sum wider than 32 bits.
    const Case cases[] = {
        {"", 12000, 12000},
        {"", -3, -3},
        {R"({"scroll":{"f":3}})", -5, 0},
        {R"({"scroll":{"f":9999}})", 1, MaterialStock::kMaxCount},
        {R"({"scroll":{"f":12000}})", 1, MaterialStock::kMaxCount},
        {R"({"scroll":{"f":2147483647}})", 2147483647, MaterialStock::kMaxCount},
        {R"({"scroll":{"f":-2147483648}})", -2147483647 - 1, 0},
        {R"({"scroll":{"f":7}})", 2, 9},
    };
    for (const Case& c : cases) {
        auto stock = MaterialStock::Read(c.stock);
        ASSERT_TRUE(stock) << c.stock;
        stock->Add("scroll", "f", c.add);
        EXPECT_EQ(stock->Count("scroll", "f"), c.expected) << c.stock << " + " << c.add;
    }
    auto stock = MaterialStock::Read(R"({"scroll":{"f":1}})");
    stock->Add("part", "fur", 2);
    stock->Add("scroll", "w", 1);
    EXPECT_EQ(stock->Write(), R"({"scroll":{"f":1,"w":1},"part":{"fur":2}})") << "new entries go last";
    // The result tells whether an entry was removed, so a second try and an unknown category both
    // give false.
    EXPECT_TRUE(stock->Remove("scroll", "f"));
    EXPECT_FALSE(stock->Remove("scroll", "f"));
    EXPECT_FALSE(stock->Remove("event", "f"));
    EXPECT_EQ(stock->Write(), R"({"scroll":{"w":1},"part":{"fur":2}})");
}

}  // namespace
