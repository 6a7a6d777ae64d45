// The limited clothing set: a clothing and a hair style of the character's gender, for tokens.
#pragma once

#include <string>

#include "ui/text.h"
#include "ui/widgets.h"
#include "world/village_ui_panel.h"

// Loaded by the village under "CanvasLimitedClothingSet". It shows the set whose window is open
// on the server's clock; the set counts as purchased once any of its four pieces is owned.
// Main thread only.
class CanvasLimitedClothingSet : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasLimitedClothingSet";
    static constexpr const char* kAsk = "Would you like to buy this set for {0} tokens?";
    static constexpr const char* kNoSet = "No clothing set is on sale right now.";

    ui::Text* setName = nullptr;
    ui::Text* pieces = nullptr;
    ui::Text* price = nullptr;
    ui::Button* btnBuy = nullptr;

    void Buy();
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(const std::string& setKey);
    std::string set_;
};
