// The base of the tabbed list screens: tab buttons, one list of cells, search and scroll reset.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/geometry.h"
#include "ui/widgets.h"

// A derived screen, when enabled, sets `contentLoader` to its own list builder and calls
// LoadContent with its first tab; the builder makes one cell per entry from `slotTemplate`
// under `content`. The list exists only while the screen is enabled: every tab change
// rebuilds it from nothing and disabling the screen destroys it. Main thread only.
class CanvasMenuBase : public engine::Behaviour {
public:
    // Highlight of the selected tab buttons and the dimmed rest.
    static constexpr float kSelectedAlpha = 1.0f;
    static constexpr float kDimmedAlpha = 0.3f;
    // The scrollbar value of the top of the list: this engine counts scroll positions from
    // the top.
    static constexpr float kScrollTop = 0.0f;

    // Clears the list, highlights the tab's buttons, builds the tab through contentLoader,
    // then empties the search and scrolls to the top.
    void LoadContent(const std::string& tab);
    // Hides every cell whose name does not contain the search text (letter case ignored,
    // characters taken literally); an empty text shows them all.
    void Search();
    // Hides the screen when it is up, shows it otherwise.
    void Toggle();

    const std::string& CurrentTab() const { return currentTab; }

protected:
    // Derived screens that add disable work run this first.
    void OnDisable() override;

    // Places the shown cells of `content` in rows of `columns` and sizes `content` to hold
    // them; hidden cells and cells about to be destroyed take no place.
    void LayOutCells();

    // The shared frame of a menu screen, for derived screens' template builders: a window
    // with a title, one tab button per tab (named "Tab" + key, bound to LoadContent), an
    // optional search field, a scrolling list with its scrollbar, an optional save button and
    // a close button bound to Toggle. Fills the fields of `screen`.
    struct Tab {
        std::string key;
        std::string caption;
    };
    struct Layout {
        std::string title;
        std::vector<Tab> tabs;
        bool search = true;
        bool saveButton = false;
        ui::Vec2 cellSize{700, 170};
        int columns = 2;
    };
    static void BuildFrame(engine::GameObject& root, CanvasMenuBase* screen, const Layout& layout);

    std::function<void(const std::string&)> contentLoader;
    std::string slotTemplate;
    std::string removeSlotTemplate;
    engine::GameObject* content = nullptr;
    ui::Scrollbar* scrollbar = nullptr;
    ui::Button* btnSave = nullptr;
    ui::InputField* searchField = nullptr;
    std::vector<ui::Button*> menuButtons;
    std::string currentTab;

    ui::ScrollRect* scrollView = nullptr;
    ui::Vec2 cellSize{700, 170};
    ui::Vec2 cellSpacing{24, 20};
    int columns = 2;
};
