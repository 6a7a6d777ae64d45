// The run-time layout rules over stacked panels: what a press at a control's centre reaches,
// and whether its texts fit.
#include <gtest/gtest.h>

#include <string>

#include "test_world.h"
#include "ui/builder.h"
#include "ui/layout_check.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {
using namespace ui;

// Builds one button per case, stacks something over it or changes it, and compares what
// LiveLayoutFaults reports with the single fault expected, or with none. The cases mark where
// covering counts as a fault: a bar over part of the control or a see-through window does, while a
// full-screen shade, an opaque cover of the whole control or a cover over a switched-off control
// does not. Joined turns an unexpected list into a readable failure message.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(LayoutCheck, FindsControlsAPanelAboveTakesThePressFromAndTextsThatOverflow) {
    struct Case {
        const char* name;
        // What lies over the menu's button, drawn after it.
        void (*stack)(Button* target);
        const char* fault;  // empty: nothing to report
    } cases[] = {
        {"nothing above", [](Button*) {}, ""},
        {"a bar drawn over its middle", [](Button*) {
             // The bar is 40 high over a button of 100, so the button stays in sight above and
             // below while its centre is blocked.
             build::Panel(nullptr, "Bar", {0, 0, 600, 40}, {0.2f, 0.2f, 0.2f, 1});
         }, "Menu/BtnOpen: covered by Bar"},
        {"a modal's full-screen shade", [](Button*) {
             build::Fill(nullptr, "Shade")->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
         }, ""},
        {"an opaque window hiding it whole", [](Button*) {
             build::Panel(nullptr, "Window", {0, 0, 800, 500}, {0.3f, 0.3f, 0.3f, 1});
         }, ""},
        {"a screen opened over its screen", [](Button*) {
             // Its backdrop is only a picture; its own sign lies over the old button's centre.
             auto* village = build::Fill(nullptr, "Village");
             auto* backdrop = village->AddComponent<Image>();
             backdrop->color = {0.1f, 0.3f, 0.1f, 1};
             backdrop->raycastTarget = false;
             // The sign alone, 100 by 30, would leave much of the 300 by 100 button in view; the
             // opaque backdrop hides the rest, so nothing is reported.
             build::Panel(village, "Sign", {0, 0, 100, 30}, {0.2f, 0.2f, 0.2f, 1});
         }, ""},
        {"a see-through window over it", [](Button*) {
             // Same size as the opaque window above, but at alpha 0.6 the button shows through and
             // still looks pressable.
             build::Panel(nullptr, "Glass", {0, 0, 800, 500}, {0.3f, 0.3f, 0.3f, 0.6f});
         }, "Menu/BtnOpen: covered by Glass"},
        {"covered but switched off", [](Button* target) {
             target->interactable = false;
             build::Panel(nullptr, "Bar", {0, 0, 600, 40}, {0.2f, 0.2f, 0.2f, 1});
         }, ""},
        {"its caption too long for it", [](Button* target) {
             Text* caption = target->gameObject()->GetComponentInChildren<Text>();
             caption->autoSize = false;
             caption->text = "Open every one of the ninety-nine scrolls of the hidden library, then the hundred of the sealed vault";
         }, "Menu/BtnOpen/Text: text \"Open every one"},
    };
    for (const auto& c : cases) {
        testing_support::TestWorld fresh;
        auto* menu = build::Fill(nullptr, "Menu");
        Button* target = build::TextButton(menu, "BtnOpen", {0, 0, 300, 100}, "Open", build::palette::kButton, 30);
        c.stack(target);
        const std::vector<std::string> faults = LiveLayoutFaults();
        if (*c.fault == '\0') {
            EXPECT_TRUE(faults.empty()) << c.name << ":\n" << Joined(faults);
        } else {
            ASSERT_EQ(faults.size(), 1u) << c.name << ":\n" << Joined(faults);
            // The fault need only start with the expected text, so the caption case can stop in
            // the middle of its quotation.
            EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << c.name << ": " << faults[0];
        }
    }
}

}  // namespace
