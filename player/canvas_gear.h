// The gear and appearance screen: weapon, clothing, back item, accessory, hair and presets.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "player/item_slot.h"
#include "docdb/value.h"
#include "shell/canvas_menu_base.h"
#include "ui/widgets.h"

class PlayerStill;
namespace ui {
class ColorPicker;
}

// The gear screen's tabs, with the one table of their keys (as the menu base and the list
// cells pass them) and titles.
enum class GearTab { Weapons, Clothes, BackItems, Accessories, Hair };

struct GearTabInfo {
    GearTab tab;
    const char* key;
    const char* title;
};
inline constexpr std::array<GearTabInfo, 5> kGearTabs{{
    {GearTab::Weapons, "weapons", "Weapons"},
    {GearTab::Clothes, "clothes", "Clothes"},
    {GearTab::BackItems, "backItems", "Back"},
    {GearTab::Accessories, "accessories", "Accessory"},
    {GearTab::Hair, "hair", "Hair"},
}};
// The tab a key names, matched exactly.
std::optional<GearTab> GearTabOf(std::string_view key);

// A tabbed menu screen (Create). Every change is tried on the screen's own standing figure
// only; Save copies the figure into the save model, saves, then writes "gear" and the
// presets to the user document. Closing the screen drops unsaved changes. Tabs: kGearTabs.
// Main thread only.
class CanvasGear : public CanvasMenuBase {
public:
    static constexpr const char* kTemplate = "CanvasGear";
    static constexpr int kPresetSlots = 3;

    ui::ColorPicker* colorPicker = nullptr;
    engine::GameObject* colorPickerContainer = nullptr;
    engine::GameObject* accPanel = nullptr;
    ui::Image* accIcon = nullptr;
    ui::Dropdown* ddPresets = nullptr;
    engine::GameObject* stillHolder = nullptr;

    void OnPresetChanged(int slot);
    void Save();

    const std::string& CurrentCategory() const { return currentCategory; }
    const std::string& EditedHairColor() const { return editedHairColor; }
    const std::map<std::string, docdb::Map>& Presets() const { return presets; }
    PlayerStill* Still() const { return still_; }
    bool SaveShown() const;
    // The cells of the current tab, in list order.
    std::vector<ItemSlot*> Cells() const;

    static CanvasGear* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadPresets(std::function<void()> then);
    void StartPreview();
    void BuildList(const std::string& key);
    void OnItem(const ItemSlot::Entry& item, const std::string& key);
    void OnRemove(const std::string& key);
    void OnHairColor(ui::Color colour);
    void ShowAccessory(int accessoryId);
    void AfterSave();
    docdb::Map PresetFromStill() const;

    std::string currentCategory;
    std::string editedHairColor;
    std::map<std::string, docdb::Map> presets;
    PlayerStill* still_ = nullptr;
};
