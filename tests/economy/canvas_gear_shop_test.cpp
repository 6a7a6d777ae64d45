// The gear shop's list in its two modes: what each lists, and in which currency it prices it.
#include <gtest/gtest.h>

#include "content/template.h"
#include "economy/canvas_gear_shop.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Runs one shop window through a table of filter and category pairs and looks in its grid for a
// named row after each load. The goods are installed in the fixture's constructor, before the
// window is created. Since the same window serves the whole table, a case also shows that the list
// before it was replaced.
class GearShopList : public GameWorld {
protected:
    GearShopList() : GameWorld(kServices | kWallet) { ShopGoods::Install(ShopGoods::FromContent()); }
};

TEST_F(GearShopList, TheGuildModeListsOnlyGuildGoodsPricedInProvisions) {
    const struct {
        GearShopFilter filter;
        const char* category;
        const char* row;
        bool listed;
        const char* price;
    } cases[] = {
        {GearShopFilter::Guild, "gear", "Ember Ward Robe", true, "45 provisions"},
        {GearShopFilter::Guild, "gear", "Stormweave Coat", false, ""},
        {GearShopFilter::None, "gear", "Ember Ward Robe", false, ""},
        {GearShopFilter::Guild, "consumable", "Warrior's Broth", true, "240 provisions"},
    };
    auto* shop = content::InstantiateAs<CanvasGearShop>(CanvasGearShop::kTemplate, gameManager->gameObject(),
                                                         &CanvasGearShop::RegisterTemplate);
    ASSERT_NE(shop, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        shop->filter = c.filter;
        shop->LoadCategory(c.category);
        Frames(1);
        engine::GameObject* row = nullptr;
        for (std::size_t i = 0; i < shop->grid->childCount(); ++i) {
            // A row left in the grid but switched off counts as not listed.
            if (shop->grid->child(i)->activeSelf() && shop->grid->child(i)->name() == c.row) row = shop->grid->child(i);
        }
        ASSERT_EQ(row != nullptr, c.listed);
        // The price is compared only for a row that was found, so the empty prices of the unlisted
        // cases are not looked at.
        if (row) {
            EXPECT_EQ(row->FindChild("Price")->GetComponent<ui::Text>()->text, c.price);
        }
    }
}

}  // namespace
