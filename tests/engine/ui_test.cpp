// UI widgets, rich text and layout as screens and the window use them.
#include <gtest/gtest.h>

#include "test_world.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"
#include "ui/rich_text.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {
using namespace ui;

// A tag takes effect when its name and value are understood; otherwise its characters stay in the
// visible text. Lone angle brackets and a closing tag without an opening one count as plain text
// too.
TEST(RichText, ParsesTheTagsItKnowsAndShowsTheRestAsWritten) {
    struct Case {
        const char* input;
        const char* plain;
        // A run is a stretch of text with one style. "an <u>underlined</u> word" gives three:
        // before, inside and after the tag. In the nested case "a" is red and "b" is red and bold,
        // which makes two. A refused tag starts no run, so that text stays in one piece.
        std::size_t runs;
    } cases[] = {
        {"plain", "plain", 1},
        {"<color=#FF0000>red</color> rest", "red rest", 2},
        {"<color=red>a<b>b</b></color>", "ab", 2},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>", 1},
        {"a < b > c", "a < b > c", 1},
        {"</color>stray", "</color>stray", 1},
        {"<size=40>big</size>", "big", 1},
        {"an <u>underlined</u> word", "an underlined word", 3},
        {"<unknown>x</unknown>", "<unknown>x</unknown>", 1},
        {"<color=#00FF0080>half</color>", "half", 1},
    };
    for (const auto& c : cases) {
        auto runs = ParseRichText(c.input);
        EXPECT_EQ(StripRichText(c.input), c.plain) << c.input;
        EXPECT_EQ(runs.size(), c.runs) << c.input;
    }
    // Eight hex digits carry alpha in the last pair: 80 is 128, and 128 / 255 is about 0.502.
    auto runs = ParseRichText("<color=#00FF0080>half</color>");
    ASSERT_TRUE(runs[0].color);
    EXPECT_NEAR(runs[0].color->a, 128 / 255.0f, 1e-6);
    // The way back writes six upper-case digits: 255, 136 and 0 become FF, 88 and 00.
    EXPECT_EQ(Colorize("x", Color::FromBytes(255, 136, 0)), "<color=#FF8800>x</color>");
}

// The expected rectangles follow from a root of 1920 by 1080 and from nodes that are placed by
// their centre relative to the anchor.
TEST(Layout, AnchorsStretchAndPivot) {
    testing_support::TestWorld world;
    auto* root = engine::GameObject::Create("root");
    root->AddComponent<RectTransform>()->Stretch();
    // Anchor {0, 0} is the root's origin, so the centre lies at (10, 20). Half the size is taken
    // off: 10 - 50 = -40 and 20 - 25 = -5.
    auto* corner = build::Node(root, "corner", {10, 20, 100, 50}, {0, 0});
    EXPECT_EQ(corner->GetComponent<RectTransform>()->WorldRect(), (Rect{-40, -5, 100, 50}));
    // A margin of 100 on each side leaves 1920 - 200 = 1720 by 1080 - 200 = 880.
    auto* inset = build::Fill(root, "inset", 100);
    EXPECT_EQ(inset->GetComponent<RectTransform>()->WorldRect(), (Rect{100, 100, 1720, 880}));
    // Anchor {1, 1} is the far corner of the inset, (100 + 1720, 100 + 880) = (1820, 980). Taking
    // off half of 200 by 100 gives (1720, 930), so anchors refer to the parent's rectangle and not
    // to the root's.
    auto* child = build::Node(inset, "child", {0, 0, 200, 100}, {1, 1});
    EXPECT_EQ(WorldRectOf(child), (Rect{1720, 930, 200, 100}));
}

TEST(TextLayout, WrapsAtSpacesAndReportsOverflow) {
    testing_support::TestWorld world;
    auto* t = build::Label(nullptr, "t", {0, 0, 110, 40}, "aaaa bbbb cccc", 20);
    // 0.55 em per character: "aaaa " fits a 110-unit line, three words do not.
    auto lines = t->Lines();
    // At size 20 a character is 11 units wide. "aaaa bbbb" takes 99 of the 110 units, and a third
    // word would bring the line to 154, so it wraps.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(t->IsOverflowing()) << "two lines of 24 units exceed 40";
    // Auto sizing leaves the stored text and box alone and lowers the effective size until the
    // lines fit the height of 40.
    t->autoSize = true;
    EXPECT_LT(t->EffectiveFontSize(), 20);
    EXPECT_FALSE(t->IsOverflowing());
    // Both words are far shorter than the line, so the second line comes from the line break
    // alone. The tag adds no characters to the plain text.
    t->text = "line\n<color=red>two</color>";
    t->autoSize = false;
    EXPECT_EQ(t->Lines().size(), 2u);
    EXPECT_EQ(t->PlainText(), "line\ntwo");
}

// Three separate switches can refuse a click: the button's own flag, a canvas group above it, and
// an inactive ancestor. Each is restored before the next is tried, so a refusal has one possible
// cause, and the final count of 1 belongs to the first click.
TEST(Controls, ButtonsObeyInteractableActiveAndCanvasGroups) {
    testing_support::TestWorld world;
    auto* panel = build::Panel(nullptr, "panel", {0, 0, 400, 400}, {});
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* button = build::TextButton(panel, "ok", {0, 0, 100, 50}, "OK", {});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(button->Click());
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    group->interactable = false;
    EXPECT_FALSE(button->Click());
    group->interactable = true;
    panel->SetActive(false);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(clicks, 1);
    panel->SetActive(true);
    group->alpha = 0.5f;
    // The group sits on the panel, yet its alpha is read at the button, so fading a parent fades
    // what is inside it.
    EXPECT_FLOAT_EQ(GroupAlpha(button->gameObject()), 0.5f);
}

// Looking disabled and reporting a refusal both depend on the button's own flag. The look passes
// down to its children but not up to its parent.
TEST(Controls, ASwitchedOffButtonLooksItAndReportsARefusedPress) {
    testing_support::TestWorld world;
    auto* root = build::Node(nullptr, "Root", {0, 0, 400, 400});
    auto* button = build::TextButton(root, "Button", {0, 0, 200, 80}, "Go", build::palette::kButton, 30);
    int clicks = 0, refusals = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->onClickRefused.AddListener([&] { ++refusals; });
    engine::GameObject* caption = button->gameObject()->child(0);
    EXPECT_FALSE(ShownDisabled(caption));

    button->interactable = false;
    EXPECT_TRUE(ShownDisabled(button->gameObject()));
    EXPECT_TRUE(ShownDisabled(caption)) << "the caption is drawn disabled with its button";
    EXPECT_FALSE(ShownDisabled(root));
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(refusals, 1);

    // A group that only pauses input (a curtain) neither greys the button nor speaks for it.
    button->interactable = true;
    root->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(ShownDisabled(caption));
    EXPECT_FALSE(button->Click());
    // The count still stands at 1 from the press made while the button's own flag was off.
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(clicks, 0);

    // Equal channels make the colour grey whatever its hue was, and an opaque input comes out
    // partly transparent.
    Color grey = DisabledColor({0.9f, 0.2f, 0.1f, 1});
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_LT(grey.a, 1);
}

// Limit, backspace and masking count characters, not bytes. "é" takes two bytes in UTF-8, so a cut
// by bytes would leave half a character behind.
TEST(Controls, InputFieldLimitsPasswordAndUtf8Backspace) {
    testing_support::TestWorld world;
    auto* field = build::Input(nullptr, "name", {0, 0, 400, 60}, "Name");
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    field->characterLimit = 4;
    field->Focus();
    field->Type("héllo");
    // Four characters are kept although "héll" is five bytes long; the last "l" is dropped.
    EXPECT_EQ(field->text(), "héll");
    field->Backspace();
    field->Backspace();
    EXPECT_EQ(field->text(), "hé");
    field->Backspace();
    EXPECT_EQ(field->text(), "h");
    field->contentType = InputField::Content::Password;
    field->Type("é");
    // One star stands for each character: "hé" shows two, not three for its bytes.
    EXPECT_EQ(field->DisplayText(), "**");
    field->Submit();
    // Masking affects the display alone; the listener receives the real text, once, and submitting
    // gives up the focus.
    EXPECT_EQ(ended, (std::vector<std::string>{"hé"}));
    EXPECT_EQ(InputField::Focused(), nullptr);
}

TEST(Controls, SlidersToggleDropdownAndScrollViewsClamp) {
    testing_support::TestWorld world;
    auto* s = engine::GameObject::Create("s")->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetNormalized(0.36f);
    s->SetValue(99);
    // 0.36 of the range 0 to 10 is 3.6, which rounds to 4, and 99 is cut to the maximum of 10.
    // Listeners see the corrected values, not the ones passed in.
    EXPECT_EQ(seen, (std::vector<float>{4, 10}));

    auto* t = engine::GameObject::Create("t")->AddComponent<Toggle>();
    EXPECT_TRUE(t->Click());
    EXPECT_TRUE(t->isOn());

    auto* d = engine::GameObject::Create("d")->AddComponent<Dropdown>();
    d->options = {"30", "60", "120"};
    // An index past the end picks the last of the three options.
    d->Choose(7);
    EXPECT_EQ(d->CaptionText(), "120");

    auto* view = build::Node(nullptr, "view", {0, 0, 400, 300});
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* content = build::Node(view, "content", {0, 0, 400, 900}, {0.5f, 0});
    // With the pivot on the same edge as the anchor, the content starts flush with that edge, at
    // position 0. It is 900 high in a view of 300, which leaves 600 to travel, so a scroll of 300
    // gives 0.5.
    content->GetComponent<RectTransform>()->pivot = {0.5f, 0};
    scroll->content = content;
    scroll->ScrollBy(0, 300);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
    // The wheel and the large negative scroll both overshoot and stop at the ends, 1 and 0.
    scroll->Wheel(100);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->ScrollBy(0, -5000);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

}  // namespace
