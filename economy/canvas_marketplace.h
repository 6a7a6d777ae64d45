// The marketplace: premium packs bought through the in-app purchase service, and codes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/market_goods.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/canvas_village_interior.h"

// The vouchers sold outside the game: how many are left, and the way to their shop. Each time
// it is shown it asks the system configuration whether vouchers are on sale; when they are
// not, it says so and runs OnServiceUnavailable (the marketplace goes back to its main panel).
class BuyVoucherPanel : public engine::Behaviour {
public:
    static constexpr const char* kVouchersLeft = "Vouchers left: {0}";
    static constexpr const char* kServiceOff = "Service temporarily unavailable.";
    inline static std::function<void()> OnServiceUnavailable;

    ui::Text* voucherCount = nullptr;
    // The outside voucher shop's address, a setting of the panel's button.
    std::string voucherShopUrl = "https://vouchers.korvalemish.example/";

    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
};

// A village building interior. Panel 0 holds the code field and the way to the store, panel 1
// the store's packs, panel 2 the vouchers. A pack's grant and a code's are commands (StorePurchase, CodeRedeem):
// the receipt or the code is checked where the goods are written, in one transaction, so a
// refused attempt leaves everything as it was. Main thread only.
class CanvasMarketplace : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasMarketplace";
    static constexpr const char* kTitle = "Marketplace";
    static constexpr const char* kBillingOff = "Google purchase is temporary unavailable.";
    static constexpr const char* kStorageFull = "Your item storage is full. Please check your items inventory.";
    static constexpr const char* kPurchaseFailed = "Purchase failed.";

    // The thirteen packs' keys after the store prefix, in the store's order; the item packs
    // are the last three (they need room in the item list).
    static const std::vector<std::string>& PackKeys();

    std::vector<engine::GameObject*> panels;
    ui::Button* btnRedeem = nullptr;
    ui::InputField* redeemCode = nullptr;
    BuyVoucherPanel* voucherPanel = nullptr;
    MarketTerms terms;

    void ShowPanel(int index);
    void ShowGooglePlayPurchase();
    // The purchase button of a pack, after the item storage check for the item packs.
    void BuyPack(const std::string& key);
    void RedeemCode();
    // The voucher panel's count again, when it is shown.
    void RefreshVoucherCount();
    void OpenBuyVoucherLink(const std::string& url);
    void OpenBundles();
    void OpenPackageDeal();

    static void RegisterTemplate();
    // The products the local purchase stand-in lists, with their prices and titles.
    static void InstallStoreListings();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPurchaseComplete(const std::string& receipt);
    void EndRedeem();
};
