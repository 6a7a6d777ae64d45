// The monthly clothing shop: one clothing at a time, chosen by the server's day of the month.
#pragma once

#include <string>

#include "economy/shop_goods.h"

#include "ui/text.h"
#include "ui/widgets.h"
#include "world/village_ui_panel.h"

// Loaded by the village under "CanvasLimitedStyleShop". The rotation is worked out afresh on
// every showing from the server's date; the clothing sells for 1299 tokens or 450,000 gold.
// Main thread only.
class CanvasLimitedStyleShop : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasLimitedStyleShop";

    ui::Text* clothingName = nullptr;
    ui::Text* clothingEffect = nullptr;
    ui::Text* daysRemaining = nullptr;
    ui::Image* clothingPreview = nullptr;

    // "gold" or "token", as the two buy buttons pass it.
    void Buy(const std::string& type);
    static void RegisterTemplate();
    // "3d", or "?d" for the fallback.
    static std::string DaysText(const MonthlyOffer& offer);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int clothing_ = -1;
    std::string name_;
};
