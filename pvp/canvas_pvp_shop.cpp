// The PvP shop window: its layout, its goods and its balance.
#include "pvp/canvas_pvp_shop.h"

#include <charconv>

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/resource_manager.h"
#include "data/wallet.h"
#include "pvp/pvp_shop_item_slot.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

namespace {

// Builds the PvP shop window from its template and keeps its coin balance on display. The
// registered builder copies the goods lists into the window, hands them to the menu and gives the
// menu a callback that takes a price off the shown balance. Each time the window is enabled it
// raises the funds canvas and reads the balance from the user document; disabling it lowers that
// canvas again. The label's text is the only place the window keeps the balance, so a purchase
// reads the number back from it.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

// Reads the leading number, so "120" gives 120. Text that does not start with a number, or a
// number too large for int, leaves the 0 set above.
int ShownNumber(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

// Indexes into the resource manager's colour and callout lists; white (0) is everyone's.
const std::vector<NameColorForSale>& CanvasPvpShop::NameColorsOnSale() {
    // Each pair is an index and its price in PvP coins: colour 1 costs 40. The list is built once
    // and lives on, so returning a reference to it is valid.
    static const std::vector<NameColorForSale> goods = {{1, 40},  {2, 60},  {3, 60}, {4, 80},
                                                        {5, 100}, {6, 120}, {7, 150}};
    return goods;
}

const std::vector<CalloutForSale>& CanvasPvpShop::CalloutsOnSale() {
    static const std::vector<CalloutForSale> goods = {{1, 30}, {2, 30}, {3, 45}, {4, 45}, {5, 70}, {6, 90}};
    return goods;
}

void CanvasPvpShop::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;
        auto* shop = root.AddComponent<CanvasPvpShop>();
        shop->nameColors = NameColorsOnSale();
        shop->callOuts = CalloutsOnSale();
        // Below the player's status bar, which stays over the village's windows.
        auto* window = build::Panel(&root, "Window", {0, 140, 1600, 780}, pal::kPanel);
        window->GetComponent<Image>()->cornerRadius = 28;
        build::Label(window, "Title", {0, 70, 1000, 70}, kTitle, 54, TextAlign::MiddleCenter, {0.5f, 0})->color =
            pal::kGold;
        auto* coin = build::Node(window, "CoinIcon", {-380, 70, 56, 56}, {1, 0})->AddComponent<Image>();
        if (const ResourceManager* resources = ResourceManager::Instance;
            resources && resources->miscSprites.size() > static_cast<std::size_t>(PvpShopItemSlot::kCoinSprite))
            coin->sprite = resources->miscSprites[PvpShopItemSlot::kCoinSprite].reference;
        coin->preserveAspect = true;
        shop->pvpCoin = build::Label(window, "PvpCoin", {-240, 70, 200, 60}, "0", 40, TextAlign::MiddleLeft, {1, 0});
        shop->pvpCoin->color = pal::kText;
        // The button and menu callbacks hold this reference and test it, so a call after the
        // window is destroyed does nothing.
        engine::Ref<CanvasPvpShop> self = shop->RefAs(shop);
        auto* close = build::TextButton(window, "BtnClose", {-70, 66, 90, 90}, "X", pal::kAccent, 44, {1, 0});
        close->onClick.AddListener([self] {
            if (CanvasPvpShop* open = self.get()) open->Close();
        });
        shop->pvpShopMenu = PvpShopMenu::Create(window, {0, 50, 1500, 600});
        shop->pvpShopMenu->SetData(shop->nameColors, shop->callOuts);
        // Lowers only the shown number: "120" with a price of 40 becomes "80". The next showing
        // replaces it with the stored balance.
        shop->pvpShopMenu->RefreshPvpCoins = [self](int price) {
            if (CanvasPvpShop* open = self.get(); open && open->pvpCoin)
                open->pvpCoin->text = std::to_string(ShownNumber(open->pvpCoin->text) - price);
        };
        // Switched on last, once the menu has its goods and its price callback.
        shop->pvpShopMenu->gameObject()->SetActive(true);
    });
}

void CanvasPvpShop::OnEnable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(3);
    FirebaseManager* access = FirebaseManager::Instance;
    // Returns before the loading overlay goes up, as no answer would come to take it down. The
    // label keeps its current text.
    if (!access) return;
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<CanvasPvpShop> self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> user) {
        // A failed read or a document without the field shows 0.
        const docdb::Value* coins = user ? docdb::FindPath(*user, "metadata.pvp_coin") : nullptr;
        if (CanvasPvpShop* shop = self.get(); shop && shop->pvpCoin)
            shop->pvpCoin->text = std::to_string(coins ? coins->ToInt32() : 0);
        // Outside the window check: the overlay belongs to the manager and must come down even if
        // the shop was closed while loading.
        if (GameManager::Instance) GameManager::Instance->HideLoading();
    });
}

void CanvasPvpShop::OnDisable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}
