// The item storage screen: stored consumables, the battle row of ten, using items, capacity.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/so_consumable.h"
#include "shell/canvas_menu_base.h"
#include "ui/text.h"

class EquippedItemSlot;

// A menu screen (Create). Moving items between storage and the battle row changes only the
// screen's lists until Save; using an item (stat reset, element change, pet food) changes
// the save model at once and saves. Showing the screen again drops unsaved moves.
//
// The element change window belongs to the character progression screens: the screen hands
// it the item through `openElementChange` (set by whoever owns the window) and gets the
// consumed item back through the callback. Main thread only.
class CanvasItems : public CanvasMenuBase {
public:
    static constexpr const char* kTemplate = "CanvasItems";
    static constexpr int MaxEquippedItems = 10;
    static constexpr int kMaxCapacity = 50;
    static constexpr int kCapacityStep = 5;
    static constexpr int kCapacityCost = 100;

    using ElementChangeOpener = std::function<void(const SOConsumable&, std::function<void(const SOConsumable&)>)>;
    static inline ElementChangeOpener openElementChange;

    ui::Text* storageCapacity = nullptr;
    engine::GameObject* equippedItemPanel = nullptr;

    void Save();
    void IncreaseCapacity();
    void Unequip(const SOConsumable& item);
    void OnItemClicked(const SOConsumable& item);

    const std::vector<SOConsumable>& Equipped() const { return equippedConsumables; }
    const std::vector<SOConsumable>& Stored() const { return storedConsumables; }
    bool SaveShown() const;

    static CanvasItems* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void LoadStorage(const std::string& key);
    void Refresh();
    void Equip(const SOConsumable& item);
    void UseStatReset(const SOConsumable& item);
    void ConsumeStored(const SOConsumable& item);
    void FeedPet(const SOConsumable& item);

    std::vector<SOConsumable> equippedConsumables;
    std::vector<SOConsumable> storedConsumables;
    // Ids the catalogue does not know (an item a content update has not shipped yet): not
    // shown, but written back by Save, so no update ever deletes what a player holds.
    std::vector<int> unknownEquipped_;
    std::vector<int> unknownStored_;
    int capacity = 0;
};
