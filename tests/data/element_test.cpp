// The elements' one table: every element has its stored name, and names match exactly.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/element.h"
#include "data/elemental_stats.h"

namespace {

TEST(Elements, EveryElementHasItsNameAndItsStartingValue) {
    std::set<std::string_view> names;
    for (const auto& entry : kElements) {
        const Element element = entry.first;
        const std::string_view name = ElementName(element);
        SCOPED_TRACE(std::string(name));
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(ElementOf(name), element);
        names.insert(name);
        // Each element starts with one bonus of its own.
        const ElementalStats stats(name);
        const ElementalStats none("");
        EXPECT_FALSE(stats.baseDamageMultiplier == none.baseDamageMultiplier && stats.baseCritChance == none.baseCritChance &&
                     stats.baseDodgeChance == none.baseDodgeChance && stats.baseResistChance == none.baseResistChance &&
                     stats.basePurifyChance == none.basePurifyChance);
    }
    EXPECT_EQ(names.size(), kElements.size());
    EXPECT_EQ(ElementOf("fire"), std::nullopt);
    EXPECT_EQ(ElementOf(""), std::nullopt);
}

}  // namespace
