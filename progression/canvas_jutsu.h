// The jutsu loadout screen: learned jutsu by element, the ten equipped places, three presets.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/so_jutsu.h"
#include "shell/canvas_menu_base.h"
#include "ui/widgets.h"

class EquippedJutsuSlot;

// A menu screen (Create). Picking a row and then a place changes only what the places show;
// Save writes the places to the save, the selected preset and the user document. Enabling
// the screen always rebuilds it from the save, which drops a pick and unsaved changes.
//
// Ids the catalogue does not know (a jutsu a content update has not shipped yet) stay in
// their places without an icon and are written back by Save, so no update deletes what a
// player equipped; they are left out of the learned list. Main thread only.
class CanvasJutsu : public CanvasMenuBase {
public:
    static constexpr const char* kTemplate = "CanvasJutsu";
    static constexpr int presetCount = 3;
    static constexpr int kSlotCount = 10;

    // Raised by the places and rows; the screen sets them when it is created.
    static inline std::function<void(int, bool)> Unequip;
    static inline std::function<void(int)> OnPostEquip;
    // The row picked and waiting for a place.
    static inline std::optional<SOJutsu> selectedJutsu;

    engine::GameObject* equippedPanel = nullptr;
    engine::GameObject* clickBlocker = nullptr;
    ui::Dropdown* dDPresets = nullptr;
    engine::GameObject* presetRenameDialogue = nullptr;
    ui::InputField* newPresetName = nullptr;
    std::string currentCategory;

    void Save();
    void RenamePreset();
    void ShowRenamePresetDialogue();
    void OnDdPresetChanged(int index);
    void ToggleClickblocker();

    void HandleEquipRequest(const SOJutsu& jutsu);
    void HandlePostEquip(int slotIndex);
    void OnUnequip(int slotIndex, bool reload);
    void ShowLearnedJutsus(const std::string& category);

    std::vector<EquippedJutsuSlot*> Slots() const;
    bool SaveShown() const;
    // The device settings key of a preset's display name.
    static std::string PresetNameKey(const std::string& characterId, int index);

    static CanvasJutsu* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowEquippedJutsus();
    void FillPresetDropdown();
    void ShowPresetCaption();
    void FillSlots(const std::vector<std::string>& ids);
    void RemoveSupersededJutsu(const SOJutsu& jutsu);
    void UploadEquippedJutsus(std::vector<std::string> slots);
    void Reopen();
};
