// A purchase in one of the village's shops or limited offers: price, checks and grant in one write.
#pragma once

#include <memory>
#include <string>

#include "backend/own_user_command.h"
#include "data/player_data.h"
#include "economy/shop_goods.h"

// Buys `quantity` of a shop's good. The price and what it grants come from the goods
// (ShopGoods), never from the caller; the level, gender, storage and once-only checks, the
// offer's window on the server's clock, the balance check, the charge and the grant are all
// planned from the user document as the transaction reads it, so a refused purchase writes
// nothing and two presses or two devices buy a once-only good once. `currency` matters only
// in the monthly clothing shop, which sells for either.
class ShopPurchase : public OwnUserCommand {
public:
    using DateTime = docdb::Timestamp::DateTime;
    static constexpr const char* kSourceName = "shop_purchase";
    static constexpr const char* kLevelTooLow = "Your level doesn't meet the level requirement of this item.";
    static constexpr const char* kStorageFull = "You have reached the maximum items allowed in your item storage.";
    static constexpr const char* kPetStorageFull = "You don't have enough item storage.";
    static constexpr const char* kForFemale = "This clothing is for female gender";
    static constexpr const char* kForMale = "This clothing is for male gender";
    static constexpr const char* kOwnedClothing = "You already own this clothing.";
    static constexpr const char* kOwnedPet = "You already own this pet.";
    static constexpr const char* kOwnedSet = "You already own a piece of this set.";
    static constexpr const char* kStronger = "You have already learned a stronger version of this jutsu.";
    static constexpr const char* kLearned = "You have already learned this jutsu.";
    static constexpr const char* kNotInShop = "This item is not sold here.";
    static constexpr const char* kOfferClosed = "This offer has ended.";
    static constexpr const char* kNotInGuild = "You are not a member of this guild.";

    struct Order {
        ShopKind shop = ShopKind::Gear;
        std::string item;
        int quantity = 1;
        // "gold" or "token"; only the monthly clothing shop reads it.
        std::string currency = "token";
        // The server's time of the purchase.
        DateTime now{};
    };

    ShopPurchase(std::string userId, Order order, std::shared_ptr<const ShopGoods> goods);
    const char* Source() const override { return kSourceName; }
    docdb::Document Fields() const override;
    UserChangeCommand::Decision Decide(const docdb::Document& stored) const override;

    // The price and currency the order pays, as the goods price it; none for a good not sold.
    struct Price {
        std::string currency;
        int amount = 0;
    };
    static std::optional<Price> PriceOf(const ShopGoods& goods, const Order& order);
    // The refusal when the balance is short, in the shop's own words.
    static std::string ShortMessage(ShopKind shop, const std::string& currency);

    // The grant on the played character after the commit, so the next save mirrors the
    // document. `female`: the character's, as the purchase saw it.
    static void Apply(PlayerData& player, const ShopGoods& goods, const Order& order, bool female);

private:
    Order order_;
    std::shared_ptr<const ShopGoods> goods_;
};

void RegisterShopPurchase();
