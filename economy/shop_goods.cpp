// The shops' goods: read from the catalogues and the offers file, and the monthly rotation.
#include "economy/shop_goods.h"

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "content/delivery.h"
#include "data/catalogue_data.h"
#include "data/catalogue_loader.h"
#include "engine/debug_log.h"
#include "engine/paths.h"

namespace {

using DateTime = docdb::Timestamp::DateTime;

// A metadata flag that is set: true, or a number other than 0 as older entries write it.
bool Flag(const std::string& metadata, const char* key) {
    if (metadata.empty()) return false;
    // Parsing with exceptions off turns malformed text into a discarded value, which is not an
    // object, so damaged metadata reads as "not set" instead of throwing.
    const nlohmann::json parsed = nlohmann::json::parse(metadata, nullptr, false);
    if (!parsed.is_object() || !parsed.contains(key)) return false;
    const nlohmann::json& value = parsed[key];
    // Only booleans and numbers count: a text such as "1" or a null leaves the flag unset.
    return value.is_boolean() ? value.get<bool>() : value.is_number() && value.get<double>() != 0;
}

// Gives an empty string for empty or malformed metadata, a missing key and a value that is not
// text. The jutsu chains in From rely on that: empty means there is no further link.
std::string MetadataText(const std::string& metadata, const char* key) {
    if (metadata.empty()) return {};
    const nlohmann::json parsed = nlohmann::json::parse(metadata, nullptr, false);
    if (!parsed.is_object() || !parsed.contains(key) || !parsed[key].is_string()) return {};
    return parsed[key].get<std::string>();
}

// These names are the first half of the keys GearKey builds, such as "Weapon:3", so renaming one
// changes the key of each good of that kind.
const char* KindName(GoodsKind kind) {
    switch (kind) {
        case GoodsKind::Weapon: return "Weapon";
        case GoodsKind::Clothing: return "Clothing";
        case GoodsKind::Back: return "Back";
        case GoodsKind::Consumable: return "Consumable";
        case GoodsKind::Hair: return "Hair";
        case GoodsKind::Pet: return "Pet";
        case GoodsKind::Jutsu: return "Jutsu";
        case GoodsKind::ClothingSet: return "ClothingSet";
    }
    return "";
}

// The gear shop sells several kinds whose ids overlap, so its keys name the kind too.
template <class Item>
ShopGood ItemGood(const Item& item, GoodsKind kind, bool kindInKey = false) {
    ShopGood good;
    good.kind = kind;
    good.key = kindInKey ? ShopGoods::GearKey(kind, item.id) : std::to_string(item.id);
    good.name = item.name;
    good.itemId = item.id;
    good.levelRequirement = item.levelRequirement;
    good.price = item.price;
    good.token = item.isPriceToken;
    return good;
}

// The order list takes its copy of the key before the good is moved into the map. For a key that
// is already there, emplace keeps the first good while the order list would still gain a second
// row, so the jutsu and monthly callers look with Find first.
void Add(ShopGoods& goods, ShopKind shop, ShopGood good) {
    goods.order[shop].push_back(good.key);
    goods.goods[shop].emplace(good.key, std::move(good));
}

// The gear shop's list and the guild shop's share the catalogue items; a guild-shop item is
// priced in provisions even when its entry marks the price as tokens.
template <class Item>
void AddShopItem(ShopGoods& goods, const Item& item, GoodsKind kind) {
    ShopGood good = ItemGood(item, kind, true);
    // Only item types that have the field are read; for the others the good keeps `female` as
    // false, and the template still compiles.
    if constexpr (requires { item.isFemale; }) good.female = item.isFemale;
    // Passes a copy, because the same good may be needed again below. An entry with both flags is
    // sold in both shops under the same key and price number, but only the guild's copy is marked
    // for provisions, which is why that mark is set after this line.
    if (Flag(item.metadata, "is_gear_shop")) Add(goods, ShopKind::Gear, good);
    if (Flag(item.metadata, "is_guild_shop")) {
        good.provisions = true;
        Add(goods, ShopKind::Guild, std::move(good));
    }
}

// "2027-01-01" as the start of that day, UTC.
std::optional<DateTime> Day(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    int y = 0;
    unsigned m = 0, d = 0;
    // All three numbers must be found, so "2027-01" is refused. Text after the day is ignored:
    // "2027-01-01T12:00" still means the start of that day.
    if (std::sscanf(value.get<std::string>().c_str(), "%d-%u-%u", &y, &m, &d) != 3) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    // Catches dates that fit the pattern but do not exist, such as 2027-02-30.
    if (!date.ok()) return std::nullopt;
    return DateTime(std::chrono::sys_days(date));
}

std::optional<LimitedOffer> OfferOf(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    LimitedOffer offer;
    offer.id = entry.value("id", "");
    offer.name = entry.value("name", "");
    const auto start = Day(entry.value("start", nlohmann::json()));
    const auto end = Day(entry.value("end", nlohmann::json()));
    // An offer needs an id and two readable dates; without them the caller skips the entry. A
    // missing name is accepted and stays empty.
    if (offer.id.empty() || !start || !end) return std::nullopt;
    // The end date itself is not on sale: from "2027-01-01" to "2027-01-08" the offer is open for
    // seven days, through the whole of the 7th.
    offer.window = {*start, *end};
    return offer;
}

// The goods in use by the whole process. The mutex guards only the pointer; the goods behind it
// are const, so readers need no lock once they hold their own shared pointer.
struct Installed {
    std::mutex mutex;
    std::shared_ptr<const ShopGoods> goods;
};

// A function's static is built on the first call, under the language's own guard, so the slot is
// ready however early or from whichever thread it is first used.
Installed& Slot() {
    static Installed slot;
    return slot;
}

}  // namespace

std::string ShopGoods::GearKey(GoodsKind kind, int id) { return std::string(KindName(kind)) + ":" + std::to_string(id); }

const char* ShopGoods::NameOf(ShopKind kind) {
    for (const ShopRow& row : kShops) {
        if (row.kind == kind) return row.name;
    }
    return "";
}

// The reverse of NameOf over the same table. The match is exact, and an unknown name gives no kind
// rather than a default shop.
std::optional<ShopKind> ShopGoods::KindNamed(std::string_view name) {
    for (const ShopRow& row : kShops) {
        if (name == row.name) return row.kind;
    }
    return std::nullopt;
}

// The pointer leads into this object's own map, so the caller must keep the ShopGoods alive, for
// instance by holding the shared pointer from Current, for as long as it uses the good.
const ShopGood* ShopGoods::Find(ShopKind shop, const std::string& key) const {
    const auto list = goods.find(shop);
    if (list == goods.end()) return nullptr;
    const auto it = list->second.find(key);
    return it == list->second.end() ? nullptr : &it->second;
}

// Goes through the open offers in file order, so when two open offers sell the same good the
// earlier one is returned. A shop without limited offers gives null.
const LimitedOffer* ShopGoods::OpenOffer(ShopKind shop, const std::string& key, DateTime now) const {
    for (const LimitedOffer* offer : OpenOffers(shop, now)) {
        for (const std::string& good : offer->goods) {
            if (good == key) return offer;
        }
    }
    return nullptr;
}

// The pointers lead into this object's offer lists and live as long as it does. Shops other than
// the two with limited offers get an empty list.
std::vector<const LimitedOffer*> ShopGoods::OpenOffers(ShopKind shop, DateTime now) const {
    std::vector<const LimitedOffer*> open;
    const std::vector<LimitedOffer>* offers =
        shop == ShopKind::ClothingSet ? &clothingSets : shop == ShopKind::JutsuOffer ? &jutsuOffers : nullptr;
    if (!offers) return open;
    for (const LimitedOffer& offer : *offers) {
        if (offer.window.Contains(now)) open.push_back(&offer);
    }
    return open;
}

MonthlyOffer ShopGoods::MonthlyOn(DateTime now) const {
    // Rounds down to the UTC day, so the rotation changes at midnight UTC and the time of day
    // plays no part.
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(now)};
    const int days = static_cast<int>(unsigned(std::chrono::year_month_day_last{date.year(), std::chrono::month_day_last{date.month()}}.day()));
    const int today = static_cast<int>(unsigned(date.day()));
    const int n = static_cast<int>(monthly.size());
    // The test for no entries avoids a division by zero. With more entries than days the
    // whole-number division gives 0, the loop below does not run and the month shows the fallback.
    const int span = n == 0 ? 0 : days / n;
    for (int i = 0; i < n && span > 0; ++i) {
        // With 4 entries in a 30-day month the span is 7, giving days 1-7, 8-14, 15-21 and 22-28.
        // On the 10th, index 1 is on sale with 14 - 10 = 4 days remaining; the 29th and 30th match
        // no entry.
        const int start = i * span + 1, end = (i + 1) * span;
        if (today >= start && today <= end) return {static_cast<std::size_t>(i), end - today};
    }
    return {};
}

// The index is checked against this object's list, so an answer worked out on other goods with a
// longer rotation falls back instead of reading past the end.
const MonthlyClothing& ShopGoods::MonthlyEntry(const MonthlyOffer& offer) const {
    return offer.entry && *offer.entry < monthly.size() ? monthly[*offer.entry] : monthlyFallback;
}

ShopGoods ShopGoods::From(const CatalogueData& catalogues, const std::string& offersText) {
    ShopGoods shop;
    const ItemLists& items = catalogues.items;
    // Covers the whole clothing catalogue, on sale or not, and must run before addMonthly, which
    // takes names and genders from here.
    for (const SOClothing& clothing : items.clothesInfo) {
        if (clothing.isFemale) shop.femaleClothing.insert(clothing.id);
        shop.clothingNames.emplace(clothing.id, clothing.name);
    }
    for (const SOHair& hair : items.hairsInfo) shop.hairNames.emplace(hair.id, hair.name);

    for (const SOWeapon& weapon : items.weaponsInfo) AddShopItem(shop, weapon, GoodsKind::Weapon);
    for (const SOClothing& clothing : items.clothesInfo) AddShopItem(shop, clothing, GoodsKind::Clothing);
    for (const SOBack& back : items.backsInfo) AddShopItem(shop, back, GoodsKind::Back);
    for (const SOConsumable& consumable : items.consumablesInfo) {
        AddShopItem(shop, consumable, GoodsKind::Consumable);
        // The pet food shop uses the bare id as key, so consumable 12 is "12" here and
        // "Consumable:12" in the gear and guild shops.
        if (Flag(consumable.metadata, "is_pet_shop")) Add(shop, ShopKind::PetFood, ItemGood(consumable, GoodsKind::Consumable));
    }
    for (const SOHair& hair : items.hairsInfo) {
        // Hair carries the gear shop's flag but is sold in the style shop, again under its bare
        // id.
        if (Flag(hair.metadata, "is_gear_shop")) Add(shop, ShopKind::Style, ItemGood(hair, GoodsKind::Hair));
    }
    for (const SOPet& pet : catalogues.content.pets) {
        if (!Flag(pet.metadata, "is_pet_shop")) continue;
        ShopGood good;
        good.kind = GoodsKind::Pet;
        good.key = pet.Id();
        good.name = pet.petName;
        good.price = pet.price;
        good.token = pet.isPriceToken;
        Add(shop, ShopKind::Pet, std::move(good));
    }

    // Every jutsu by id, to follow the upgrade chains of the offered ones.
    std::map<std::string, const SOJutsu*> jutsuById;
    const JutsuLists& jutsu = catalogues.jutsu;
    for (const auto* list : {&jutsu.fireJutsus, &jutsu.waterJutsus, &jutsu.lightningJutsus, &jutsu.earthjutsus,
                             &jutsu.windjutsus, &jutsu.taijutsus, &jutsu.genjutsus}) {
        // The map points into the catalogues and is used only within this call; whatever a good
        // needs is copied out of it. If an id occurs twice, the first entry wins.
        for (const SOJutsu& entry : *list) jutsuById.emplace(entry.id, &entry);
    }

    const nlohmann::json offers = nlohmann::json::parse(offersText, nullptr, false);
    if (!offers.is_object()) {
        // Empty text is not logged here because FromContent passes it after it has already
        // reported the unreadable file. In both cases the catalogue shops filled above are still
        // returned.
        if (!offersText.empty()) engine::DebugLog::Error("the shop offers file is not a JSON object");
        return shop;
    }
    for (const nlohmann::json& entry : offers.value("clothing_sets", nlohmann::json::array())) {
        std::optional<LimitedOffer> offer = OfferOf(entry);
        if (!offer) continue;
        ShopGood set;
        set.kind = GoodsKind::ClothingSet;
        set.key = offer->id;
        set.name = offer->name;
        set.clothingMale = entry.value("clothingMale", 0);
        set.clothingFemale = entry.value("clothingFemale", 0);
        set.hairMale = entry.value("hairMale", 0);
        set.hairFemale = entry.value("hairFemale", 0);
        set.token = true;
        for (const SOClothing& clothing : items.clothesInfo) {
            // The offers file gives a set no price of its own: the male clothing's catalogue price
            // is the price of the whole set, and the other three pieces add nothing to it.
            if (clothing.id == set.clothingMale) set.price = clothing.price;
        }
        // Must come before the set is moved into the goods, while its key is still there to copy.
        offer->goods = {set.key};
        Add(shop, ShopKind::ClothingSet, std::move(set));
        shop.clothingSets.push_back(std::move(*offer));
    }
    for (const nlohmann::json& entry : offers.value("jutsu_offers", nlohmann::json::array())) {
        std::optional<LimitedOffer> offer = OfferOf(entry);
        if (!offer) continue;
        for (const nlohmann::json& id : entry.value("jutsus", nlohmann::json::array())) {
            const auto found = id.is_string() ? jutsuById.find(id.get<std::string>()) : jutsuById.end();
            if (found == jutsuById.end()) continue;
            const SOJutsu& source = *found->second;
            // Listed before the check for a known good, so a jutsu in two offers belongs to both
            // windows yet is stored and shown once.
            offer->goods.push_back(source.id);
            if (shop.Find(ShopKind::JutsuOffer, source.id)) continue;
            ShopGood good;
            good.kind = GoodsKind::Jutsu;
            good.key = source.id;
            good.name = source.name;
            good.price = source.price;
            good.token = source.isPriceToken;
            good.prereq = MetadataText(source.metadata, "jutsu-prereq");
            // A prerequisite that the catalogues do not know keeps its id, but its name stays
            // empty.
            if (const auto weaker = jutsuById.find(good.prereq); weaker != jutsuById.end()) good.prereqName = weaker->second->name;
            std::set<std::string> seen{source.id};
            // Follows the chain upwards: if A leads to B and B to C, A gets {B, C}. Starting
            // `seen` with the jutsu itself ends the walk should C lead back to A, which would
            // otherwise never stop.
            for (std::string next = MetadataText(source.metadata, "jutsu-postreq"); !next.empty() && seen.insert(next).second;) {
                good.stronger.push_back(next);
                const auto later = jutsuById.find(next);
                // An id without a catalogue entry has already been listed as stronger; it just
                // ends the chain.
                next = later == jutsuById.end() ? std::string() : MetadataText(later->second->metadata, "jutsu-postreq");
            }
            Add(shop, ShopKind::JutsuOffer, std::move(good));
        }
        shop.jutsuOffers.push_back(std::move(*offer));
    }
    const nlohmann::json monthly = offers.value("monthly_clothing", nlohmann::json::object());
    auto entryOf = [](const nlohmann::json& entry) {
        MonthlyClothing clothing;
        if (!entry.is_object()) return clothing;
        clothing.clothingMale = entry.value("clothingMale", 0);
        clothing.clothingFemale = entry.value("clothingFemale", 0);
        clothing.preview = entry.value("preview", "");
        return clothing;
    };
    if (monthly.is_object()) {
        shop.monthlyFallback = entryOf(monthly.value("fallback", nlohmann::json::object()));
        // An entry that is not an object still takes its place as an empty one, because the number
        // of entries sets the span of days in MonthlyOn.
        for (const nlohmann::json& entry : monthly.value("entries", nlohmann::json::array())) shop.monthly.push_back(entryOf(entry));
    }
    auto addMonthly = [&shop](int clothingId) {
        // Skips ids the catalogue does not have, the 0 of an absent piece included unless a
        // clothing uses that id, and a clothing that the rotation names more than once.
        if (!shop.clothingNames.count(clothingId) || shop.Find(ShopKind::MonthlyClothing, std::to_string(clothingId))) return;
        ShopGood good;
        good.kind = GoodsKind::Clothing;
        good.key = std::to_string(clothingId);
        good.itemId = clothingId;
        const auto name = shop.clothingNames.find(clothingId);
        good.name = name == shop.clothingNames.end() ? good.key : name->second;
        good.female = shop.femaleClothing.contains(clothingId);
        Add(shop, ShopKind::MonthlyClothing, std::move(good));
    };
    // The fallback goes first, so its pieces lead the shop's order list.
    addMonthly(shop.monthlyFallback.clothingMale);
    addMonthly(shop.monthlyFallback.clothingFemale);
    for (const MonthlyClothing& entry : shop.monthly) {
        addMonthly(entry.clothingMale);
        addMonthly(entry.clothingFemale);
    }
    return shop;
}

ShopGoods ShopGoods::FromContent() {
    const CatalogueData catalogues = CatalogueLoader::LoadSync();
    const auto path = content::Delivery::Resolve(kOffersReference);
    const auto text = path ? engine::ReadFile(*path) : std::nullopt;
    if (!text) engine::DebugLog::Error(std::string("the shop offers file cannot be read: ") + kOffersReference);
    return From(catalogues, text ? *text : std::string());
}

std::shared_ptr<const ShopGoods> ShopGoods::Current() {
    Installed& slot = Slot();
    std::lock_guard lock(slot.mutex);
    // Loads with the lock held, so threads that arrive together wait for one read of the content.
    // The mutex is not recursive: FromContent must never call Current or Install.
    if (!slot.goods) slot.goods = std::make_shared<const ShopGoods>(FromContent());
    return slot.goods;
}

void ShopGoods::Install(ShopGoods goods) {
    Installed& slot = Slot();
    std::lock_guard lock(slot.mutex);
    // Swaps the pointer only. Whoever got the earlier goods from Current keeps them unchanged
    // until letting go.
    slot.goods = std::make_shared<const ShopGoods>(std::move(goods));
}
