// The blacksmith's list of forgeable items, by category tab.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "shell/canvas_menu_base.h"

// Lists the catalogue entries whose metadata flags `metadataKey`, lowest level requirement
// first, one BlacksmithItemSlot each. Opens on the "weapon" tab and rebuilds the current
// tab after every forge. Main thread only.
class BlacksmithMenu : public CanvasMenuBase {
public:
    static constexpr const char* kMetadataKey = "is_blacksmith";

    std::string metadataKey = kMetadataKey;
    std::string currentCategory;

    // Builds the tabs and the list under the parent (the blacksmith's body).
    static BlacksmithMenu* Create(engine::GameObject* parent);

    void ShowForgeableItems(const std::string& category);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
