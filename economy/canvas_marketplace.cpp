// The marketplace's layout, its store panel, its packs and its codes.
#include "economy/canvas_marketplace.h"

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "economy/canvas_bundles.h"
#include "economy/canvas_package_deal.h"
#include "economy/market_commands.h"
#include "economy/shop_operations.h"
#include "engine/device.h"
#include "progression/user_charge.h"
#include "services/purchases.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/village_screen.h"

#include <cstdio>

namespace {

// The building holds three panels, of which ShowPanel keeps one visible: the main one, the store
// and the vouchers. A store purchase runs from BuyPack through the purchase service to
// OnPurchaseComplete, which sends the receipt as a command; a typed code goes the same way through
// RedeemCode. Both change the character and save only once the command has succeeded. Prices and
// titles come from the purchase service's listings, which InstallStoreListings fills for the local
// service. Callbacks look the window up through a Ref, as it may have closed while they waited.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

void Loading(bool shown) {
    if (!GameManager::Instance) return;
    if (shown) GameManager::Instance->ShowLoading("");
    else GameManager::Instance->HideLoading();
}

// These packs are held back by a full item storage; token and gold packs are not. A new pack that
// puts items in storage has to be named here as well as in PackKeys.
bool IsItemPack(const std::string& key) {
    return key == "stat_reset_potion" || key == "element_change_potion" || key == "ninjutsu_scrolls";
}

}  // namespace

const std::vector<std::string>& CanvasMarketplace::PackKeys() {
    // The order here is the order of the store's grid. Each key, with the product prefix in front,
    // is also the id the purchase service is asked for, so it has to match a product's key
    // exactly.
    static const std::vector<std::string> keys = {
        "token400", "token1000", "token3500", "token7000", "token15000", "gold20k", "gold50k",
        "gold170k", "gold400k",  "gold1m",    "stat_reset_potion",       "element_change_potion", "ninjutsu_scrolls"};
    return keys;
}

void CanvasMarketplace::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* market = CanvasVillageInterior::Build<CanvasMarketplace>(root, kTitle);
        // The terms are read once, when the window is built, and the same values are then passed
        // to every purchase and code sent from it.
        market->terms = MarketTerms::FromManagers();
        engine::Ref<CanvasMarketplace> self = market->RefAs(market);

        auto* main = build::Node(market->body, "PanelMain", {0, 0, 1600, 700});
        build::Label(main, "StoreHint", {0, -230, 1200, 50}, "Token and gold packs, potions and scrolls.", 30)->color = pal::kMuted;
        auto* store = build::TextButton(main, "BtnStore", {0, -150, 420, 90}, "In-App Store", pal::kButton, 36);
        store->onClick.AddListener([self] {
            if (CanvasMarketplace* open = self.get()) open->ShowGooglePlayPurchase();
        });
        build::Label(main, "RedeemHint", {0, -20, 1200, 50}, "Have a code? Type it here.", 30)->color = pal::kMuted;
        market->redeemCode = build::Input(main, "RedeemCode", {-130, 60, 560, 80}, "Code");
        market->redeemCode->characterLimit = 64;
        market->btnRedeem = build::TextButton(main, "BtnRedeem", {270, 60, 220, 80}, "Redeem", pal::kAccent, 32);
        market->btnRedeem->onClick.AddListener([self] {
            if (CanvasMarketplace* open = self.get()) open->RedeemCode();
        });
        auto* bundles = build::TextButton(main, "BtnBundles", {-230, 180, 400, 80}, "Bundles", pal::kButton, 32);
        bundles->onClick.AddListener([self] {
            if (CanvasMarketplace* open = self.get()) open->OpenBundles();
        });
        auto* deal = build::TextButton(main, "BtnPackageDeal", {230, 180, 400, 80}, "Package Deal", pal::kButton, 32);
        deal->onClick.AddListener([self] {
            if (CanvasMarketplace* open = self.get()) open->OpenPackageDeal();
        });
        auto* vouchers = build::TextButton(main, "BtnVouchers", {0, 270, 400, 70}, "Vouchers", pal::kButton, 30);
        vouchers->onClick.AddListener([self] {
            if (CanvasMarketplace* open = self.get()) open->ShowPanel(2);
        });

        auto* voucherNode = build::Node(market->body, "PanelVoucher", {0, 0, 1600, 700});
        market->voucherPanel = voucherNode->AddComponent<BuyVoucherPanel>();
        market->voucherPanel->voucherCount = build::Label(voucherNode, "VoucherCount", {0, -60, 800, 60}, "", 34);
        market->voucherPanel->voucherCount->color = pal::kGold;
        auto* link = build::TextButton(voucherNode, "BtnBuyVoucher", {0, 60, 420, 90}, "Buy Vouchers", pal::kAccent, 34);
        // The handler needs both objects, as the address is kept by the panel and opened by the
        // marketplace, so it holds a Ref to each and does nothing if either is gone.
        engine::Ref<BuyVoucherPanel> panelRef = market->voucherPanel->RefAs(market->voucherPanel);
        link->onClick.AddListener([self, panelRef] {
            CanvasMarketplace* open = self.get();
            BuyVoucherPanel* panel = panelRef.get();
            if (open && panel) open->OpenBuyVoucherLink(panel->voucherShopUrl);
        });

        auto* shop = build::Node(market->body, "PanelStore", {0, 0, 1600, 700});
        const auto& keys = PackKeys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string key = keys[i];
            const std::string productId = kStoreProductPrefix + key;
            // Listings are read while the window is being built, so they must be installed before
            // that; later ones do not change an open window. A product without a listing shows its
            // bare key and a plain "Buy".
            const std::optional<services::ProductListing> listed = services::PurchaseService::Installed().Listing(productId);
            // Seven packs to a row, 210 apart across and 240 apart down. The thirteen keys fill
            // one row of seven and one of six: the first stands at -630, -120, and the last, index
            // 12, at column 5 of row 1, which is 420, 120. A fifteenth key would start a third
            // row.
            const float x = -630.0f + 210.0f * static_cast<float>(i % 7);
            const float y = -120.0f + 240.0f * static_cast<float>(i / 7);
            auto* pack = build::Panel(shop, "Pack_" + key, {x, y, 190, 210}, pal::kPanelLight);
            pack->GetComponent<Image>()->cornerRadius = 16;
            auto* title = build::Label(pack, "Title", {0, -40, 180, 90}, listed ? listed->title : key, 24);
            title->color = pal::kText;
            title->autoSize = true;
            auto* buy = build::TextButton(pack, "BtnBuy", {0, 60, 170, 64}, listed ? listed->priceText : "Buy", pal::kButton, 26);
            buy->onClick.AddListener([self, key] {
                if (CanvasMarketplace* open = self.get()) open->BuyPack(key);
            });
        }
        // The order sets the numbers ShowPanel takes: 0 is the main panel, 1 the store and 2 the
        // vouchers. The calls elsewhere pass these numbers directly, so reordering the list would
        // open the wrong panels.
        market->panels = {main, shop, voucherNode};
        shop->SetActive(false);
        voucherNode->SetActive(false);
    });
}

void CanvasMarketplace::OnEnable() {
    CanvasVillageInterior::OnEnable();
    // A window closed in the middle of a redeem may still have its button disabled, so each
    // showing enables it again.
    if (btnRedeem) btnRedeem->interactable = true;
    engine::Ref<CanvasMarketplace> self = RefAs(this);
    // The callback is static and shared by all voucher panels, so the marketplace enabled last is
    // the one that receives it. It leads the player back to the main panel when vouchers are not
    // on sale.
    BuyVoucherPanel::OnServiceUnavailable = [self] {
        if (CanvasMarketplace* open = self.get()) open->ShowPanel(0);
    };
    ShowPanel(0);
}

void CanvasMarketplace::OnDisable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

// Hides every panel before showing the chosen one, so two are never visible together. An index
// outside the list leaves them all hidden, and the close button then leads back to the main panel.
void CanvasMarketplace::ShowPanel(int index) {
    for (engine::GameObject* panel : panels) panel->SetActive(false);
    if (index >= 0 && index < static_cast<int>(panels.size())) panels[static_cast<std::size_t>(index)]->SetActive(true);
    if (!btnClose) return;
    // Without this, each change of panel would add one more handler, and a single click would both
    // go back and close the building.
    btnClose->onClick.RemoveAllListeners();
    engine::Ref<CanvasMarketplace> self = RefAs(this);
    // Deeper panels lead back to the main one; only the main one closes the building.
    btnClose->onClick.AddListener([self, index] {
        CanvasMarketplace* open = self.get();
        if (!open) return;
        if (index == 0) open->Toggle();
        else open->ShowPanel(0);
    });
}

void CanvasMarketplace::ShowGooglePlayPurchase() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    Loading(true);
    engine::Ref<CanvasMarketplace> self = RefAs(this);
    // The switch is asked for on every click, so turning billing on or off takes effect without
    // rebuilding the window. The store panel opens only after a yes.
    access->IsStoreBillingEnabled([self](bool enabled) {
        Loading(false);
        CanvasMarketplace* open = self.get();
        if (!open) return;
        if (enabled) open->ShowPanel(1);
        else if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kBillingOff);
    });
}

void CanvasMarketplace::RefreshVoucherCount() {
    // A hidden voucher panel is left alone, because a refresh shows the loading screen and may
    // raise a notice or change the panel.
    if (voucherPanel && voucherPanel->gameObject()->activeInHierarchy()) voucherPanel->Refresh();
}

void CanvasMarketplace::OpenBuyVoucherLink(const std::string& url) { engine::Device::OpenURL(url); }

// Works in two steps: the system config says whether vouchers are sold, and only then are the
// products for sale counted. The loading screen stays up across both, so each way out of the
// callbacks has to hide it.
void BuyVoucherPanel::Refresh() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access || !voucherCount) return;
    Loading(true);
    engine::Ref<BuyVoucherPanel> self = RefAs(this);
    access->FetchSystemConfig([self, access](std::optional<docdb::Document> config) {
        // A config that could not be fetched counts as vouchers being off sale.
        const bool onSale = config && docdb::FieldOrNull(*config, "enable_voucher_buying").ToBool();
        if (!onSale) {
            if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(BuyVoucherPanel::kServiceOff);
            Loading(false);
            // The player is sent back only while this panel still exists; the notice above is
            // shown either way.
            if (self.get() && OnServiceUnavailable) OnServiceUnavailable();
            return;
        }
        ShopOperations(*access).LoadProductsForSale([self](int count) {
            if (BuyVoucherPanel* open = self.get(); open && open->voucherCount)
                open->voucherCount->text = TextFormat::Format(BuyVoucherPanel::kVouchersLeft, count);
            Loading(false);
        });
    });
}

void CanvasMarketplace::BuyPack(const std::string& key) {
    // Checked before the store is asked, so the player is not charged for items there is no room
    // to keep.
    if (IsItemPack(key) && GameUtility::IsStorageFull()) {
        if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(kStorageFull);
        return;
    }
    engine::Ref<CanvasMarketplace> self = RefAs(this);
    services::PurchaseService::Installed().Buy(kStoreProductPrefix + key, [self](services::PurchaseStatus status,
                                                                               const services::PurchasedProduct& product) {
        CanvasMarketplace* open = self.get();
        if (!open) return;
        if (status == services::PurchaseStatus::Purchased) return open->OnPurchaseComplete(product.receipt);
        // Any status other than Purchased or Failed ends quietly, with no notice.
        if (status == services::PurchaseStatus::Failed) user_charge::Notice(kPurchaseFailed);
    });
}

void CanvasMarketplace::OnPurchaseComplete(const std::string& receipt) {
    Loading(true);
    auto purchase = std::make_shared<const StorePurchase>(FirebaseManager::OwnUserId(), receipt, terms,
                                                          services::PurchaseReceiptKey());
    // What is handed out follows the product named in the verified receipt, not the button that
    // was clicked. A receipt that does not verify, or that names an unknown product, leaves the
    // product null, and then no goods are applied.
    const std::optional<services::ReceiptClaims> claims = services::VerifyReceipt(services::PurchaseReceiptKey(), receipt);
    const StoreProduct* product = claims ? FindStoreProduct(claims->productId) : nullptr;
    const bool female = GameUtility::IsFemale();
    // The goods are added in the success handler and not before, so a refused receipt changes
    // nothing on the character. The handler captures copies of the terms and the sex and no
    // window, so it still works after the marketplace has closed.
    user_charge::RunAnswered(
        std::move(purchase),
        [product, female, terms = terms](const CommandResult& answer) {
            if (PlayerData* player = Played(); player && product) {
                ApplyStoreGoods(*player, product->goods, terms, female);
                // Saved straight after the goods are added, so that they do not wait for a later
                // save.
                if (SaveManager::Instance) SaveManager::Instance->SaveGame();
            }
            user_charge::Done(docdb::FieldOrNull(answer.result, kMarketMessage).ToText());
        },
        [](const std::string& message) { user_charge::Notice(message); }, "Purchase store pack",
        [] { Loading(false); });
}

void CanvasMarketplace::RedeemCode() {
    if (!btnRedeem || !redeemCode) return;
    // Stays disabled until EndRedeem, so a second click cannot send the same code while the first
    // is still being answered.
    btnRedeem->interactable = false;
    Loading(true);
    const std::string code = redeemCode->text();
    engine::Ref<CanvasMarketplace> self = RefAs(this);
    // A malformed code is answered here and no command is sent. One that looks like a product code
    // gets the invalid product message, and anything else is told that the voucher does not exist.
    if (!CodeRedeem::WellFormed(code)) {
        user_charge::Notice(CodeRedeem::IsProductCode(code) ? market_refusal::kInvalidProduct : market_refusal::kVoucherMissing);
        return EndRedeem();
    }
    user_charge::RunAnswered(
        std::make_shared<const CodeRedeem>(FirebaseManager::OwnUserId(), code, terms),
        [self](const CommandResult& answer) {
            // The grant is applied from the command's own answer, so the character receives what
            // the command reported. This and the save do not depend on the window; only the button
            // and the voucher count do.
            if (PlayerData* player = Played()) {
                ApplyCodeGrant(*player, answer.result);
                if (SaveManager::Instance) SaveManager::Instance->SaveGame();
            }
            user_charge::Done(docdb::FieldOrNull(answer.result, kMarketMessage).ToText());
            if (CanvasMarketplace* open = self.get()) {
                open->EndRedeem();
                open->RefreshVoucherCount();
            }
            // For a VIP grant the player data is loaded again as well, after the grant has been
            // applied and saved.
            if (docdb::FieldOrNull(answer.result, kCodeGrantType).ToText() == "vip" && GameManager::Instance)
                GameManager::Instance->RefreshPlayerData({});
        },
        [self](const std::string& message) {
            user_charge::Notice(message);
            if (CanvasMarketplace* open = self.get()) open->EndRedeem();
        },
        "Redeem code: " + code,
        [self] {
            Loading(false);
            // The answer handlers may have called EndRedeem already. A second call is harmless, as
            // it only sets the button's flag to true again.
            if (CanvasMarketplace* open = self.get()) open->EndRedeem();
        });
}

void CanvasMarketplace::OpenBundles() {
    // The bundles window becomes a sibling of this one, so hiding the marketplace does not hide it
    // too. With no parent it is placed inside the marketplace instead.
    engine::GameObject* parent = gameObject()->parent();
    content::Instantiate(CanvasBundles::kTemplate, parent ? parent : gameObject());
}

void CanvasMarketplace::OpenPackageDeal() {
    // Inside a village the village opens the window itself; elsewhere it is created next to this
    // one, as the bundles are.
    if (VillageScreen* village = gameObject()->GetComponentInParent<VillageScreen>()) return village->OpenUi(CanvasPackageDeal::kTemplate);
    engine::GameObject* parent = gameObject()->parent();
    content::Instantiate(CanvasPackageDeal::kTemplate, parent ? parent : gameObject());
}

void CanvasMarketplace::InstallStoreListings() {
    // Only the local purchase service takes its catalogue from here. With any other service
    // installed the function does nothing and that service's own listings stand.
    auto* local = dynamic_cast<services::LocalPurchases*>(&services::PurchaseService::Installed());
    if (!local) return;
    // Prices in the player's currency, as a store would report them for the device's region.
    static const std::pair<const char*, double> kPrices[] = {
        {"token400", 0.99},   {"token1000", 1.99},  {"token3500", 4.99},  {"token7000", 9.99},  {"token15000", 19.99},
        {"gold20k", 0.99},    {"gold50k", 1.99},    {"gold170k", 4.99},   {"gold400k", 9.99},   {"gold1m", 19.99},
        {"stat_reset_potion", 1.99}, {"element_change_potion", 1.99}, {"ninjutsu_scrolls", 2.99}};
    std::vector<services::ProductListing> listings;
    for (const StoreProduct& product : StoreProducts()) {
        // The starting price applies to products missing from the table: 2.99 when the key begins
        // with "vip_card_", otherwise 4.99. A table entry replaces it, so "gold20k" starts at
        // 4.99, ends at 0.99 and is shown as "$0.99".
        double price = product.key.rfind("vip_card_", 0) == 0 ? 2.99 : 4.99;
        for (const auto& [key, listed] : kPrices) {
            if (product.key == key) price = listed;
        }
        char shown[32];
        std::snprintf(shown, sizeof shown, "$%.2f", price);
        // The id is built with the same prefix that BuyPack and the store's grid use; a different
        // one would leave the packs without their title and price.
        listings.push_back({kStoreProductPrefix + product.key, price, shown, product.title});
    }
    local->SetCatalogue(std::move(listings));
}

// Ends only the button's lock; hiding the loading screen is left to the command's closing
// callback.
void CanvasMarketplace::EndRedeem() {
    if (btnRedeem) btnRedeem->interactable = true;
}
