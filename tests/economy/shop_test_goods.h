// A small shop of every kind, built by hand so the purchase tests do not follow the content.
#pragma once

#include <chrono>
#include <string>

#include "economy/shop_goods.h"

namespace shop_test {

using DateTime = docdb::Timestamp::DateTime;

// Builds a ShopGoods catalogue in memory with fixed prices, keys and dates. Goods makes entries
// with Good, files them under a shop with Put, then adds the offers and monthly lists that name
// those entries by key. A key used in an offer, in stronger or in prereq has to match one put in
// the same shop. The offer windows are set around kToday, so the sets and the jutsu offers have
// one open and one ended each.
inline DateTime Day(int year, unsigned month, unsigned day) {
    return DateTime(std::chrono::sys_days(std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}));
}

// The day the tests buy on: within the open offers, in the first half of a 31-day month.
inline const DateTime kToday = Day(2027, 1, 5);
constexpr int kFemaleClothing = 3;

inline ShopGood Good(GoodsKind kind, std::string key, int price, bool token, int level = 0) {
    ShopGood good;
    good.kind = kind;
    good.key = key;
    good.name = "Good " + key;
    // Without a colon find gives npos, and npos + 1 wraps to 0, so the whole key is parsed:
    // "Clothing:3" and "3" both give 3, while "pet_fox" gives 0.
    good.itemId = std::atoi(key.substr(key.find(':') + 1).c_str());
    good.price = price;
    good.token = token;
    good.levelRequirement = level;
    // Both conditions are needed: the hair with key "3" has the same item id but is not female
    // clothing.
    good.female = good.itemId == kFemaleClothing && kind == GoodsKind::Clothing;
    return good;
}

inline void Put(ShopGoods& goods, ShopKind shop, ShopGood good) {
    // The key is copied into the order first, because the next line moves the good away.
    goods.order[shop].push_back(good.key);
    goods.goods[shop].emplace(good.key, std::move(good));
}

inline ShopGoods Goods() {
    ShopGoods goods;
    goods.femaleClothing = {1, kFemaleClothing};
    Put(goods, ShopKind::Gear, Good(GoodsKind::Weapon, "Weapon:7", 350, false, 3));
    Put(goods, ShopKind::Gear, Good(GoodsKind::Consumable, "Consumable:0", 50, false));
    Put(goods, ShopKind::Gear, Good(GoodsKind::Clothing, "Clothing:3", 45, true));
    Put(goods, ShopKind::Gear, Good(GoodsKind::Clothing, "Clothing:5", 2600, false));
    ShopGood pet = Good(GoodsKind::Pet, "pet_fox", 1500, false);
    Put(goods, ShopKind::Pet, pet);
    Put(goods, ShopKind::Pet, Good(GoodsKind::Pet, "pet_hawk", 40, true));
    Put(goods, ShopKind::PetFood, Good(GoodsKind::Consumable, "6", 40, false));
    Put(goods, ShopKind::Style, Good(GoodsKind::Hair, "3", 20, true, 8));
    // Marked as tokens in its entry, sold for provisions all the same.
    ShopGood broth = Good(GoodsKind::Consumable, "Consumable:5", 240, true);
    broth.provisions = true;
    Put(goods, ShopKind::Guild, broth);

    ShopGood set = Good(GoodsKind::ClothingSet, "new_set", 45, true);
    set.clothingMale = 4, set.clothingFemale = 3, set.hairMale = 4, set.hairFemale = 3;
    Put(goods, ShopKind::ClothingSet, set);
    // Put took its own copy, so the same variable can be changed into the second set; the price of
    // 45 tokens carries over.
    set.key = "old_set";
    set.clothingMale = 2, set.clothingFemale = 1, set.hairMale = 1, set.hairFemale = 2;
    Put(goods, ShopKind::ClothingSet, set);
    goods.clothingSets = {{"new_set", "New Set", {Day(2026, 12, 1), Day(2027, 2, 1)}, {"new_set"}},
                          {"old_set", "Old Set", {Day(2026, 9, 1), Day(2026, 10, 1)}, {"old_set"}}};

    goods.monthlyFallback = {4, 3, ""};
    goods.monthly = {{5, 3, ""}, {2, 1, ""}};
    // These are the ids used in the two monthly pairs and the fallback: 5 and 3, 2 and 1, 4 and 3.
    // An id added there needs an entry here too.
    for (const char* id : {"5", "3", "2", "1", "4"}) Put(goods, ShopKind::MonthlyClothing, Good(GoodsKind::Clothing, id, 0, false));

    ShopGood weak = Good(GoodsKind::Jutsu, "wind-2", 4200, false);
    weak.stronger = {"wind-3"};
    Put(goods, ShopKind::JutsuOffer, weak);
    ShopGood strong = Good(GoodsKind::Jutsu, "wind-3", 80, true);
    strong.prereq = "wind-2";
    strong.prereqName = "Sky Step Dance";
    Put(goods, ShopKind::JutsuOffer, strong);
    Put(goods, ShopKind::JutsuOffer, Good(GoodsKind::Jutsu, "fire-1", 1500, false));
    goods.jutsuOffers = {{"open", "Open Scrolls", {Day(2026, 12, 1), Day(2027, 2, 1)}, {"wind-2", "wind-3"}},
                         {"ended", "Ended Scrolls", {Day(2026, 9, 1), Day(2026, 10, 1)}, {"fire-1"}}};
    return goods;
}

}  // namespace shop_test
