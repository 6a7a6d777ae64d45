// The generic cell of the menu screens' scrolling lists: one catalogue entry per cell.
#pragma once

#include <functional>
#include <memory>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "ui/geometry.h"
#include "ui/text.h"
#include "ui/widgets.h"

// The controls of a cell template, as BuildSlotCell makes them.
struct SlotCellParts {
    ui::Image* icon = nullptr;
    ui::Text* name = nullptr;
    ui::Text* desc = nullptr;
    ui::Button* button = nullptr;
};

// A card of the given size: frame, icon on the left, name and description beside it, and a
// button over the whole card. Derived cells add their own controls to `root` afterwards.
SlotCellParts BuildSlotCell(engine::GameObject& root, ui::Vec2 size);

// A component on one cell object made from a cell template. The list screen creates the cells
// and destroys them all when it rebuilds the list; a cell never shows another entry. The entry
// is shared with whoever handed it over, so a cell never outlives what it shows. Derived cells
// fill the controls in SetData, keep storing the entry through the base, and rename their
// object after the entry so the menu screen's search finds it. Main thread only.
template <class T>
class Slot : public engine::Behaviour {
public:
    using Entry = std::shared_ptr<const T>;

    // Raised by Select with the cell's entry (empty before SetData); may stay empty.
    std::function<void(Entry)> OnClick;

    virtual void SetData(Entry entry) { data = std::move(entry); }

    void Select() {
        if (OnClick) OnClick(data);
    }

    const Entry& Data() const { return data; }

    // Takes the template's controls and binds its button to Select.
    void Bind(const SlotCellParts& parts) {
        icon = parts.icon;
        name = parts.name;
        desc = parts.desc;
        if (parts.button) parts.button->onClick.AddListener([this] { Select(); });
    }

protected:
    // Derived cells that add enable work run this first.
    void OnEnable() override { StartRoutine(FitDescription()); }

    ui::Image* icon = nullptr;
    ui::Text* name = nullptr;
    ui::Text* desc = nullptr;
    Entry data;

private:
    // A screen creates and fills a cell in one frame, and the cell is enabled before it is
    // filled: by the end of the frame the entry's text is in place. Measured at the text's
    // own size, so a text shrunk earlier is judged afresh.
    engine::Routine FitDescription() {
        co_await engine::EndOfFrame{};
        if (!desc) co_return;
        desc->autoSize = false;
        desc->autoSize = desc->IsOverflowing();
    }
};
