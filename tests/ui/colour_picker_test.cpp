// The colour picker's layout: every caption, slider and the preview inside its panel.
#include <gtest/gtest.h>

#include "test_world.h"
#include "ui/builder.h"
#include "ui/colour_picker.h"
#include "ui/rect_transform.h"

namespace {
using namespace ui;

// Builds a picker of 640 by 220 under a large holder and checks that the world rect of each direct
// child stays within the picker's own; deeper descendants are not visited.
TEST(ColourPicker, EveryPartLiesInsideThePanel) {
    testing_support::TestWorld world;
    auto* holder = build::Node(nullptr, "Holder", {960, 540, 1920, 1080}, {0, 0});
    ColorPicker* picker = ColorPicker::Build(holder, "Picker", {0, 0, 640, 220});
    ASSERT_NE(picker, nullptr);
    const Rect panel = WorldRectOf(picker->gameObject());
    // Without a count the loop below would pass on a picker that built no parts; at least seven
    // are needed.
    ASSERT_GT(picker->gameObject()->childCount(), 6u);
    for (std::size_t i = 0; i < picker->gameObject()->childCount(); ++i) {
        const engine::GameObject* part = picker->gameObject()->child(i);
        const Rect r = WorldRectOf(part);
        EXPECT_TRUE(r.x >= panel.x && r.y >= panel.y && r.x + r.w <= panel.x + panel.w && r.y + r.h <= panel.y + panel.h)
            << part->name() << " sticks out of the picker";
    }
}

}  // namespace
