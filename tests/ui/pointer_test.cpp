// Pointer and keyboard dispatch: hit testing, presses, drags, the wheel and typing, headless.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_world.h"
#include "ui/builder.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"

namespace {
using namespace ui;

// Drives a Pointer by hand with presses, moves, releases, wheel turns and typed text, and checks
// which control reacts. The points come mainly from the controls' world rects, where y grows
// downwards, so a press follows the layout instead of fixed numbers. The fixtures give a test one
// world and one pointer, so state such as focus or an open list carries from step to step within
// it. Tables of cases either reset their counters and logs or build a new world for each row.
Vec2 Centre(const engine::GameObject* o) {
    Rect r = WorldRectOf(o);
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// Shares outside 0 to 1 name points off the object: 2.0 across a 400 wide slider lies 400 past its
// right edge.
Vec2 At(const engine::GameObject* o, float shareX, float shareY) {
    Rect r = WorldRectOf(o);
    return {r.x + r.w * shareX, r.y + r.h * shareY};
}

// The tests count on nothing lying here, so a new control must keep clear of it.
const Vec2 kEmptySpace{20, 20};

// The listener keeps a reference to clicks, so the counter must outlive every press that can reach
// the button.
Button* CountingButton(engine::GameObject* parent, const std::string& name, Rect r, int& clicks,
                       Vec2 anchor = {0.5f, 0.5f}) {
    auto* b = build::TextButton(parent, name, r, name, build::palette::kButton, 32, anchor);
    b->onClick.AddListener([&clicks] { ++clicks; });
    return b;
}

void Tap(Pointer& pointer, Vec2 p) {
    pointer.Press(p);
    pointer.Release(p);
}

class PointerTest : public ::testing::Test {
protected:
    void Tap(Vec2 p) { ::Tap(pointer, p); }
    // Declared before pointer, so the world is built first and destroyed last.
    testing_support::TestWorld world;
    Pointer pointer;
};

TEST_F(PointerTest, AButtonClicksOnReleaseOverTheButtonItWasPressedOn) {
    int clicks = 0, otherClicks = 0;
    auto* button = CountingButton(nullptr, "ok", {0, 0, 200, 100}, clicks);
    auto* other = CountingButton(nullptr, "other", {400, 0, 200, 100}, otherClicks);
    const Vec2 on = Centre(button->gameObject()), elsewhere = Centre(other->gameObject());
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // press, moves..., release
        int clicks;
    } cases[] = {
        {"press and release on it", {on, on}, 1},
        {"released over empty space", {on, kEmptySpace}, 0},
        {"released over another button", {on, elsewhere}, 0},
        {"pressed elsewhere, released on it", {kEmptySpace, on}, 0},
        {"wandered off and came back", {on, kEmptySpace, elsewhere, on}, 1},
    };
    for (const auto& c : cases) {
        clicks = otherClicks = 0;
        pointer.Press(c.path.front());
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) pointer.Move(c.path[i]);
        pointer.Release(c.path.back());
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(otherClicks, 0) << c.name;
        EXPECT_FALSE(pointer.isDown()) << c.name;
    }
}

// Each row may change the upper button and says who gets the tap. Disabling the button or making
// it not interactable leaves its picture in the way, so both counts are 0; only the rows that take
// it out of hit testing let the lower button count 1.
TEST(HitTest, TheTopmostTargetTakesThePress) {
    struct Case {
        const char* name;
        std::function<void(engine::GameObject* top, Button* topButton)> setUp;
        int bottomClicks;
        int topClicks;
    } cases[] = {
        {"a later sibling's picture blocks", [](engine::GameObject*, Button* b) { b->SetEnabled(false); }, 0, 0},
        {"a later sibling's button wins", [](engine::GameObject*, Button*) {}, 0, 1},
        {"no raycast target lets it through",
         [](engine::GameObject* t, Button* b) {
             b->SetEnabled(false);
             t->GetComponent<Image>()->raycastTarget = false;
         },
         1, 0},
        {"inactive objects are not there", [](engine::GameObject* t, Button*) { t->SetActive(false); }, 1, 0},
        {"a group that does not block raycasts",
         [](engine::GameObject* t, Button*) { t->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 1, 0},
        {"a group that is not interactable still blocks",
         [](engine::GameObject* t, Button*) { t->AddComponent<CanvasGroup>()->interactable = false; }, 0, 0},
        {"a button that is not interactable still blocks",
         [](engine::GameObject*, Button* b) { b->interactable = false; }, 0, 0},
    };
    for (const auto& c : cases) {
        testing_support::TestWorld world;
        Pointer pointer;
        int bottom = 0, top = 0;
        auto* root = build::Fill(nullptr, "root");
        auto* under = CountingButton(root, "under", {0, 0, 300, 120}, bottom);
        // Shifted by 50, it spans -100 to 200 across against -150 to 150 for the lower one, so the
        // lower one's centre lies under both.
        auto* over = CountingButton(root, "over", {50, 0, 300, 120}, top);
        c.setUp(over->gameObject(), over);
        Tap(pointer, Centre(under->gameObject()));
        EXPECT_EQ(bottom, c.bottomClicks) << c.name;
        EXPECT_EQ(top, c.topClicks) << c.name;
    }
}

TEST_F(PointerTest, ChildrenAreOverTheirParentAndLabelsAreNotTargets) {
    int outer = 0, inner = 0;
    auto* parent = CountingButton(nullptr, "outer", {0, 0, 600, 300}, outer);
    auto* child = CountingButton(parent->gameObject(), "inner", {0, 0, 200, 100}, inner);
    EXPECT_EQ(HitTest(Centre(child->gameObject())), child->gameObject());
    Tap(Centre(child->gameObject()));
    // A tenth of the 600 width is 60 in, left of the inner button, which takes 200 to 400.
    Tap(At(parent->gameObject(), 0.1f, 0.5f));
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
    // The caption over the button is drawn on top but passes the pointer to the button.
    auto* label = child->gameObject()->FindChild("Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(ClickHandlerOf(HitTest(Centre(label))), child->gameObject());
    EXPECT_EQ(HitTest(kEmptySpace), nullptr);
}

// A view 300 high over content 900 high, which leaves 600 to scroll; the expected positions in
// these tests are offsets divided by that 600.
class ScrollTest : public PointerTest {
protected:
    void SetUp() override {
        view = build::Node(nullptr, "view", {0, 0, 400, 300});
        scroll = view->AddComponent<ScrollRect>();
        content = build::Node(view, "content", {0, 0, 400, 900}, {0.5f, 0});
        // With the pivot on the top edge the content starts level with the view's top, so position
        // 0 shows the first 300.
        content->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        scroll->content = content;
        top = CountingButton(content, "top", {0, 60, 300, 80}, topClicks, {0.5f, 0});
        // Anchored to the content's bottom edge, 60 up: its centre is 840 down, well past the
        // view's 300.
        bottom = CountingButton(content, "bottom", {0, -60, 300, 80}, bottomClicks, {0.5f, 1});
    }
    engine::GameObject* view = nullptr;
    engine::GameObject* content = nullptr;
    ScrollRect* scroll = nullptr;
    Button* top = nullptr;
    Button* bottom = nullptr;
    int topClicks = 0, bottomClicks = 0;
};

TEST_F(ScrollTest, ContentOutsideTheViewCannotBeHit) {
    Vec2 hidden = Centre(bottom->gameObject());
    ASSERT_FALSE(WorldRectOf(view).Contains(hidden.x, hidden.y));
    EXPECT_EQ(HitTest(hidden), nullptr);
    Tap(hidden);
    EXPECT_EQ(bottomClicks, 0);
    EXPECT_EQ(VisibleRect(bottom->gameObject()).w, 0);

    scroll->SetVerticalNormalizedPosition(1);
    // The centre is read again because scrolling by 600 has moved it, from 840 down to 240, inside
    // the view.
    Tap(Centre(bottom->gameObject()));
    EXPECT_EQ(bottomClicks, 1) << "scrolled into view it takes presses";
}

TEST_F(ScrollTest, DraggingScrollsAndCancelsTheClickUnderThePointer) {
    Vec2 start = Centre(top->gameObject());
    pointer.Press(start);
    pointer.Move({start.x, start.y - Pointer::kDragThreshold / 2});
    EXPECT_FALSE(pointer.isDragging()) << "a small wobble is still a tap";
    pointer.Move({start.x, start.y - 150});
    EXPECT_TRUE(pointer.isDragging());
    pointer.Release({start.x, start.y - 150});
    EXPECT_EQ(topClicks, 0);
    // The whole 150 from the press counts, the wobble included, so the position is 150 / 600 =
    // 0.25.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 150.0f / 600.0f) << "the content follows the pointer";

    pointer.Press(Centre(view));
    // Pulling down 1000 asks for far more than the 150 scrolled so far, so the position stops at
    // 0.
    pointer.Move({Centre(view).x, Centre(view).y + 1000});
    pointer.Release({Centre(view).x, Centre(view).y + 1000});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0) << "clamped at the top";

    pointer.Wheel(Centre(view), 2);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 2 * scroll->wheelStep / 600.0f);
    pointer.Wheel(kEmptySpace, 2);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 2 * scroll->wheelStep / 600.0f) << "not over the view";
}

TEST_F(PointerTest, TogglesSlidersAndScrollbars) {
    auto* toggleObj = build::Node(nullptr, "toggle", {-400, 0, 200, 60});
    auto* toggle = toggleObj->AddComponent<Toggle>();
    Tap(Centre(toggleObj));
    EXPECT_TRUE(toggle->isOn());
    Tap(Centre(toggleObj));
    EXPECT_FALSE(toggle->isOn());

    auto* sliderObj = build::Node(nullptr, "slider", {0, 200, 400, 40});
    auto* slider = sliderObj->AddComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    pointer.Press(At(sliderObj, 0.25f, 0.5f));
    EXPECT_FLOAT_EQ(slider->value(), 0.25f) << "jumps to the press";
    // 3.0 times the height of 40 is 80 below the bar; only the horizontal share matters once the
    // slider is held.
    pointer.Move(At(sliderObj, 0.75f, 3.0f));
    EXPECT_FLOAT_EQ(slider->value(), 0.75f) << "follows the drag, even off the bar";
    // Past the right end the value is held to 1, and the release itself still counts as a change.
    pointer.Release(At(sliderObj, 2.0f, 0.5f));
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    slider->interactable = false;
    Tap(At(sliderObj, 0.1f, 0.5f));
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);

    auto* barObj = build::Node(nullptr, "bar", {600, 0, 20, 500});
    auto* bar = barObj->AddComponent<Scrollbar>();
    // The handle takes 100 of the 500, which leaves 400 of travel. The results fit a handle
    // centred on the press: 0.5 gives (250 - 50) / 400 = 0.5, and 0.99 gives (495 - 50) / 400,
    // more than 1 and held to 1.
    bar->size = 0.2f;
    Tap(At(barObj, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(bar->value(), 0);
    Tap(At(barObj, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    Tap(At(barObj, 0.5f, 0.99f));
    EXPECT_FLOAT_EQ(bar->value(), 1);
}

TEST_F(PointerTest, InputFieldsTakeTheKeyboardOnPressAndGiveItUpElsewhere) {
    auto* name = build::Input(nullptr, "name", {0, -100, 400, 60}, "Name");
    auto* pass = build::Input(nullptr, "pass", {0, 100, 400, 60}, "Password");
    std::vector<std::string> ended;
    name->onEndEdit.AddListener([&](const std::string& s) { ended.push_back("name:" + s); });
    pass->onEndEdit.AddListener([&](const std::string& s) { ended.push_back("pass:" + s); });

    pointer.TypeText("lost");
    EXPECT_EQ(name->text(), "") << "no field has the keyboard";

    pointer.Press(Centre(name->gameObject()));
    EXPECT_TRUE(name->focused()) << "focus comes with the press";
    pointer.Release(Centre(name->gameObject()));
    pointer.TypeText("kaze");
    pointer.Backspace();
    EXPECT_EQ(name->text(), "kaz");

    // The press on the second field ends the first one's edit, which is why name:kaz comes first
    // in the list below.
    Tap(Centre(pass->gameObject()));
    EXPECT_FALSE(name->focused());
    EXPECT_TRUE(pass->focused());
    pointer.TypeText("pw");
    pointer.Enter();
    EXPECT_EQ(InputField::Focused(), nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"name:kaz", "pass:pw"}));

    Tap(Centre(name->gameObject()));
    Tap(kEmptySpace);
    EXPECT_FALSE(name->focused()) << "a press on empty space blurs";

    // Enter ends a single-line edit but adds a line break here and keeps the focus; the text is
    // still kaz from before.
    name->multiLine = true;
    Tap(Centre(name->gameObject()));
    pointer.Enter();
    EXPECT_TRUE(name->focused());
    EXPECT_EQ(name->text(), "kaz\n");
}

TEST_F(PointerTest, DropdownsOpenChooseAndCloseWhenPressedOutside) {
    int under = 0;
    auto* d = build::Panel(nullptr, "fps", {0, -200, 300, 60}, build::palette::kPanelLight)->AddComponent<Dropdown>();
    d->options = {"30", "60", "120"};
    // Measured from the same anchor, the header spans -230 to -170, so rows of 60 put the third at
    // -50 to 10. This button spans -100 to -40 and shares a strip 10 high with that row, where a
    // press 5 into the row lands.
    auto* below = CountingButton(nullptr, "below", {0, -70, 300, 60}, under);
    std::vector<int> chosen;
    d->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });

    Tap(Centre(d->gameObject()));
    ASSERT_TRUE(d->expanded);
    EXPECT_EQ(ExpandedDropdown(), d);
    Rect header = WorldRectOf(d->gameObject());
    EXPECT_EQ(DropdownItemRect(*d, 0), (Rect{header.x, header.y + header.h, header.w, header.h}));

    Vec2 row2{header.x + 10, DropdownItemRect(*d, 2).y + 5};
    ASSERT_TRUE(WorldRectOf(below->gameObject()).Contains(row2.x, row2.y)) << "the list covers the button";
    Tap(row2);
    EXPECT_EQ(d->value(), 2);
    EXPECT_FALSE(d->expanded);
    EXPECT_EQ(under, 0) << "the open list takes the press";

    Tap(Centre(d->gameObject()));
    Tap(kEmptySpace);
    EXPECT_FALSE(d->expanded);
    Tap(Centre(d->gameObject()));
    pointer.Press(Centre(d->gameObject()));
    pointer.Release(Centre(d->gameObject()));
    EXPECT_FALSE(d->expanded) << "the header closes its own list";
    // Closing the list by a press outside or on the header reports no choice, so the one entry is
    // the row pressed earlier.
    EXPECT_EQ(chosen, (std::vector<int>{2}));

    // Moves the header low down, where the three rows of 60 no longer fit under it; they keep
    // their order, with the third ending at the header's top.
    d->gameObject()->GetComponent<RectTransform>()->position.y = 480;
    Rect low = WorldRectOf(d->gameObject());
    EXPECT_FLOAT_EQ(DropdownItemRect(*d, 0).y, low.y - 3 * low.h) << "no room below: the list opens upwards";
    EXPECT_FLOAT_EQ(DropdownItemRect(*d, 2).y + low.h, low.y);
}

// A carried object, a target beside it and a button; each event is logged in order.
TEST_F(PointerTest, ADraggableIsCarriedAndDropTargetsHearThePointer) {
    auto* token = build::Node(nullptr, "token", {-400, 0, 100, 100});
    token->AddComponent<Image>();
    auto* drag = token->AddComponent<Draggable>();
    auto* slot = build::Node(nullptr, "slot", {400, 0, 200, 200});
    auto* target = slot->AddComponent<DropTarget>();
    // Drawn over the slot: the target is still found under it.
    auto* cover = build::Node(nullptr, "cover", {400, 0, 50, 50});
    cover->AddComponent<Image>();
    int clicks = 0;
    auto* button = CountingButton(nullptr, "button", {0, 300, 200, 100}, clicks);
    std::vector<std::string> log;
    auto point = [&log](const char* what) {
        // Coordinates are cut to whole numbers, here and in str below, so both sides of the
        // comparison round alike.
        return [&log, what](Vec2 p) { log.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y))); };
    };
    drag->onPointerDown.AddListener(point("down"));
    drag->onDrag.AddListener(point("drag"));
    drag->onPointerUp.AddListener(point("up"));
    target->onPointerEnter.AddListener([&log] { log.push_back("enter"); });
    target->onPointerExit.AddListener([&log] { log.push_back("exit"); });
    target->onPointerUp.AddListener([&log] { log.push_back("drop"); });
    const Vec2 t = Centre(token), s = Centre(slot), b = Centre(button->gameObject());
    auto str = [](Vec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); };
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // press, moves..., release
        bool cancel;             // the window loses the pointer instead of the release
        // The exact order is checked: on a release over the slot the drop comes before the carried
        // object's up, and a cancel gives the up at the last position and no drop. A press that
        // began on the button still gives enter and drop, as the target does not need a carried
        // object.
        std::vector<std::string> log;
    } cases[] = {
        {"carried onto the slot", {t, s, s}, false, {"down " + str(t), "drag " + str(s), "enter", "drop", "up " + str(s)}},
        {"carried over the slot and back", {t, s, t, t}, false,
         {"down " + str(t), "drag " + str(s), "enter", "drag " + str(t), "exit", "up " + str(t)}},
        {"the pointer lost while carrying", {t, s}, true, {"down " + str(t), "drag " + str(s), "enter", "up " + str(s)}},
        {"a press elsewhere picks nothing up", {b, s, s}, false, {"enter", "drop"}},
    };
    for (const Case& c : cases) {
        log.clear();
        // After a drop the pointer may still rest on the slot, so leaving it can log an exit. The
        // second clear discards that, and the row starts away from the target.
        pointer.Move(kEmptySpace);
        log.clear();
        pointer.Press(c.path.front());
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) pointer.Move(c.path[i]);
        if (c.cancel) {
            pointer.Move(c.path.back());
            pointer.Cancel();
        } else {
            pointer.Release(c.path.back());
        }
        EXPECT_EQ(log, c.log) << c.name;
        EXPECT_FALSE(pointer.isDown()) << c.name;
    }
    EXPECT_EQ(clicks, 0) << "a press carried away from the button clicks nothing";

    drag->interactable = false;
    pointer.Move(kEmptySpace);
    log.clear();
    pointer.Press(t);
    pointer.Release(t);
    EXPECT_TRUE(log.empty()) << "a switched-off draggable is not picked up";
}

TEST_F(PointerTest, AControlDestroyedWhilePressedIsForgotten) {
    int clicks = 0;
    auto* b = CountingButton(nullptr, "gone", {0, 0, 200, 100}, clicks);
    // Taken while the button exists, as b must not be read after the destruction.
    Vec2 p = Centre(b->gameObject());
    pointer.Press(p);
    engine::Destroy(b->gameObject());
    world.Frames(1);
    // Both calls come with the press still open, so a pointer that kept hold of the button would
    // reach an object that is gone.
    pointer.Move({p.x, p.y + 50});
    pointer.Release(p);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(HitTest(p), nullptr);
}

}  // namespace
