// One good of the PvP shop: a name colour or a callout, its price and whether it is owned.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "pvp/pvp_shop_purchase.h"
#include "ui/text.h"
#include "ui/widgets.h"

// A tap on an owned good says so; on a good for sale it asks, then buys it with one command
// (the coins and the good together). Main thread only.
class PvpShopItemSlot : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "PvpShopItemSlot";
    static constexpr const char* kAskBuy = "Would you like to buy this item?";
    static constexpr const char* kNameColorName = "Name Color";
    static constexpr const char* kCalloutName = "Callout";
    static constexpr const char* kNameColorDesc = "<color=#{0}>{1}</color>";
    // Entries of the resource manager's miscellaneous pictures.
    static constexpr int kNameColorSprite = 9, kCalloutSprite = 10, kCoinSprite = 20;

    ui::Image* icon = nullptr;
    ui::Text* name = nullptr;
    ui::Text* desc = nullptr;
    ui::Text* price = nullptr;
    engine::GameObject* owned = nullptr;
    std::string ncIcon;
    std::string calloutIcon;
    int itemIndex = 0;
    int itemPrice = 0;
    ShopItemKind itemKind = ShopItemKind::NameColor;

    // After a purchase: the menu's reload.
    static inline std::function<void()> OnBuy;
    // Lowers the shown balance by a price.
    static inline std::function<void(int)> RefreshPvpCoins;

    void SetData(int index, int price, ShopItemKind kind, bool isOwned);
    void OnClick();

    static void RegisterTemplate();

private:
    void Buy();
};
