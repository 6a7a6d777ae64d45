// The bundle window: one-time bundles bought for real money through the purchase service.
#pragma once

#include <string>
#include <vector>

#include "economy/market_goods.h"
#include "ui/widgets.h"
#include "world/village_ui_panel.h"

// One card: its store product and its buy button, whose first child is its label.
class Bundle : public engine::Behaviour {
public:
    std::string productId;
    // The jutsu the card teaches, or empty; a card whose jutsu is learned cannot be bought.
    std::string jutsuId;
    ui::Button* btnPurchase = nullptr;

    void SetButtonAsPurchased();
    void SetButtonAsLearned();
};

// Opened from the marketplace. A bundle's receipt, the bundle's entry in "purchased_bundles"
// and its goods are one command (StorePurchase), so a second payment for a bundle owned
// already is refused before anything is granted. Main thread only.
class CanvasBundles : public VillageUiPanel {
public:
    static constexpr const char* kTemplate = "CanvasBundles";
    static constexpr const char* kBillingOff = "Bundle purchase is temporary unavailable.";
    static constexpr const char* kPurchaseFailed = "Purchase failed";

    std::vector<Bundle*> bundles;
    MarketTerms terms;

    void Buy(Bundle& card);
    // The purchased and learned marks, from the user document.
    void ReloadPurchasedMarks();

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPurchaseCompleted(const std::string& receipt);
};
