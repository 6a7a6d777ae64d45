// The promotion buttons of the limited events: what a button and a grid show for the time
// between the server's clock and the event's end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "economy/limited_event_button.h"
#include "game_world.h"
#include "ui/builder.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Feeds time spans straight to a promotion button and to an event grid, then checks text,
// visibility and whether the button can be pressed. A span is the clock minus the event's end, so
// a negative one means time is left. Each component is reused for all rows of its table, so every
// Show has to replace the state left by the one before.
class LimitedEventButtonTest : public GameWorld {};

TEST_F(LimitedEventButtonTest, AButtonRunsWhileAWholeSecondIsLeft) {
    const struct {
        const char* what;
        std::chrono::microseconds span;
        // False when the configuration has no end for the event. The button then stays off, even
        // with a span that would leave 72 hours.
        bool known;
        bool runs;
        // Whole days and hours only: the ten minutes of the first row are dropped, and thirty
        // seconds read as zero although the button still runs.
        std::string left;
    } cases[] = {
        {"three days five hours left", -(72h + 5h + 10min), true, true, "03d 05h"},
        {"thirty seconds left", -30s, true, true, "00d 00h"},
        {"less than a second left", -600ms, true, false, "00d 00h"},
        {"ended", 2h, true, false, "00d 00h"},
        {"no end in the configuration", -72h, false, false, "00d 00h"},
    };
    engine::GameObject* root = engine::GameObject::Create("Root");
    auto* button = ui::build::TextButton(root, "BtnEvent", {0, 0, 300, 100}, "Event", {1, 1, 1, 1}, 30);
    LimitedEventButton* promo = AttachEventPromo(button, "lanterns");
    // Found by position, so it depends on the marker being the button's first child.
    engine::GameObject* marker = button->gameObject()->child(0);
    // Before the first Show the promotion counts as not running.
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(button->interactable);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        promo->Show(c.span, c.known);
        EXPECT_EQ(promo->timeLeft->text, c.left);
        EXPECT_EQ(button->interactable, c.runs);
        EXPECT_EQ(marker->activeSelf(), c.runs);
    }
    engine::Destroy(root);
}

TEST_F(LimitedEventButtonTest, AGridShowsItsButtonsButTheDisabledOnesWhileItsEventRuns) {
    engine::GameObject* grid = engine::GameObject::Create("Grid");
    auto* component = grid->AddComponent<LimitedEventGrid>();
    // A child of the grid like the others, yet it must be hidden by Show whether the event runs or
    // not.
    component->loading = engine::GameObject::Create("Loading", grid);
    engine::GameObject* shown = engine::GameObject::Create("Promo", grid);
    ui::build::Label(shown, "TimeLeft", {0, 0, 200, 40}, "", 20);
    engine::GameObject* kept = engine::GameObject::Create("Kept", grid);
    // A disabled button has to stay hidden even while the event runs.
    kept->AddComponent<LimitedEventButtonDisabler>()->isDisabled = true;
    const struct {
        const char* what;
        std::chrono::microseconds span;
        bool shows;
    } cases[] = {{"running", -50h, true}, {"over", 1s, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every object starts in the state opposite to the one a running event should give it,
        // except the disabled button, which must not change.
        shown->SetActive(false);
        kept->SetActive(false);
        component->loading->SetActive(true);
        component->Show(c.span);
        EXPECT_EQ(shown->activeSelf(), c.shows);
        EXPECT_FALSE(kept->activeSelf());
        EXPECT_FALSE(component->loading->activeSelf());
    }
    // The text is from the running row, 50 hours being 2 days and 2 hours. The later row for the
    // ended event hid the button but left its text alone.
    EXPECT_EQ(shown->FindChild("TimeLeft")->GetComponent<ui::Text>()->text, "02d 02h");
    engine::Destroy(grid);
}

}  // namespace
