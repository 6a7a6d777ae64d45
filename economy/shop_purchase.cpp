// The shops' one purchase command: its checks, its grant on the document and on the model.
#include "economy/shop_purchase.h"

#include <algorithm>
#include <utility>

#include "backend/user_change_command.h"
#include "data/pet_records_codec.h"

namespace {

using DateTime = ShopPurchase::DateTime;
// Key of the result flag that Decide fills in with the gender it worked out, so the grant on the
// model can use the same one.
constexpr const char* kFemaleResult = "female";

// The owned-item list of the document a good of this kind goes into.
const char* ListField(GoodsKind kind) {
    // The kinds that answer nullptr are not kept in one list of item ids: pets are stored as text,
    // jutsus as a list of text keys, and a set goes into two lists. Decide passes the answer
    // straight on as a field name, so gear, guild, style and pet food goods must be of the five
    // listed kinds.
    switch (kind) {
        case GoodsKind::Weapon: return "all_weapons";
        case GoodsKind::Clothing: return "all_clothing";
        case GoodsKind::Back: return "all_backs";
        case GoodsKind::Consumable: return "all_items";
        case GoodsKind::Hair: return "all_hairs";
        case GoodsKind::Pet:
        case GoodsKind::Jutsu:
        case GoodsKind::ClothingSet: return nullptr;
    }
    return nullptr;
}

// Gives a copy the caller may change freely. A missing field, or one that holds something other
// than a list, counts as empty.
docdb::List ListOf(const docdb::Document& stored, const std::string& field) {
    const docdb::List* list = docdb::FieldOrNull(stored, field).if_list();
    return list ? *list : docdb::List{};
}

// Text entries are skipped before the number is compared, so a text entry never counts as an owned
// item id.
bool HoldsInt(const docdb::Document& stored, const std::string& field, int id) {
    const docdb::List list = ListOf(stored, field);
    return std::any_of(list.begin(), list.end(), [id](const docdb::Value& v) { return !v.if_text() && v.ToInt64() == id; });
}

// The counterpart for jutsu keys: entries that are not text are passed over.
bool HoldsText(const docdb::List& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&id](const docdb::Value& v) { return v.if_text() && *v.if_text() == id; });
}

// The pieces a set or the monthly shop gives a character of this gender.
int SetClothing(const ShopGood& set, bool female) { return female ? set.clothingFemale : set.clothingMale; }
int SetHair(const ShopGood& set, bool female) { return female ? set.hairFemale : set.hairMale; }

// Changes the first match only and keeps its position; a list without `from` stays as it is.
template <class T>
void Replace(std::vector<T>& list, const T& from, const T& to) {
    const auto it = std::find(list.begin(), list.end(), from);
    if (it != list.end()) *it = to;
}

}  // namespace

// The command shares ownership of the goods, so they live as long as it does, and each Decide
// works from the same goods and the same order time.
ShopPurchase::ShopPurchase(std::string userId, Order order, std::shared_ptr<const ShopGoods> goods)
    : OwnUserCommand(CommandKind::Purchase, std::move(userId)), order_(std::move(order)), goods_(std::move(goods)) {}

// The keys are the ones RegisterShopPurchase accepts. A field added here must be added to its list
// too, or the purchase is refused there. No price is sent, because Decide works it out from the
// goods.
docdb::Document ShopPurchase::Fields() const {
    return {{"shop", ShopGoods::NameOf(order_.shop)},
            {"item", order_.item},
            {"quantity", order_.quantity},
            {"currency", order_.currency},
            {"now", docdb::Timestamp::FromDateTime(order_.now)}};
}

// The monthly shop has one fixed price per currency, ignores the good's own price and gives none
// for any other currency. Elsewhere the good decides the currency and the order's is ignored: a
// price of 30 with quantity 4 costs 120.
std::optional<ShopPurchase::Price> ShopPurchase::PriceOf(const ShopGoods& goods, const Order& order) {
    const ShopGood* good = goods.Find(order.shop, order.item);
    if (!good) return std::nullopt;
    if (order.shop == ShopKind::MonthlyClothing) {
        if (order.currency == "token") return Price{"token", ShopGoods::kMonthlyTokenPrice};
        if (order.currency == "gold") return Price{"gold", ShopGoods::kMonthlyGoldPrice};
        return std::nullopt;
    }
    return Price{good->Currency(), good->price * order.quantity};
}

// The wording differs by shop on purpose of the caller's text: gear paid in gold gives
// "Insufficient gold.", the monthly shop "Insufficient Gold.", and the guild shop names provisions
// whatever the currency.
std::string ShopPurchase::ShortMessage(ShopKind shop, const std::string& currency) {
    switch (shop) {
        case ShopKind::Pet: return "You don't have enough " + std::string(currency == "token" ? "tokens" : "gold") + " to buy this pet.";
        case ShopKind::ClothingSet: return "Insufficient Tokens.";
        case ShopKind::MonthlyClothing: return currency == "token" ? "Insufficient Tokens." : "Insufficient Gold.";
        case ShopKind::Guild: return "Insufficient provisions.";
        case ShopKind::Gear:
        case ShopKind::PetFood:
        case ShopKind::Style:
        case ShopKind::JutsuOffer: return "Insufficient " + currency + ".";
    }
    return "Insufficient " + currency + ".";
}

// Plans the purchase from the stored document alone. Returning a string refuses it with that text;
// returning a Change carries the new lists, the charge and the result together. The checks for a
// shop come before its grant.
UserChangeCommand::Decision ShopPurchase::Decide(const docdb::Document& stored) const {
    const ShopGood* good = goods_ ? goods_->Find(order_.shop, order_.item) : nullptr;
    if (!good) return std::string(kNotInShop);
    // Only consumables from the gear and guild shops can be bought several at a time. Two of a
    // weapon are refused as not sold, even though the wire check lets that quantity through.
    const bool many = (order_.shop == ShopKind::Gear || order_.shop == ShopKind::Guild) && good->kind == GoodsKind::Consumable;
    if (order_.quantity < 1 || order_.quantity > (many ? ShopGoods::kMaxQuantity : 1)) return std::string(kNotInShop);
    const std::optional<Price> price = PriceOf(*goods_, order_);
    if (!price) return std::string(kNotInShop);

    // The gender is not read from a field of its own but follows from the clothing worn: an id
    // among the female clothing means female, anything else, a missing id included, means male.
    const docdb::Value* worn = docdb::FindPath(stored, "gear.clothing_id");
    const bool female = worn && goods_->femaleClothing.contains(static_cast<int>(worn->ToInt64()));
    const std::int64_t level = docdb::FieldOrNull(stored, "level").ToInt64();
    const std::int64_t items = static_cast<std::int64_t>(ListOf(stored, "all_items").size());
    // A missing, zero or negative capacity falls back to the default, so such a document is not
    // treated as having full storage.
    const std::int64_t storedCapacity = docdb::FieldOrNull(stored, "item_storage_capacity").ToInt64();
    const std::int64_t capacity = storedCapacity > 0 ? storedCapacity : ShopGoods::kDefaultItemCapacity;

    UserChangeCommand::Change change;
    auto append = [&](const char* field, int id, int times) {
        // Starts from the list already planned in this change, if there is one, so a second append
        // to the same field adds to the first instead of replacing it. Duplicates are kept: a
        // quantity of 3 adds the id three times.
        docdb::List list = change.merge.count(field) ? *change.merge[field].if_list() : ListOf(stored, field);
        for (int i = 0; i < times; ++i) list.emplace_back(std::int64_t{id});
        change.merge[field] = std::move(list);
    };

    switch (order_.shop) {
        case ShopKind::Guild:
            // The guild shop serves members only, whatever provisions the record still holds.
            if (docdb::FieldOrNull(stored, "guild").ToText().empty()) return std::string(kNotInGuild);
            [[fallthrough]];
        case ShopKind::Gear:
        case ShopKind::Style:
            if (level < good->levelRequirement) return std::string(kLevelTooLow);
            // The whole quantity must fit. With a capacity of 50 and 48 items stored, 2 more are
            // accepted and 3 are refused, since 51 is over 50.
            if (good->kind == GoodsKind::Consumable && items + order_.quantity > capacity) return std::string(kStorageFull);
            if (good->kind == GoodsKind::Clothing && good->female != female) return std::string(good->female ? kForFemale : kForMale);
            append(ListField(good->kind), good->itemId, order_.quantity);
            break;
        case ShopKind::PetFood:
            // Pet food is sold one at a time, so a single free place is enough.
            if (items >= capacity) return std::string(kPetStorageFull);
            append(ListField(good->kind), good->itemId, 1);
            break;
        case ShopKind::Pet: {
            // Pets are kept as one text, read into records, changed and written back whole. A
            // missing field is read as empty text.
            const std::string* text = docdb::FieldOrNull(stored, "pets").if_text();
            std::optional<PetRecords> pets = PetRecords::Read(text ? *text : std::string());
            // Damaged records are never overwritten.
            if (!pets) return std::string("An error occured.");
            if (pets->Has(good->key)) return std::string(kOwnedPet);
            pets->Set(good->key, 0, 0);
            change.merge["pets"] = pets->Write();
            break;
        }
        case ShopKind::ClothingSet: {
            if (!goods_->OpenOffer(order_.shop, good->key, order_.now)) return std::string(kOfferClosed);
            // One piece of either gender is enough to refuse the set. Checking only the pieces for
            // the current gender would let a character buy it again after changing clothes.
            const bool owned = HoldsInt(stored, "all_clothing", good->clothingMale) ||
                               HoldsInt(stored, "all_clothing", good->clothingFemale) ||
                               HoldsInt(stored, "all_hairs", good->hairMale) || HoldsInt(stored, "all_hairs", good->hairFemale);
            if (owned) return std::string(kOwnedSet);
            append("all_clothing", SetClothing(*good, female), 1);
            append("all_hairs", SetHair(*good, female), 1);
            break;
        }
        case ShopKind::MonthlyClothing: {
            // Being found in the goods is not enough: the item must be one of the two pieces in
            // the entry for the order's time.
            const MonthlyClothing& today = goods_->MonthlyEntry(goods_->MonthlyOn(order_.now));
            if (good->itemId != today.clothingMale && good->itemId != today.clothingFemale) return std::string(kOfferClosed);
            if (HoldsInt(stored, "all_clothing", good->itemId)) return std::string(kOwnedClothing);
            append("all_clothing", good->itemId, 1);
            break;
        }
        case ShopKind::JutsuOffer: {
            if (!goods_->OpenOffer(order_.shop, good->key, order_.now)) return std::string(kOfferClosed);
            docdb::List learned = ListOf(stored, "all_jutsus");
            // Stronger versions are looked for before the jutsu itself, so a character who holds
            // one gets that message rather than the one for a missing weaker version.
            if (std::any_of(good->stronger.begin(), good->stronger.end(),
                            [&](const std::string& id) { return HoldsText(learned, id); })) {
                return std::string(kStronger);
            }
            if (HoldsText(learned, good->key)) return std::string(kLearned);
            if (good->prereq.empty()) {
                learned.emplace_back(good->key);
            } else {
                if (!HoldsText(learned, good->prereq)) {
                    return "You need to learn " + (good->prereqName.empty() ? good->prereq : good->prereqName) + " first.";
                }
                // The stronger version takes the weaker one's places: learned and equipped.
                for (docdb::Value& entry : learned) {
                    if (entry.if_text() && *entry.if_text() == good->prereq) {
                        entry = good->key;
                        break;
                    }
                }
                // The equipped list is written only if the weaker version is found in it;
                // otherwise the purchase leaves that field out of the change.
                docdb::List equipped = ListOf(stored, "jutsus");
                for (docdb::Value& entry : equipped) {
                    if (entry.if_text() && *entry.if_text() == good->prereq) {
                        entry = good->key;
                        change.merge["jutsus"] = equipped;
                        break;
                    }
                }
            }
            change.merge["all_jutsus"] = std::move(learned);
            break;
        }
    }
    // The charge is a negative addition in the same change as the grant: a price of 120 adds -120
    // to the currency's field. The balance is not compared here; the change carries the refusal
    // text for when it falls short.
    change.add = {{price->currency, -static_cast<std::int64_t>(price->amount)}};
    change.shortMessage = ShortMessage(order_.shop, price->currency);
    change.result = {{kFemaleResult, female}};
    return change;
}

// Repeats on the model what Decide planned for the document, so a change to one grant needs the
// same change in the other. It checks neither price, level nor storage, so call it only for a
// committed purchase, with the goods and order that purchase used. An unknown item changes
// nothing.
void ShopPurchase::Apply(PlayerData& player, const ShopGoods& goods, const Order& order, bool female) {
    const ShopGood* good = goods.Find(order.shop, order.item);
    if (!good) return;
    auto append = [](std::vector<int> list, int id, int times) {
        for (int i = 0; i < times; ++i) list.push_back(id);
        return list;
    };
    switch (good->kind) {
        case GoodsKind::Weapon: player.SetAllWeapons(append(player.GetAllWeapons(), good->itemId, order.quantity)); return;
        case GoodsKind::Clothing: player.SetAllClothing(append(player.GetAllClothing(), good->itemId, order.quantity)); return;
        case GoodsKind::Back:
            player.SetAllBackItems(append(player.GetAllBackItems().value_or(std::vector<int>{}), good->itemId, order.quantity));
            return;
        case GoodsKind::Consumable: player.SetAllItems(append(player.GetAllItems(), good->itemId, order.quantity)); return;
        case GoodsKind::Hair: player.SetAllHairs(append(player.GetAllHairs(), good->itemId, order.quantity)); return;
        case GoodsKind::ClothingSet:
            player.SetAllClothing(append(player.GetAllClothing(), SetClothing(*good, female), 1));
            player.SetAllHairs(append(player.GetAllHairs(), SetHair(*good, female), 1));
            return;
        case GoodsKind::Pet:
            // Records that cannot be read, or that hold the pet already, are left alone, so an
            // owned pet's values are not reset to 0.
            if (std::optional<PetRecords> pets = PetRecords::Read(player.jsonPets); pets && !pets->Has(good->key)) {
                pets->Set(good->key, 0, 0);
                player.jsonPets = pets->Write();
            }
            return;
        case GoodsKind::Jutsu:
            if (good->prereq.empty()) {
                player.allJutsus.push_back(good->key);
                return;
            }
            Replace(player.allJutsus, good->prereq, good->key);
            Replace(player.equippedJutsus, good->prereq, good->key);
            // A preset is a JSON list of ids: its first occurrence of the weaker one changes.
            for (std::string& preset : player.jutsuPresets) {
                // The quotes are part of the search, so the id "a1" does not match inside "a10".
                const std::string quoted = "\"" + good->prereq + "\"";
                if (const auto at = preset.find(quoted); at != std::string::npos) preset.replace(at, quoted.size(), "\"" + good->key + "\"");
            }
            return;
    }
}

void RegisterShopPurchase() {
    own_user_wire::Register(
        CommandKind::Purchase, ShopPurchase::kSourceName,
        [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
            // The price and the grant are the server's: a parameter beyond the order (a price,
            // an amount) is refused rather than ignored, so a client that sends one learns it.
            for (const auto& [field, value] : params) {
                if (field != OwnUserCommand::kSource && field != "shop" && field != "item" && field != "quantity" &&
                    field != "currency" && field != "now") {
                    return "a shop purchase does not take \"" + field + "\"";
                }
            }
            WireParams read(params);
            const std::string shopName = read.Text("shop", 40);
            const std::string item = read.Text("item", 80);
            // This is the widest range for the shops together; Decide narrows it to 1 for goods
            // that are not sold in numbers.
            const std::int64_t quantity = read.Int("quantity", 1, ShopGoods::kMaxQuantity);
            const std::string currency = read.Text("currency", 10);
            // Held to the server's clock, and then the server's own time decides the windows.
            read.Time("now", caller.now);
            const std::optional<ShopKind> shop = ShopGoods::KindNamed(shopName);
            // Each later check runs only while nothing has been refused. The lookup of the item
            // relies on this, because it reads `*shop`, which is empty for an unknown name.
            if (read.ok() && !shop) read.Refuse("no such shop: " + shopName);
            if (read.ok() && currency != "gold" && currency != "token") read.Refuse("\"currency\" is gold or token");
            std::shared_ptr<const ShopGoods> goods = ShopGoods::Current();
            if (read.ok() && !goods->Find(*shop, item)) read.Refuse("the shop does not sell " + item);
            if (!read.ok()) return read.Error();
            // The order takes the caller's time, not the "now" that was sent, and the command gets
            // the very goods the item was just looked up in.
            ShopPurchase::Order order{*shop, item, static_cast<int>(quantity), currency, caller.now};
            return std::make_shared<const ShopPurchase>(caller.userId, std::move(order), std::move(goods));
        });
}
