// The gear shop's layout, its lists, its quantity panel and its purchase.
#include "economy/canvas_gear_shop.h"

#include <algorithm>

#include "content/template.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "economy/shop_checkout.h"
#include "economy/shop_rows.h"
#include "guild/guild_record_commands.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

namespace {

// Lists the shop's goods by tab and carries a chosen one to the checkout. Opening the shop loads
// the default tab, and pressing a row stores its key in selected_ and sets the quantity back to 1.
// Consumables then pass through the quantity panel, while other goods go straight to the purchase.
// The purchase looks the good up again by that key, tests level, storage and clothing fit, and
// hands over its texts and callbacks, so a selection must always come before it.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

}  // namespace

// Returns pointers into goods, so the caller must keep that object alive while it uses the list. A
// shop with no order entry gives an empty list, and keys that find no good are skipped.
std::vector<const ShopGood*> CanvasGearShop::Listed(const ShopGoods& goods, ShopKind shop, GoodsKind kind) {
    std::vector<const ShopGood*> listed;
    const auto order = goods.order.find(shop);
    if (order == goods.order.end()) return listed;
    for (const std::string& key : order->second) {
        const ShopGood* good = goods.Find(shop, key);
        if (good && good->kind == kind) listed.push_back(good);
    }
    // A stable sort keeps goods of equal level in the shop's own order.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ShopGood* a, const ShopGood* b) { return a->levelRequirement < b->levelRequirement; });
    // The list holds a single kind, so its first element speaks for all. Clothing is sorted again
    // by price, and stability leaves equal prices in level order: A (level 5, price 300), B (level
    // 2, 300) and C (level 9, 100) become B, A, C by level, then C, B, A.
    if (!listed.empty() && listed.front()->kind == GoodsKind::Clothing) {
        std::stable_sort(listed.begin(), listed.end(), [](const ShopGood* a, const ShopGood* b) { return a->price < b->price; });
    }
    return listed;
}

void CanvasGearShop::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* shop = Build<CanvasGearShop>(root, "Gear Shop");
        engine::Ref<CanvasGearShop> self = shop->RefAs(shop);
        for (std::size_t i = 0; i < std::size(kTabs); ++i) {
            const Tab& tab = kTabs[i];
            // Tabs stand 400 apart from x = -600, so the second is at -200.
            auto* button = build::TextButton(shop->body, std::string("Tab_") + tab.key,
                                             {-600 + 400 * static_cast<float>(i), -250, 360, 70}, tab.caption, pal::kButton, 30);
            // The listener owns a copy of the key and hands it to LoadCategory when pressed.
            const std::string key = tab.key;
            button->onClick.AddListener([self, key] {
                if (CanvasGearShop* open = self.get()) open->LoadCategory(key);
            });
        }
        shop->grid = build::Node(shop->body, "Grid", {0, 0, 1700, 640});

        // The quantity panel, over the list.
        shop->bulkConfirm = build::Panel(shop->body, "BulkConfirm", {0, 40, 760, 420}, pal::kPanel);
        shop->bulkConfirm->GetComponent<Image>()->cornerRadius = 22;
        shop->qtyItem = build::Label(shop->bulkConfirm, "Item", {0, -140, 700, 60}, "", 34);
        shop->qtyItem->color = pal::kGold;
        shop->btnDeduct = build::TextButton(shop->bulkConfirm, "BtnDeduct", {-200, -20, 100, 100}, "-", pal::kButton, 48);
        shop->txtQty = build::Label(shop->bulkConfirm, "Qty", {0, -20, 200, 100}, "1", 48);
        shop->btnAdd = build::TextButton(shop->bulkConfirm, "BtnAdd", {200, -20, 100, 100}, "+", pal::kButton, 48);
        auto* buy = build::TextButton(shop->bulkConfirm, "BtnBuy", {-140, 130, 240, 80}, "Buy", pal::kAccent, 32);
        auto* cancel = build::TextButton(shop->bulkConfirm, "BtnCancel", {140, 130, 240, 80}, "Cancel", pal::kButton, 32);
        shop->btnDeduct->onClick.AddListener([self] {
            if (CanvasGearShop* open = self.get()) open->AddQty(-1);
        });
        shop->btnAdd->onClick.AddListener([self] {
            if (CanvasGearShop* open = self.get()) open->AddQty(+1);
        });
        buy->onClick.AddListener([self] {
            if (CanvasGearShop* open = self.get()) open->Buy();
        });
        cancel->onClick.AddListener([self] {
            // Cancelling only hides the panel. The old selection and quantity remain until the
            // next Select replaces them.
            if (CanvasGearShop* open = self.get()) open->bulkConfirm->SetActive(false);
        });
        shop->bulkConfirm->SetActive(false);
    });
}

void CanvasGearShop::OnEnable() {
    CanvasVillageInterior::OnEnable();
    LoadCategory(defaultCategory);
}

void CanvasGearShop::OnDisable() {
    // Hidden here so that the next opening doesn't start with the quantity panel over the list.
    if (bulkConfirm) bulkConfirm->SetActive(false);
    if (CanvasFunds* funds = Funds()) funds->ChangeSortOrder(1);
}

void CanvasGearShop::LoadCategory(const std::string& key) {
    category_ = key;
    // The old rows go before the key is looked up, so an unknown key leaves the grid empty.
    shop_rows::Clear(grid);
    const auto tab = std::find_if(std::begin(kTabs), std::end(kTabs), [&](const Tab& t) { return key == t.key; });
    if (tab == std::end(kTabs) || !grid) return;
    // Held in a local for the whole loop, because listed points into it.
    const auto goods = ShopGoods::Current();
    const std::vector<const ShopGood*> listed = Listed(*goods, Shop(), tab->kind);
    engine::Ref<CanvasGearShop> self = RefAs(this);
    // At most ten rows are made, from the front of the sorted list, and laid out in two columns.
    for (std::size_t i = 0; i < listed.size() && i < 10; ++i) {
        const ShopGood& good = *listed[i];
        std::string detail = "Lv. " + std::to_string(good.levelRequirement);
        if (good.kind == GoodsKind::Clothing) detail += good.female ? "  (female)" : "  (male)";
        const auto row = shop_rows::Make(grid, good.name, shop_rows::Cell(static_cast<int>(i), 2, 1700, -160, 830, 90), detail,
                                         good.price, good.token);
        // Goods paid for with provisions replace the price text and colour that the row was made
        // with.
        if (good.provisions) {
            row.price->text = std::to_string(good.price) + " provisions";
            row.price->color = ui::Color::FromBytes(0xC8, 0x74, 0x3F, 255);
        }
        // The row remembers the key, not the pointer, so a press looks the good up in the goods
        // current at that time.
        const std::string itemKey = good.key;
        row.buy->onClick.AddListener([self, itemKey] {
            if (CanvasGearShop* open = self.get()) open->Select(itemKey);
        });
    }
}

void CanvasGearShop::Select(const std::string& itemKey) {
    const ShopGood* good = ShopGoods::Current()->Find(Shop(), itemKey);
    if (!good) return;
    selected_ = itemKey;
    quantity = 1;
    if (good->kind == GoodsKind::Consumable) {
        if (qtyItem) qtyItem->text = good->name;
        // A step of zero changes nothing but redraws the number and both step buttons for the
        // fresh quantity of 1.
        AddQty(0);
        if (bulkConfirm) bulkConfirm->SetActive(true);
        return;
    }
    // Goods that aren't consumables are bought one at a time, with the quantity just set to 1.
    Buy();
}

void CanvasGearShop::AddQty(int delta) {
    // The clamp holds the range even if a press arrives at a limit: 1 - 1 gives 0, which becomes 1
    // again. The button that would leave the range is hidden.
    quantity = std::clamp(quantity + delta, 1, ShopGoods::kMaxQuantity);
    if (btnAdd) btnAdd->gameObject()->SetActive(quantity < ShopGoods::kMaxQuantity);
    if (btnDeduct) btnDeduct->gameObject()->SetActive(quantity > 1);
    if (txtQty) txtQty->text = std::to_string(quantity);
}

void CanvasGearShop::Buy() {
    const ShopGood* good = ShopGoods::Current()->Find(Shop(), selected_);
    const PlayerData* player = Played();
    if (!good || !player) return;
    if (player->level < good->levelRequirement) return user_charge::Notice(ShopPurchase::kLevelTooLow);
    // Only consumables are counted against item storage, and filling it exactly is allowed: with a
    // capacity of 50, 47 stored plus 3 passes, while 48 plus 3 is refused.
    if (good->kind == GoodsKind::Consumable &&
        static_cast<int>(player->StoredItemCount()) + quantity > player->itemsStorageCapacity) {
        return user_charge::Notice(ShopPurchase::kStorageFull);
    }
    const bool female = GameUtility::IsFemale();
    if (good->kind == GoodsKind::Clothing && good->female != female)
        return user_charge::Notice(good->female ? ShopPurchase::kForFemale : ShopPurchase::kForMale);
    engine::Ref<CanvasGearShop> self = RefAs(this);
    const std::string reason = TextFormat::Format(kReason, good->name);
    // The fields are filled by position: what is bought, the question, the success text, the
    // reason and the closing callback. That callback tests its Ref, as the shop may be gone by the
    // time it runs.
    shop_checkout::Purchase purchase{{Shop(), good->key, quantity},
                                     TextFormat::Format(kAsk, quantity, good->name),
                                     TextFormat::Format(kBought, quantity, good->name),
                                     reason,
                                     [self] {
                                         CanvasGearShop* open = self.get();
                                         if (!open) return;
                                         if (open->bulkConfirm) open->bulkConfirm->SetActive(false);
                                         if (open->refreshProvisions) open->refreshProvisions();
                                     }};
    if (good->provisions) {
        // The member's own log of provisions spent, once the spend is stored.
        const int cost = good->price * quantity;
        // Captures plain values and not the window, so the log entry doesn't depend on the shop
        // still being open. Three goods at 40 provisions log -120 with the balance left; without
        // that balance field nothing is logged.
        purchase.paid = [reason, cost](const docdb::Document& balances) {
            const docdb::Value* left = docdb::FindField(balances, ShopGood::kProvisionsField);
            if (left) GuildRecordWrites::LogActivity(reason, kProvisionLogType, -cost, left->ToInt32());
        };
    }
    shop_checkout::Buy(std::move(purchase));
}
