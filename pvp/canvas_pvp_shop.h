// The PvP shop window: the PvP coin balance and the goods' menu.
#pragma once

#include <vector>

#include "pvp/pvp_shop_menu.h"
#include "ui/text.h"
#include "world/village_ui_panel.h"

// Loaded by the village under "CanvasPvpShop"; the load's handle (the `handler`) is the
// panel's own and goes with the window when Close destroys it. Each showing reads the balance
// afresh; a purchase lowers the shown one by its price. Main thread only.
class CanvasPvpShop : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasPvpShop";
    static constexpr const char* kTitle = "PvP Shop";

    PvpShopMenu* pvpShopMenu = nullptr;
    ui::Text* pvpCoin = nullptr;
    // The goods on sale and their prices in PvP coins.
    std::vector<NameColorForSale> nameColors;
    std::vector<CalloutForSale> callOuts;

    static const std::vector<NameColorForSale>& NameColorsOnSale();
    static const std::vector<CalloutForSale>& CalloutsOnSale();

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
