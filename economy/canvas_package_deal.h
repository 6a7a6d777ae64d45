// The package deal window: one deal of goods sold once per player for tokens.
#pragma once

#include <string>

#include "economy/market_goods.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/village_ui_panel.h"

// Loaded by the village under "CanvasPackageDeal". The card's price is the deal document's,
// worked out again each time it shows; the purchase is one command (PackageDealPurchase)
// whose plan takes the price from the same document, so the price shown is never what is
// charged unless the store still holds it. Main thread only.
class CanvasPackageDeal : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasPackageDeal";
    static constexpr const char* kOwned = "Owned";
    static constexpr const char* kAskBuy = "Buy {0} for {1} tokens?";

    std::string id = "deal_shadow_courier";
    ui::Text* packageName = nullptr;
    ui::Text* packagePrice = nullptr;
    ui::Text* slashedPrice = nullptr;
    ui::Text* discountPercent = nullptr;
    ui::Text* discountTimeLeft = nullptr;
    ui::Button* btnBuy = nullptr;
    engine::GameObject* loadingIndicator = nullptr;
    int price = 0;
    MarketTerms terms;

    void Buy();
    // Loading, then priced or owned, from the user document and the deal document.
    void CheckOwnership();
    void ShowOwned();

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowPrice(const docdb::Document& deal);
    void Purchase();
};
