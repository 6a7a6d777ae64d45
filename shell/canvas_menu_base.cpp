// Tabbed list screens: tabs, list clearing, search and the shared frame.
#include "shell/canvas_menu_base.h"

#include <algorithm>

#include "data/text_util.h"
#include "engine/debug_log.h"
#include "ui/builder.h"

namespace {
// Drives list screens that show one tab of cells at a time. A tab button calls LoadContent, which
// drops the old cells, recolours the buttons, lets the derived screen's contentLoader build new
// cells and ends in LayOutCells; Search hides cells by name and lays out the rest again.
// BuildFrame makes the window and fills the fields those methods work on, but leaves contentLoader
// and the save button's listener to the derived screen. Destroyed cells can still be among the
// children of content for a while, so the layout has to skip them.
ui::Image* ButtonImage(ui::Button* button) { return button ? button->GetComponent<ui::Image>() : nullptr; }
}  // namespace

void CanvasMenuBase::LoadContent(const std::string& tab) {
    currentTab = tab;
    if (content) {
        // Destroy leaves the cell among the children, marked as pending, so the count holds still
        // while this loop walks it.
        for (std::size_t i = 0; i < content->childCount(); ++i) engine::Destroy(content->child(i));
    }
    if (!menuButtons.empty()) {
        if (ui::Image* first = ButtonImage(menuButtons.front())) {
            // Only the colour channels of the first button are reused; its alpha may still be the
            // dimmed one from the last tab.
            ui::Color base = first->color;
            for (ui::Button* button : menuButtons) {
                ui::Image* image = ButtonImage(button);
                if (!image) continue;
                image->color = {base.r, base.g, base.b, kDimmedAlpha};
                // The match is on part of the name: tab "Item" lights "TabItem" and would also
                // light "TabItemSet", so keys that contain one another are highlighted together.
                if (TextUtil::ContainsIgnoreCase(button->gameObject()->name(), tab)) image->color.a = kSelectedAlpha;
            }
        }
    }
    if (contentLoader) {
        contentLoader(tab);
    } else {
        engine::DebugLog::Error("menu screen " + gameObject()->name() + " has no content loader for tab " + tab);
    }
    if (searchField) searchField->SetText("", false);
    if (scrollbar) scrollbar->SetValue(kScrollTop);
    if (scrollView) scrollView->SetVerticalNormalizedPosition(kScrollTop);
    LayOutCells();
}

void CanvasMenuBase::Search() {
    if (!content) return;
    const std::string text = searchField ? searchField->text() : std::string();
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        engine::GameObject* cell = content->child(i);
        if (text.empty()) {
            cell->SetActive(true);
        } else if (!TextUtil::ContainsIgnoreCase(cell->name(), text)) {
            // Matching cells stay as they are: one hidden by a longer text waits for the empty one.
            cell->SetActive(false);
        }
    }
    LayOutCells();
}

// Goes by activeInHierarchy, so a screen that is switched on below a hidden parent counts as down
// and is set active rather than hidden.
void CanvasMenuBase::Toggle() { gameObject()->SetActive(!gameObject()->activeInHierarchy()); }

void CanvasMenuBase::OnDisable() {
    if (!content) return;
    for (std::size_t i = 0; i < content->childCount(); ++i) engine::Destroy(content->child(i));
}

void CanvasMenuBase::LayOutCells() {
    if (!content) return;
    auto* area = content->GetComponent<ui::RectTransform>();
    int cols = std::max(1, columns);
    int placed = 0;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        engine::GameObject* cell = content->child(i);
        if (!cell->activeSelf() || cell->destroyPending()) continue;
        auto* rect = cell->GetComponent<ui::RectTransform>();
        if (!rect) continue;
        // With the default sizes and two columns, the fourth shown cell (placed = 3) gets row 1
        // and column 1, so x = 24 + 724 = 748 and y = 20 + 190 = 210.
        int row = placed / cols, col = placed % cols;
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->pivot = {0, 0};
        rect->size = cellSize;
        // With a top-left pivot on a top-left anchor the position is the cell's corner.
        rect->position = {cellSpacing.x + static_cast<float>(col) * (cellSize.x + cellSpacing.x),
                          cellSpacing.y + static_cast<float>(row) * (cellSize.y + cellSpacing.y)};
        ++placed;
    }
    if (area) {
        // Rounds up: five cells in two columns give (5 + 1) / 2 = 3 rows, and by default a height
        // of 3 * 190 + 20 = 590.
        int rows = (placed + cols - 1) / cols;
        area->size.y = rows == 0 ? 0 : static_cast<float>(rows) * (cellSize.y + cellSpacing.y) + cellSpacing.y;
    }
}

void CanvasMenuBase::BuildFrame(engine::GameObject& root, CanvasMenuBase* screen, const Layout& layout) {
    using namespace ui;
    namespace pal = build::palette;
    if (!root.GetComponent<RectTransform>()) root.AddComponent<RectTransform>()->Stretch();
    root.AddComponent<Image>()->color = pal::kShade;

    auto* window = build::Panel(&root, "Window", {0, 20, 1600, 940}, pal::kPanel);
    window->GetComponent<Image>()->cornerRadius = 28;
    build::Panel(window, "Accent", {0, 8, 1600, 16}, pal::kAccent, {0.5f, 0});
    auto* title = build::Label(window, "Title", {0, 70, 1000, 70}, layout.title, 54, TextAlign::MiddleCenter, {0.5f, 0});
    title->color = pal::kGold;
    title->bold = true;
    auto* close = build::TextButton(window, "BtnClose", {-70, 66, 90, 90}, "X", pal::kAccent, 44, {1, 0});
    close->onClick.AddListener([screen] { screen->Toggle(); });

    float tabWidth = 250, tabGap = 16;
    for (std::size_t i = 0; i < layout.tabs.size(); ++i) {
        const Tab& tab = layout.tabs[i];
        // Tab centres fall at 185, 451, 717 and 983. The fourth tab ends at 1108; a fifth would
        // reach 1374, into the search field that starts at 1160.
        float x = 60 + tabWidth / 2 + static_cast<float>(i) * (tabWidth + tabGap);
        auto* button = build::TextButton(window, "Tab" + tab.key, {x, 170, tabWidth, 72}, tab.caption, pal::kButton, 30,
                                         {0, 0});
        // A copy, because the listener outlives the layout the caller passed in.
        std::string key = tab.key;
        button->onClick.AddListener([screen, key] { screen->LoadContent(key); });
        screen->menuButtons.push_back(button);
    }
    if (layout.search) {
        auto* field = build::Input(window, "Search", {-240, 170, 400, 72}, "Search...", {1, 0});
        field->onValueChanged.AddListener([screen](const std::string&) { screen->Search(); });
        screen->searchField = field;
    }

    // The top of the list stays at 240. With a save button the list ends at 800 instead of 900,
    // clear of the button's upper edge at 940 - 70 - 48 = 822.
    float listWidth = 1480, listHeight = layout.saveButton ? 560 : 660;
    auto* scroll = build::ScrollList(window, "List", {-30, 240 + listHeight / 2, listWidth, listHeight}, pal::kInk,
                                     {0.5f, 0});

    auto* barObject = build::Node(window, "Scrollbar", {listWidth / 2 + 14 - 30, 240 + listHeight / 2, 22, listHeight},
                                  {0.5f, 0});
    auto* bar = barObject->AddComponent<Scrollbar>();
    bar->vertical = true;
    bar->onValueChanged.AddListener([scroll](float v) { scroll->SetVerticalNormalizedPosition(v); });
    scroll->onValueChanged.AddListener([bar](float v) { bar->SetValue(v, false); });

    if (layout.saveButton) {
        auto* save = build::TextButton(window, "BtnSave", {0, -70, 360, 96}, "Save", pal::kAccent, 36, {0.5f, 1});
        screen->btnSave = save;
    }

    screen->content = scroll->content;
    screen->scrollbar = bar;
    screen->scrollView = scroll;
    screen->cellSize = layout.cellSize;
    screen->columns = layout.columns;
}
