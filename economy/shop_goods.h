// What the village's shops and limited offers sell, at which price, and what a purchase grants.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "docdb/value.h"

struct CatalogueData;

// The shops that sell for gold or tokens, and the guild shop that sells for the member's
// guild provisions; each is one row of ShopGoods::kShops.
enum class ShopKind { Gear, Pet, PetFood, Style, ClothingSet, MonthlyClothing, JutsuOffer, Guild };

// What one good adds to the character.
enum class GoodsKind { Weapon, Clothing, Back, Consumable, Hair, Pet, Jutsu, ClothingSet };

struct ShopGood {
    GoodsKind kind = GoodsKind::Weapon;
    // The catalogue id: an item id as text (the gear shop's with its kind, GearKey), a pet's
    // or a jutsu's id, a set's id.
    std::string key;
    std::string name;
    int itemId = 0;
    int levelRequirement = 0;
    int price = 0;
    bool token = false;
    // Paid with the member's guild provisions, whatever `token` says (the guild shop's goods).
    bool provisions = false;
    // A clothing's gender, as its catalogue entry marks it.
    bool female = false;
    // A jutsu's weaker version that must be learned first (replaced by it), and every version
    // stronger than it along its "jutsu-postreq" chain.
    std::string prereq;
    std::string prereqName;
    std::vector<std::string> stronger;
    // A clothing set's four pieces.
    int clothingMale = 0, clothingFemale = 0, hairMale = 0, hairFemale = 0;

    // The balance the price is taken from: a field or a dotted path of the user document.
    const char* Currency() const { return provisions ? kProvisionsField : token ? "token" : "gold"; }
    static constexpr const char* kProvisionsField = "guild_data.provisions";
};

// One entry of the monthly clothing rotation.
struct MonthlyClothing {
    int clothingMale = 0;
    int clothingFemale = 0;
    std::string preview;
};

// A limited window of the server's clock: open from `start` (included) to `end` (excluded).
struct OfferWindow {
    docdb::Timestamp::DateTime start{};
    docdb::Timestamp::DateTime end{};
    bool Contains(docdb::Timestamp::DateTime now) const { return start <= now && now < end; }
};

// A limited offer: a clothing set or a list of jutsu, on sale within its window.
struct LimitedOffer {
    std::string id;
    std::string name;
    OfferWindow window;
    // The set's key (a clothing set offer) or the jutsu's keys, in display order.
    std::vector<std::string> goods;
};

// The rotation's answer for one day: the entry on sale (none: the fallback) and its last day.
struct MonthlyOffer {
    std::optional<std::size_t> entry;
    int daysRemaining = 0;
};

class ShopGoods {
public:
    static constexpr int kMonthlyTokenPrice = 1299;
    static constexpr int kMonthlyGoldPrice = 450000;
    static constexpr int kMaxQuantity = 10;
    // The capacity of a character whose document does not name one (a new character's).
    static constexpr int kDefaultItemCapacity = 15;
    static constexpr const char* kOffersReference = "catalogues/shop_offers.json";

    struct ShopRow {
        ShopKind kind;
        const char* name;
    };
    static constexpr ShopRow kShops[] = {
        {ShopKind::Gear, "gear"},
        {ShopKind::Pet, "pet"},
        {ShopKind::PetFood, "pet_food"},
        {ShopKind::Style, "style"},
        {ShopKind::ClothingSet, "clothing_set"},
        {ShopKind::MonthlyClothing, "monthly_clothing"},
        {ShopKind::JutsuOffer, "jutsu_offer"},
        {ShopKind::Guild, "guild"},
    };
    static const char* NameOf(ShopKind kind);
    // A gear or guild shop good's key: its kind and id, "Weapon:3" ("Clothing", "Back", "Consumable").
    static std::string GearKey(GoodsKind kind, int id);
    static std::optional<ShopKind> KindNamed(std::string_view name);

    // Every shop's goods by key, in catalogue order of `order` (what the lists show).
    std::map<ShopKind, std::map<std::string, ShopGood>> goods;
    std::map<ShopKind, std::vector<std::string>> order;
    std::vector<LimitedOffer> clothingSets;
    std::vector<LimitedOffer> jutsuOffers;
    MonthlyClothing monthlyFallback;
    std::vector<MonthlyClothing> monthly;
    std::set<int> femaleClothing;
    std::map<int, std::string> clothingNames;
    std::map<int, std::string> hairNames;

    const ShopGood* Find(ShopKind shop, const std::string& key) const;
    // The limited offer (set or jutsu) that sells the good and is open at `now`; none when
    // every offer that sells it is closed.
    const LimitedOffer* OpenOffer(ShopKind shop, const std::string& key, docdb::Timestamp::DateTime now) const;
    // The offers of a shop open at `now`, in file order.
    std::vector<const LimitedOffer*> OpenOffers(ShopKind shop, docdb::Timestamp::DateTime now) const;
    // The rotation on the server date `now`: with n entries in a month of d days each covers
    // d / n days from day 1 on; days past the last entry's end show the fallback.
    MonthlyOffer MonthlyOn(docdb::Timestamp::DateTime now) const;
    const MonthlyClothing& MonthlyEntry(const MonthlyOffer& offer) const;

    // The goods of the catalogues and of the offers file's text (its damage is logged and
    // leaves the limited offers empty).
    static ShopGoods From(const CatalogueData& catalogues, const std::string& offersText);

    // The goods every purchase is priced from: the installed ones, or (on first use, when
    // none are) the content's, read once. Any thread.
    static std::shared_ptr<const ShopGoods> Current();
    static void Install(ShopGoods goods);
    // Reads the catalogues and the offers file from the content, on the calling thread.
    static ShopGoods FromContent();
};
