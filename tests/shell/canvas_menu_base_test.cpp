// List cells and the tabbed menu base: rebuilding lists, tab highlight, search and scroll.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/template.h"
#include "shell/canvas_menu_base.h"
#include "shell/slot.h"
#include "test_world.h"
#include "ui/rect_transform.h"

namespace {

// Exercises the list cells and the tabbed menu base through small derived classes. LoadContent on
// the base clears the old list, marks the matching tabs and calls the derived screen's
// contentLoader, which instantiates one cell per entry from a registered template. Each cell holds
// a shared entry and hands it to OnClick when pressed. Destroyed cells and the overflow
// measurement are settled at the end of a frame, so many checks first run one frame. Templates
// must be registered before a menu or cell is instantiated.
struct Scroll {
    std::string name;
    std::string desc;
};

// A derived cell as the item and jutsu cells are: it fills its labels and takes the entry's name.
class ScrollSlot : public Slot<Scroll> {
public:
    void SetData(Entry entry) override {
        // The base has to store the entry first, since Select later hands that stored entry to
        // OnClick.
        Slot<Scroll>::SetData(entry);
        // A null entry is legal and leaves the labels and the object's name as they were.
        if (!entry) return;
        name->text = entry->name;
        desc->text = entry->desc;
        gameObject()->SetName(entry->name);
    }
    ui::Text* Desc() const { return desc; }
};

constexpr const char* kCell = "TestScrollCell";
constexpr const char* kMenu = "TestScrollMenu";

// Builds the cell's parts and binds them to the slot component, so that name and desc point at
// real labels before SetData writes to them.
void RegisterCell() {
    content::Templates::Register(kCell, [](engine::GameObject& root) {
        auto parts = BuildSlotCell(root, {700, 170});
        root.AddComponent<ScrollSlot>()->Bind(parts);
    });
}

// A screen built on the base: one list of scrolls per tab.
class ScrollMenu : public CanvasMenuBase {
public:
    std::map<std::string, std::vector<Scroll>> tabs;
    // Records the tab of every build in order, which lets a test tell a rebuild from a list left
    // untouched.
    std::vector<std::string> loaded;
    std::vector<Scroll> picked;

    using CanvasMenuBase::content;
    using CanvasMenuBase::menuButtons;
    using CanvasMenuBase::scrollbar;
    using CanvasMenuBase::searchField;

    static void RegisterTemplate() {
        content::Templates::Register(kMenu, [](engine::GameObject& root) {
            auto* menu = root.AddComponent<ScrollMenu>();
            Layout layout;
            layout.title = "SCROLLS";
            // "fire" is deliberately contained in "firestorm", so one tab name can match two
            // buttons.
            layout.tabs = {{"fire", "Fire"}, {"firestorm", "Firestorm"}, {"water", "Water"}};
            BuildFrame(root, menu, layout);
            menu->slotTemplate = kCell;
        });
    }

protected:
    void OnEnable() override {
        // The loader has to be in place before LoadContent calls it. As this runs on every enable,
        // showing the screen again rebuilds the fire list.
        contentLoader = [this](const std::string& tab) { Build(tab); };
        LoadContent("fire");
    }

private:
    // Only adds cells. Removing the previous ones is left to the base, so calling this on its own
    // would append to the list.
    void Build(const std::string& tab) {
        loaded.push_back(tab);
        for (const Scroll& s : tabs[tab]) {
            auto* cell = content::Instantiate(slotTemplate, content)->GetComponent<ScrollSlot>();
            // Dereferencing the entry relies on SetData below having stored a non-null one before
            // the cell can be pressed.
            cell->OnClick = [this](ScrollSlot::Entry e) { picked.push_back(*e); };
            cell->SetData(std::make_shared<const Scroll>(s));
        }
    }
};

class MenuBase : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCell();
        ScrollMenu::RegisterTemplate();
    }

    ScrollMenu* Open(std::map<std::string, std::vector<Scroll>> tabs) {
        // The tab lists are set before the screen is first enabled.
        auto* root = engine::GameObject::Create("Holder");
        // Under an inactive holder the new menu is not enabled yet, so OnEnable waits until the
        // tabs are filled in and the holder is switched on.
        root->SetActive(false);
        menu = content::Instantiate(kMenu, root)->GetComponent<ScrollMenu>();
        menu->tabs = std::move(tabs);
        root->SetActive(true);
        world.Frames(1);
        return menu;
    }

    // Lists the names of the content's direct children in order. By default it skips cells that a
    // search has hidden; passing false counts those too, which is how a test proves the list is
    // really empty.
    std::vector<std::string> Cells(bool shownOnly = true) const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < menu->content->childCount(); ++i) {
            engine::GameObject* c = menu->content->child(i);
            if (!shownOnly || c->activeSelf()) names.push_back(c->name());
        }
        return names;
    }

    void SearchFor(const std::string& text) { menu->searchField->SetText(text); }

    testing_support::TestWorld world;
    ScrollMenu* menu = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(MenuBase, TabsRebuildTheListFromNothingWithCellsNamedAfterEntries) {
    Open({{"fire", {{"Ember", "hot"}, {"Blaze", "hotter"}}}, {"water", {{"Ripple", "wet"}}}});
    EXPECT_EQ(Cells(), (Names{"Ember", "Blaze"}));
    EXPECT_EQ(menu->CurrentTab(), "fire");

    menu->LoadContent("water");
    EXPECT_EQ(Cells(), (Names{"Ember", "Blaze", "Ripple"})) << "old cells go at the end of the frame";
    world.Frames(1);
    EXPECT_EQ(Cells(), (Names{"Ripple"}));
    // Loading the tab that is already open still rebuilds it, and the result is one Ripple, not
    // two.
    menu->LoadContent("water");
    world.Frames(1);
    EXPECT_EQ(Cells(), (Names{"Ripple"}));
    EXPECT_EQ(menu->loaded, (Names{"fire", "water", "water"}));

    // Cells are laid out in rows below each other and the content grows to hold them.
    menu->LoadContent("fire");
    world.Frames(1);
    auto* first = menu->content->child(0)->GetComponent<ui::RectTransform>();
    auto* second = menu->content->child(1)->GetComponent<ui::RectTransform>();
    EXPECT_NE(first->position.x, second->position.x);
    // One cell is 170 high, so the content must have grown beyond a single cell.
    EXPECT_GT(menu->content->GetComponent<ui::RectTransform>()->size.y, 170);
}

TEST_F(MenuBase, PressingACellReportsItsEntry) {
    Open({{"fire", {{"Ember", "hot"}}}});
    ASSERT_TRUE(menu->content->child(0)->GetComponent<ui::Button>()->Click());
    ASSERT_EQ(menu->picked.size(), 1u);
    EXPECT_EQ(menu->picked[0].name, "Ember");
}

TEST_F(MenuBase, TabButtonsTakeTheFirstButtonsColourAndHighlightEveryMatch) {
    Open({});
    auto image = [&](std::size_t i) { return menu->menuButtons[i]->GetComponent<ui::Image>(); };
    // The first button gets an odd colour so that it can be recognised on the others. Its alpha of
    // 0.7 must not spread: after the click, alpha is 1 for a match and 0.3 otherwise.
    image(0)->color = {0.1f, 0.2f, 0.3f, 0.7f};
    image(2)->color = {0.9f, 0.9f, 0.9f, 1};

    ASSERT_TRUE(menu->menuButtons[2]->Click());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(image(i)->color.r, 0.1f) << i;
        EXPECT_FLOAT_EQ(image(i)->color.b, 0.3f) << i;
    }
    EXPECT_EQ(menu->CurrentTab(), "water");
    EXPECT_FLOAT_EQ(image(0)->color.a, 0.3f);
    EXPECT_FLOAT_EQ(image(2)->color.a, 1);

    // "fire" is part of both "Tabfire" and "Tabfirestorm"; letter case does not matter.
    menu->LoadContent("FIRE");
    EXPECT_FLOAT_EQ(image(0)->color.a, 1);
    EXPECT_FLOAT_EQ(image(1)->color.a, 1);
    EXPECT_FLOAT_EQ(image(2)->color.a, 0.3f);
    // An empty text is part of any name, so no button is dimmed.
    menu->LoadContent("");
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(image(i)->color.a, 1) << i;
}

TEST_F(MenuBase, SearchOnlyNarrowsUntilTheTextIsEmptied) {
    Open({{"fire", {{"Abacus", ""}, {"cab", ""}, {"Dog", ""}, {"Bark", ""}}}});
    // Matching ignores case and position: "ab" is found at the start of "Abacus" and at the end of
    // "cab".
    SearchFor("ab");
    EXPECT_EQ(Cells(), (Names{"Abacus", "cab"}));
    // "Bark" contains an "a" but was hidden by the previous search, and a search only looks to
    // hide more.
    SearchFor("a");
    EXPECT_EQ(Cells(), (Names{"Abacus", "cab"})) << "a shorter text shows no hidden cell again";
    SearchFor("");
    EXPECT_EQ(Cells(), (Names{"Abacus", "cab", "Dog", "Bark"}));
}

TEST_F(MenuBase, SearchMatchesPatternCharactersLiterally) {
    Open({{"fire", {{"a.b", ""}, {"axb", ""}, {"c[1]", ""}, {"c1", ""}, {"c+d", ""}, {"ccd", ""}}}});
    struct Row {
        const char* text;
        Names shown;
    };
    // Read as patterns, "." would match every name, "[1]" would also find "c1", and "a.*" would
    // find "a.b" instead of nothing.
    for (const Row& row : {Row{".", {"a.b"}}, Row{"[1]", {"c[1]"}}, Row{"+", {"c+d"}}, Row{"a.*", {}}}) {
        // Without this reset the cells hidden for the previous row would stay hidden and spoil the
        // next one.
        SearchFor("");
        SearchFor(row.text);
        EXPECT_EQ(Cells(), row.shown) << row.text;
    }
}

TEST_F(MenuBase, ATabChangeEmptiesTheSearchAndScrollsToTheTop) {
    Open({{"fire", {{"Ember", ""}}}, {"water", {{"Ripple", ""}}}});
    // Matches no cell, so a search text that survived the tab change would hide Ripple too.
    SearchFor("zzz");
    menu->scrollbar->SetValue(0.7f);
    menu->LoadContent("water");
    EXPECT_EQ(menu->searchField->text(), "");
    EXPECT_FLOAT_EQ(menu->scrollbar->value(), CanvasMenuBase::kScrollTop);
    world.Frames(1);
    EXPECT_EQ(Cells(), (Names{"Ripple"}));
}

TEST_F(MenuBase, DisablingTheScreenDestroysItsListAndToggleShowsItAgain) {
    Open({{"fire", {{"Ember", ""}, {"Blaze", ""}}}});
    menu->Toggle();
    world.Frames(1);
    EXPECT_FALSE(menu->gameObject()->activeSelf());
    // Hidden cells are counted here as well, so an empty result means destroyed and not merely
    // filtered out.
    EXPECT_EQ(Cells(false), Names{});
    menu->Toggle();
    world.Frames(1);
    EXPECT_EQ(Cells(), (Names{"Ember", "Blaze"}));
}

// A screen without tabs, search or scrollbar: only the list.
class BareMenu : public CanvasMenuBase {
public:
    // The list and loader are protected in the base, so this hands them in from the test in place
    // of BuildFrame.
    void Use(engine::GameObject* list, std::function<void(const std::string&)> loader) {
        content = list;
        contentLoader = std::move(loader);
    }
};

TEST_F(MenuBase, AScreenWithoutTabButtonsStillBuildsItsList) {
    auto* root = engine::GameObject::Create("Bare");
    root->AddComponent<ui::RectTransform>()->Stretch();
    auto* list = engine::GameObject::Create("Content", root);
    list->AddComponent<ui::RectTransform>();
    auto* bare = root->AddComponent<BareMenu>();
    // Naming the cell after the tab shows which tab the loader was called with.
    bare->Use(list, [list](const std::string& tab) { content::Instantiate(kCell, list)->SetName(tab); });
    bare->LoadContent("default");
    // There is no search field to read, and the call must neither fail nor change the list.
    bare->Search();
    ASSERT_EQ(list->childCount(), 1u);
    EXPECT_EQ(list->child(0)->name(), "default");
}

class SlotCell : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCell();
        holder = engine::GameObject::Create("List");
        holder->AddComponent<ui::RectTransform>()->Stretch();
    }
    ScrollSlot* NewCell() { return content::Instantiate(kCell, holder)->GetComponent<ScrollSlot>(); }

    testing_support::TestWorld world;
    engine::GameObject* holder = nullptr;
};

TEST_F(SlotCell, SelectReportsTheEntryOrNothing) {
    ScrollSlot* cell = NewCell();
    // Pressing a cell with no handler set does nothing.
    cell->Select();
    int calls = 0;
    // Starts as a non-null entry, so finding null afterwards proves that the handler was really
    // given an empty one.
    ScrollSlot::Entry seen = std::make_shared<const Scroll>();
    cell->OnClick = [&](ScrollSlot::Entry e) {
        ++calls;
        seen = e;
    };
    cell->Select();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, nullptr) << "before SetData the entry is empty";
    cell->SetData(std::make_shared<const Scroll>(Scroll{"Ember", ""}));
    cell->Select();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->name, "Ember");
    EXPECT_EQ(cell->gameObject()->name(), "Ember");
}

TEST_F(SlotCell, DescriptionShrinksOnlyWhenItOverflowsAtTheEndOfTheFrame) {
    const std::string longText(2000, 'w');
    ScrollSlot* cell = NewCell();
    cell->SetData(std::make_shared<const Scroll>(Scroll{"Long", longText}));
    // The text is already too long, but nothing is measured until the frame ends and the layout is
    // known.
    EXPECT_FALSE(cell->Desc()->autoSize);
    world.Frames(1);
    EXPECT_TRUE(cell->Desc()->autoSize);

    ScrollSlot* brief = NewCell();
    // Switched on beforehand so that the check shows the measurement also turns shrinking off for
    // a text that fits.
    brief->Desc()->autoSize = true;
    brief->SetData(std::make_shared<const Scroll>(Scroll{"Brief", "short"}));
    world.Frames(1);
    EXPECT_FALSE(brief->Desc()->autoSize);

    // Shown again after hiding: measured again at the end of that frame.
    brief->gameObject()->SetActive(false);
    // The text changes while the cell is hidden, and the frame that follows does not measure it;
    // only showing the cell again does.
    brief->Desc()->text = longText;
    world.Frames(1);
    EXPECT_FALSE(brief->Desc()->autoSize);
    brief->gameObject()->SetActive(true);
    world.Frames(1);
    EXPECT_TRUE(brief->Desc()->autoSize);
    // A cell that keeps its data and stays visible is not measured again, so shrinking remains on
    // even though the text would now fit. A new measurement takes SetData or another show.
    brief->Desc()->text = "short";
    world.Frames(1);
    EXPECT_TRUE(brief->Desc()->autoSize) << "a later text change does not measure again";
}

}  // namespace
