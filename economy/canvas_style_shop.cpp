// The style shop's layout, its list and its purchase.
#include "economy/canvas_style_shop.h"

#include <algorithm>

#include "content/template.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "economy/shop_checkout.h"
#include "economy/shop_rows.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

namespace {

// Fills the style shop's window and starts its purchases. Each time the window is enabled, Load
// rebuilds the rows from the current goods, and a row's button hands its good's key to Buy. Buy
// looks the key up again, checks the level and leaves the question and the payment to the shared
// checkout.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

}  // namespace

void CanvasStyleShop::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        auto* shop = Build<CanvasStyleShop>(root, "Style Shop");
        // Load fills this node and does nothing without it.
        shop->grid = ui::build::Node(shop->body, "Grid", {0, 0, 1700, 640});
    });
}

void CanvasStyleShop::OnEnable() {
    CanvasVillageInterior::OnEnable();
    Load();
}

void CanvasStyleShop::OnDisable() {
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasStyleShop::Load() {
    // Old rows go first, so a catalogue without a style order leaves an empty list rather than
    // stale rows.
    shop_rows::Clear(grid);
    if (!grid) return;
    // Kept in a local because the sorted list holds pointers to its goods.
    const auto goods = ShopGoods::Current();
    const auto order = goods->order.find(ShopKind::Style);
    if (order == goods->order.end()) return;
    std::vector<const ShopGood*> listed;
    for (const std::string& key : order->second) {
        if (const ShopGood* good = goods->Find(ShopKind::Style, key)) listed.push_back(good);
    }
    // Stable, so equal levels keep the catalogue's order: levels 5, 1, 5 become 1, 5, 5 with the
    // first 5 still ahead.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ShopGood* a, const ShopGood* b) { return a->levelRequirement < b->levelRequirement; });
    engine::Ref<CanvasStyleShop> self = RefAs(this);
    for (std::size_t i = 0; i < listed.size() && i < 10; ++i) {
        const ShopGood& good = *listed[i];
        const auto row = shop_rows::Make(grid, good.name, shop_rows::Cell(static_cast<int>(i), 2, 1700, -160, 830, 90),
                                         "Lv. " + std::to_string(good.levelRequirement), good.price, good.token);
        // The listener takes a copy of the key, not the good, so a later click doesn't depend on
        // this catalogue.
        const std::string key = good.key;
        row.buy->onClick.AddListener([self, key] {
            if (CanvasStyleShop* open = self.get()) open->Buy(key);
        });
    }
}

void CanvasStyleShop::Buy(const std::string& hairKey) {
    const ShopGood* good = ShopGoods::Current()->Find(ShopKind::Style, hairKey);
    const PlayerData* player = Played();
    if (!good || !player) return;
    if (player->level < good->levelRequirement) return user_charge::Notice(ShopPurchase::kLevelTooLow);
    shop_checkout::Buy({{ShopKind::Style, hairKey, 1}, kAsk, TextFormat::Format(kBought, good->name),
                        TextFormat::Format(kReason, good->key), {}});
}
