// The list cell of one item on the gear and item storage screens, with its sale.
#pragma once

#include <functional>
#include <string>

#include "shell/slot.h"
#include "data/so_item_base.h"

// Built from the "ItemSlot" template by a screen, which sets OnSlotClick (and RefreshWindow
// where it offers selling) and then calls the three-argument SetData. The sale is a chain
// of callbacks (question, save, wallet); each step holds a weak reference to the cell and
// keeps the name and price it needs. Main thread only.
class ItemSlot : public Slot<SOItemBase> {
public:
    static constexpr const char* kTemplate = "ItemSlot";
    // The removal entry of the gear screen's back item and accessory tabs.
    static constexpr const char* kRemoveTemplate = "ItemSlotRemove";

    std::function<void(Entry, std::string)> OnSlotClick;
    std::function<void()> RefreshWindow;

    void SetData(Entry item) override;
    // Fills the cell (through the virtual SetData), stores the category, renames the object
    // after the item, shows the equipped mark, puts the tooltip in the description and shows
    // the sell button when the cell has one.
    void SetData(Entry item, const std::string& category, bool isEquipped);
    // Raises OnSlotClick with the item and the category; nothing without an item or handler.
    void OnClick();
    void Sell();

    const std::string& Category() const { return category; }
    bool EquippedShown() const;
    int SellPrice() const { return sellPrice; }

    // Whether the played character wears or wields this item (weapon, clothing, back item,
    // accessory by id); hair styles and consumables never count.
    static bool IsEquipped(const SOItemBase& item);

    // Creates a cell from the template under the parent.
    static ItemSlot* Create(engine::GameObject* parent, const std::string& templateName = kTemplate);
    static void RegisterTemplates();

private:
    static void BuildCell(engine::GameObject& root, bool withSell);

    engine::GameObject* equipped = nullptr;
    ui::Button* btnSell = nullptr;
    std::string category;
    int sellPrice = 0;
};
