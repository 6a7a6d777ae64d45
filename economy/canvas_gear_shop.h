// The gear shop: weapons, clothing, back items and consumables for gold or tokens; and the
// same list as the guild's shop, for the member's provisions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/shop_goods.h"
#include "world/canvas_village_interior.h"

// A village interior. Its tabs list the shop's goods of one kind by level requirement; a
// consumable opens the quantity panel (1 to 10), anything else is bought at once. The checks
// before the question are the device's courtesy: the purchase command makes them again on
// the stored document. Main thread only.
enum class GearShopFilter { None = 0, Guild = 1 };

class CanvasGearShop : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasGearShop";
    static constexpr const char* kAsk = "Buy {0} {1}?";
    static constexpr const char* kBought = "You have successfully bought {0} {1}!";
    static constexpr const char* kReason = "Item shop purchase ({0})";
    static constexpr const char* kProvisionLogType = "provision_activity";

    struct Tab {
        const char* key;
        const char* caption;
        GoodsKind kind;
    };
    static constexpr Tab kTabs[] = {{"weapon", "Weapons", GoodsKind::Weapon},
                                    {"gear", "Clothing", GoodsKind::Clothing},
                                    {"backItem", "Back items", GoodsKind::Back},
                                    {"consumable", "Consumables", GoodsKind::Consumable}};

    std::string defaultCategory = "weapon";
    GearShopFilter filter = GearShopFilter::None;
    // The guild shop's provisions bar, told after a purchase; may be empty.
    std::function<void()> refreshProvisions;
    engine::GameObject* grid = nullptr;
    engine::GameObject* bulkConfirm = nullptr;
    ui::Text* txtQty = nullptr;
    ui::Text* qtyItem = nullptr;
    ui::Button* btnAdd = nullptr;
    ui::Button* btnDeduct = nullptr;
    int quantity = 1;

    void LoadCategory(const std::string& key);
    void Select(const std::string& itemKey);
    void AddQty(int delta);
    void Buy();
    ShopKind Shop() const { return filter == GearShopFilter::Guild ? ShopKind::Guild : ShopKind::Gear; }
    // The goods of a shop's category, in the order the list shows them.
    static std::vector<const ShopGood*> Listed(const ShopGoods& goods, ShopKind shop, GoodsKind kind);
    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string category_;
    std::string selected_;
};
