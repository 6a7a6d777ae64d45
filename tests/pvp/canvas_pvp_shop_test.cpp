// The PvP shop, opened from the PvP hall's entrance: goods for sale and owned, the balance,
// purchases and their refusals, and the window's load handle.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend_config.h"
#include "data/catalogue_loader.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/resource_manager.h"
#include "game_world.h"
#include "layout_check.h"
#include "pvp/canvas_pvp.h"
#include "pvp/canvas_pvp_shop.h"
#include "pvp/pvp_shop_item_slot.h"
#include "pvp/pvp_shop_menu.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// The sample catalogues' managers, without the content catalogue whose village dialogues
// would greet the character on the way in.
void InstallCatalogueManagers() {
    // The managers are created before the catalogues are installed. The shop test later takes its
    // expected colours and sprites from the ResourceManager made here.
    engine::GameObject* object = engine::GameObject::Create("Catalogues");
    object->AddComponent<ItemManager>();
    object->AddComponent<JutsuManager>();
    object->AddComponent<MaterialManager>();
    object->AddComponent<ResourceManager>();
    CatalogueLoader::Install(CatalogueLoader::LoadSync());
}

// Tests call Seed first, then Open, then act through Tab and Tap as a player would, and compare
// three places: the slots, the balance shown and the stored document. Open goes through the
// village and the hall, so the shop's own loading is part of what is tested.
class PvpShop : public GameWorld {
protected:
    PvpShop() : GameWorld(kServices | kWallet) {
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        InstallCatalogueManagers();
    }

    // The character's document holds these fields beside the seeded ones.
    void Seed(const docdb::Document& fields) {
        // The character is put into a fixed state before the document is written from it, and the
        // test's own fields are merged on top. The assertion below leaves only this method, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        PlayerData& data = Play();
        data.level = 20;
        data.weaponId = 0;
        data.backId = -1;
        data.ptsAgi = data.ptsRes = data.ptsFlex = 0;
        data.statPts = 0;
        data.recruits.clear();
        data.equippedJutsus.clear();
        SeedUserDocument();
        if (!fields.empty()) {
            ASSERT_TRUE(store->Merge(UserPath(), fields).ok());
        }
    }

    // Through the hall's shop entrance; the window once its balance and list are in.
    CanvasPvpShop* Open() {
        village = OpenVillage();
        if (!village) return nullptr;
        hall = dynamic_cast<CanvasPvp*>(village->Interior(CanvasPvp::kTemplate));
        if (!hall) return nullptr;
        // TurnPage takes a step and not a page number: from page 0 the step is 2, from page 2 it
        // is 0. The hall's button is on page 2.
        village->TurnPage(2 - village->curPage);
        EXPECT_TRUE(ButtonAt(village->menuPages[2], "BtnPvpHall")->Click());
        EXPECT_TRUE(ButtonAt(hall->gameObject(), "Body/BtnPvpShop")->Click());
        engine::GameObject* window = nullptr;
        // The window's presence is not enough, because it is there while its balance and list are
        // still loading. The wait ends once the loading cover has gone too, and it runs on real
        // time since a load is involved.
        EXPECT_TRUE(UntilReal([&] {
            window = village->gameObject()->FindChild(CanvasPvpShop::kTemplate);
            return window && !LoadingShown();
        }));
        Settle();
        shop = window ? window->GetComponent<CanvasPvpShop>() : nullptr;
        return shop;
    }

    std::vector<PvpShopItemSlot*> Slots() { return shop->pvpShopMenu->Slots(); }
    // A wrong name fails the test and gives null, so callers that go on to use the slot have to
    // check it. Slots covers the open tab only: a callout can be found only after switching to its
    // tab.
    PvpShopItemSlot* SlotNamed(const std::string& name) {
        for (PvpShopItemSlot* slot : Slots()) {
            if (slot->gameObject()->name() == name) return slot;
        }
        ADD_FAILURE() << "no slot " << name;
        return nullptr;
    }
    bool Owned(const std::string& name) {
        PvpShopItemSlot* slot = SlotNamed(name);
        return slot && slot->owned->activeSelf();
    }
    // Taps the slot; for a good on sale answers its question with yes, then waits for the notice.
    void Tap(const std::string& name) {
        PvpShopItemSlot* slot = SlotNamed(name);
        ASSERT_NE(slot, nullptr);
        // Read before the tap, because a purchase changes the badge. An owned good asks nothing
        // and answers with its notice at once; a good on sale asks first, even when the coins will
        // not do.
        const bool ask = !slot->owned->activeSelf();
        ASSERT_TRUE(slot->gameObject()->GetComponent<ui::Button>()->Click());
        if (ask) {
            ASSERT_TRUE(UntilReal([&] { return PopupShown(); }));
            ASSERT_EQ(Popup(), PvpShopItemSlot::kAskBuy);
            ASSERT_TRUE(Answer(true));
        }
    }
    bool Tab(const std::string& key) { return ButtonAt(shop->pvpShopMenu->gameObject(), "Tab" + key)->Click(); }
    int Coins() { return IntAt(UserPath(), "metadata.pvp_coin"); }

    VillageScreen* village = nullptr;
    CanvasPvp* hall = nullptr;
    CanvasPvpShop* shop = nullptr;
};

TEST_F(PvpShop, TheEntranceOpensTheShopWithEveryGoodForSaleAndClosingReleasesIt) {
    ASSERT_NO_FATAL_FAILURE(Seed({}));
    // Metadata is replaced by an empty map, which takes the coins field out of the document
    // altogether. Seeding a balance of 0 would not cover that case.
    ASSERT_TRUE(store->Update(UserPath(), {{"metadata", docdb::Map{}}}).ok());
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(shop->pvpCoin->text, "0") << "no coins field reads as none";
    // The wallet's order is 3 while the shop is open and has to be back at 1 after closing, as
    // checked at the end.
    EXPECT_EQ(wallet->SortingOrder(), 3);
    EXPECT_EQ(shop->pvpShopMenu->CurrentTab(), PvpShopMenu::kNameColorTab);
    const ResourceManager& resources = *ResourceManager::Instance;
    struct TabCase {
        const char* key;
        std::size_t goods;
    };
    // The shop opens on the name colours, so visiting the callouts first makes both taps real
    // changes of tab. It also leaves the name colours open, where the next check looks for its
    // slot.
    for (const TabCase& tab : {TabCase{PvpShopMenu::kCalloutTab, CanvasPvpShop::CalloutsOnSale().size()},
                               TabCase{PvpShopMenu::kNameColorTab, CanvasPvpShop::NameColorsOnSale().size()}}) {
        SCOPED_TRACE(tab.key);
        ASSERT_TRUE(Tab(tab.key));
        Frames(1);
        ASSERT_EQ(Slots().size(), tab.goods);
        for (PvpShopItemSlot* slot : Slots()) EXPECT_FALSE(slot->owned->activeSelf()) << slot->gameObject()->name();
        EXPECT_EQ(TextFaults(shop->gameObject()), std::vector<std::string>{});
    }
    // A name colour's face: its tinted picture and the name written in it.
    PvpShopItemSlot* red = SlotNamed("NameColor5");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->name->text, "Name Color");
    // The number in the slot's name is the index into nameColors, here 5. The markup carries eight
    // hex digits with the opacity last, while the document stores a colour with six.
    EXPECT_EQ(red->desc->text, "<color=#FF3636FF>" + Played()->name + "</color>");
    EXPECT_EQ(red->icon->color, resources.nameColors[5]);
    EXPECT_EQ(red->icon->sprite, resources.miscSprites[PvpShopItemSlot::kNameColorSprite].reference);

    // This copy outlives the window. Its turning invalid after the close shows that the load
    // itself was released, not just the window removed.
    const content::DownloadHandle handle = shop->loadHandle();
    EXPECT_TRUE(handle.IsValid());
    ASSERT_TRUE(ButtonAt(shop->gameObject(), "Window/BtnClose")->Click());
    Frames(2);
    EXPECT_EQ(village->gameObject()->FindChild(CanvasPvpShop::kTemplate), nullptr);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(wallet->SortingOrder(), 1);
}

TEST_F(PvpShop, ABalanceEqualToThePriceBuysOnceAndAShortOneNothing) {
    // The balance is set to exactly the price, the smallest amount that may still buy. The
    // purchase leaves 0, which also sets up the refusal for lack of coins below.
    const int price = CanvasPvpShop::NameColorsOnSale().front().Price;
    ASSERT_NO_FATAL_FAILURE(Seed({{"metadata", docdb::Map{{"pvp_coin", price}}}}));
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(shop->pvpCoin->text, std::to_string(price));
    ASSERT_NO_FATAL_FAILURE(Tap("NameColor1"));
    EXPECT_TRUE(NoticeIs("You got Name Color"));
    DismissPopup();
    Settle();
    EXPECT_EQ(shop->pvpCoin->text, "0");
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "name_colors"), docdb::Value(docdb::List{"#F8FF92"}));
    EXPECT_TRUE(Owned("NameColor1"));
    EXPECT_FALSE(LoadingShown());

    struct Refusal {
        const char* slot;
        const char* notice;
    };
    const docdb::Document before = UserDoc();
    // Both refusals happen at a balance of 0. NameColor1 must still answer that it is owned, so
    // ownership counts before the price does.
    for (const Refusal& r : {Refusal{"NameColor1", PvpShopPurchase::kAlreadyOwned},
                             Refusal{"NameColor2", PvpShopPurchase::kInsufficient}}) {
        SCOPED_TRACE(r.slot);
        ASSERT_NO_FATAL_FAILURE(Tap(r.slot));
        EXPECT_TRUE(NoticeIs(r.notice));
        DismissPopup();
        EXPECT_FALSE(LoadingShown());
        // The whole document is compared, so a refused purchase may not touch any field, not just
        // the coins and the list of goods.
        EXPECT_EQ(UserDoc(), before);
        EXPECT_EQ(shop->pvpCoin->text, "0");
    }
}

TEST_F(PvpShop, OwnedGoodsShowOwnedAndTheMenuComesBackOnNameColors) {
    // A colour a season reward gave, and a callout bought before.
    ASSERT_NO_FATAL_FAILURE(Seed({{"metadata", docdb::Map{{"pvp_coin", 500}}},
                                  {"name_colors", docdb::List{"#FF9F1C"}},
                                  {"callouts", docdb::List{2}}}));
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Owned("NameColor6"));
    EXPECT_FALSE(Owned("NameColor7"));
    ASSERT_TRUE(Tab(PvpShopMenu::kCalloutTab));
    Frames(1);
    EXPECT_TRUE(Owned("Callout2"));
    // The price is taken before the purchase, because the menu returns to the name colours
    // afterwards and the callout's slot can then no longer be found.
    const int price = SlotNamed("Callout3")->itemPrice;
    ASSERT_NO_FATAL_FAILURE(Tap("Callout3"));
    EXPECT_TRUE(NoticeIs("You got Callout"));
    DismissPopup();
    Settle();
    EXPECT_EQ(shop->pvpShopMenu->CurrentTab(), PvpShopMenu::kNameColorTab);
    EXPECT_EQ(Coins(), 500 - price);
    EXPECT_EQ(shop->pvpCoin->text, std::to_string(500 - price));
    ASSERT_TRUE(Tab(PvpShopMenu::kCalloutTab));
    Frames(1);
    EXPECT_TRUE(Owned("Callout3"));
    // The new callout joins the one already owned; a purchase that wrote the list afresh would
    // lose the 2.
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "callouts"), docdb::Value(docdb::List{2, 3}));
}

}  // namespace
