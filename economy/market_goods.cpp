// The goods of the shops that sell for real money and codes, planned onto the user document.
#include "economy/market_goods.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/catalogue_data.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_stock_codec.h"
#include "data/pet_records_codec.h"

namespace {

// The stock category of the scroll materials the packs and bundles grant.
constexpr const char* kScrollCategory = "scroll";

// A field that is missing or holds no list answers false, and entries that are not text are passed
// over, so a document without the field simply lacks the value.
bool HoldsText(const docdb::Document& stored, const char* field, const std::string& value) {
    const docdb::List* list = docdb::FieldOrNull(stored, field).if_list();
    return list && std::any_of(list->begin(), list->end(), [&](const docdb::Value& v) {
               const std::string* text = v.if_text();
               return text && *text == value;
           });
}

bool HoldsInt(const docdb::Document& stored, const char* field, int value) {
    const docdb::List* list = docdb::FieldOrNull(stored, field).if_list();
    return list && std::any_of(list->begin(), list->end(), [&](const docdb::Value& v) {
               return (v.if_int() || v.if_double()) && v.ToInt64() == value;
           });
}

// An id of 0 or less stands for no good and is dropped, as is one already stored. When nothing is
// left the field stays out of `merge`, so a grant of owned goods does not touch it.
void AddInts(const docdb::Document& stored, docdb::Document& merge, const char* field, const std::vector<int>& ids) {
    docdb::List added;
    for (int id : ids) {
        if (id > 0 && !HoldsInt(stored, field, id)) added.push_back(std::int64_t{id});
    }
    if (!added.empty()) merge[field] = docdb::ArrayUnion(std::move(added));
}

template <typename List>
void NameAll(MarketTerms& terms, MarketTerms::Kind kind, const List& list) {
    // The key carries the id as text, so weapon 12 is {Weapon, "12"} and cannot clash with back
    // 12. try_emplace keeps the first name when an id is listed twice.
    for (const auto& entry : list) terms.names.try_emplace({kind, std::to_string(entry.GetId())}, entry.name);
}

void FillTerms(MarketTerms& terms, const ItemLists& items, const JutsuLists& jutsu) {
    using K = MarketTerms::Kind;
    NameAll(terms, K::Weapon, items.weaponsInfo);
    NameAll(terms, K::Back, items.backsInfo);
    NameAll(terms, K::Accessory, items.accsInfo);
    NameAll(terms, K::Consumable, items.consumablesInfo);
    for (const auto* school : {&jutsu.fireJutsus, &jutsu.waterJutsus, &jutsu.lightningJutsus, &jutsu.earthjutsus,
                               &jutsu.windjutsus, &jutsu.taijutsus, &jutsu.genjutsus}) {
        for (const SOJutsu& j : *school) {
            terms.names.try_emplace({K::Jutsu, j.id}, j.name);
            // Empty metadata is parsed as an empty object, and text that does not parse gives a
            // discarded value instead of an exception. Either way the jutsu only goes without a
            // weaker form; its name is entered already.
            const nlohmann::json metadata = nlohmann::json::parse(j.metadata.empty() ? "{}" : j.metadata, nullptr, false);
            if (metadata.is_object() && metadata.contains("jutsu-prereq") && metadata["jutsu-prereq"].is_string())
                terms.weakerOf.try_emplace(j.id, metadata["jutsu-prereq"].get<std::string>());
        }
    }
    for (const SOConsumable& c : items.consumablesInfo) {
        // The test for a value below 0 makes the first matching consumable win. If the catalogue
        // has none, the id stays -1, which PlanGoods answers with a refusal.
        if (c.itemType == ConsumableType::ResetStats && terms.statResetPotion < 0) terms.statResetPotion = c.GetId();
        if (c.itemType == ConsumableType::ElementChange && terms.elementChangePotion < 0) terms.elementChangePotion = c.GetId();
    }
    for (const SOClothing& clothing : items.clothesInfo) {
        if (clothing.isFemale) terms.femaleClothing.insert(clothing.GetId());
    }
}

// The upgrade on one list of jutsu ids (the document's or the model's): the first entry that
// is the new jutsu or one of its weaker forms becomes the new jutsu, every later one `vacant`
// (none: it goes), so the stronger form stands once where the weaker ones stood.
template <class List, class TextOf>
bool UpgradeList(List& list, TextOf textOf, const std::string& id, const std::vector<std::string>& weaker,
                 const std::optional<std::string>& vacant) {
    // With new jutsu "c" and weaker forms {"b", "a"}, the list [x, a, b, c] becomes [x, c] when
    // `vacant` is none, and [x, c, EMPTY, EMPTY] when it is "EMPTY". The "c" that stood there
    // already is treated as a later match, so it does not remain twice.
    bool placed = false, changed = false;
    for (auto it = list.begin(); it != list.end();) {
        // The text is null for a document value that is not text; such an entry matches nothing
        // and keeps its place.
        const std::string* text = textOf(*it);
        const bool replaced = text && std::find(weaker.begin(), weaker.end(), *text) != weaker.end();
        if (!replaced && !(text && *text == id)) {
            ++it;
            continue;
        }
        if (!placed) {
            placed = true;
            // A first match that is the new jutsu itself stays as it is and does not count as a
            // change, so a caller can skip writing a list that already stands right.
            if (replaced) *it = typename List::value_type(id), changed = true;
            ++it;
        } else if (vacant) {
            *it = typename List::value_type(*vacant), changed = true;
            ++it;
        } else {
            // erase returns the entry after the removed one, so the iterator must not be advanced
            // here or that entry would be skipped.
            it = list.erase(it), changed = true;
        }
    }
    return changed;
}

// These two accessors let UpgradeList run on document values and on the model's strings alike,
// which keeps the planned and the mirrored upgrade identical.
const std::string* TextOfValue(const docdb::Value& v) { return v.if_text(); }
const std::string* TextOfString(const std::string& s) { return &s; }

// Fills a vacated place in the equipped list and in the presets, so the jutsu after it keep their
// slot positions. The learned list has no slots and loses the entry instead.
constexpr const char* kEmptySlot = "EMPTY";

}  // namespace

std::optional<std::string> MarketTerms::NameOf(Kind kind, const std::string& id) const {
    const auto it = names.find({kind, id});
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// With c leading to b and b leading to a, the forms of c are {b, a}. The loop condition also stops
// at an entry that names itself or leads back to `id`, so a jutsu is never its own weaker form.
std::vector<std::string> MarketTerms::WeakerForms(const std::string& id) const {
    std::vector<std::string> forms;
    // A catalogue whose chain loops back ends at the first repeat.
    for (auto it = weakerOf.find(id); it != weakerOf.end() && it->second != id; it = weakerOf.find(it->second)) {
        // Catches a loop that does not pass through `id`, such as c to b, b to a, a to b; without
        // it the walk would not end.
        if (std::find(forms.begin(), forms.end(), it->second) != forms.end()) break;
        forms.push_back(it->second);
    }
    return forms;
}

// The map only leads from stronger to weaker, so each learned jutsu is walked down in search of
// `id`. Knowing `id` itself does not count as knowing a stronger form.
bool MarketTerms::KnowsStronger(const std::vector<std::string>& learned, const std::string& id) const {
    return std::any_of(learned.begin(), learned.end(), [&](const std::string& known) {
        const std::vector<std::string> weaker = WeakerForms(known);
        return std::find(weaker.begin(), weaker.end(), id) != weaker.end();
    });
}

MarketTerms MarketTerms::FromCatalogues(const CatalogueData& catalogues) {
    MarketTerms terms;
    FillTerms(terms, catalogues.items, catalogues.jutsu);
    return terms;
}

MarketTerms MarketTerms::FromManagers() {
    MarketTerms terms;
    // Both managers must be there. Otherwise the terms stay empty: no name is found, clothing is
    // never taken for female and both potion ids are -1.
    if (ItemManager::Instance && JutsuManager::Instance) FillTerms(terms, *ItemManager::Instance, *JutsuManager::Instance);
    return terms;
}

// A document with no worn clothing entry counts as male, which selects the first of each variant
// pair.
bool StoredFemale(const docdb::Document& stored, const MarketTerms& terms) {
    const docdb::Value* worn = docdb::FindPath(stored, "gear.clothing_id");
    return worn && terms.femaleClothing.contains(static_cast<int>(worn->ToInt64()));
}

// None means success, a text is the refusal. A refusal can come after `change` has taken some of
// the goods, so the caller must then drop the whole change. Lists and texts written whole are
// computed from `stored`, which therefore has to be the transaction's own read; an older copy
// would overwrite newer entries.
std::optional<std::string> PlanGoods(const docdb::Document& stored, const StoreGoods& goods, const MarketTerms& terms,
                                     UserChangeCommand::Change& change) {
    const bool female = StoredFemale(stored, terms);
    if (goods.token != 0) change.add.emplace_back("token", goods.token);
    if (goods.gold != 0) change.add.emplace_back("gold", goods.gold);
    docdb::Document& merge = change.merge;
    docdb::List jutsu;
    for (const std::string& id : goods.jutsu) {
        if (!id.empty() && !HoldsText(stored, "all_jutsus", id)) jutsu.push_back(id);
    }
    if (!jutsu.empty()) merge["all_jutsus"] = docdb::ArrayUnion(std::move(jutsu));
    if (!goods.upgrade.empty()) {
        const docdb::List* storedLearned = docdb::FieldOrNull(stored, "all_jutsus").if_list();
        docdb::List learned = storedLearned ? *storedLearned : docdb::List{};
        std::vector<std::string> known;
        for (const docdb::Value& v : learned) if (v.if_text()) known.push_back(*v.if_text());
        // A stronger form known already is never taken back to this one.
        if (!terms.KnowsStronger(known, goods.upgrade)) {
            const std::vector<std::string> weaker = terms.WeakerForms(goods.upgrade);
            UpgradeList(learned, TextOfValue, goods.upgrade, weaker, std::nullopt);
            // When no weaker form was learned there was no place to take over, so the new jutsu is
            // appended at the end.
            if (std::none_of(learned.begin(), learned.end(), [&](const docdb::Value& v) { return v.if_text() && *v.if_text() == goods.upgrade; }))
                learned.emplace_back(goods.upgrade);
            // The list is written whole because a union can only add, and the weaker forms have to
            // leave it.
            merge["all_jutsus"] = std::move(learned);
            const docdb::List* storedEquipped = docdb::FieldOrNull(stored, "jutsus").if_list();
            docdb::List equipped = storedEquipped ? *storedEquipped : docdb::List{};
            // The equipped list is written only if a weaker form stood in it; the upgrade is not
            // equipped by itself.
            if (UpgradeList(equipped, TextOfValue, goods.upgrade, weaker, std::string(kEmptySlot))) merge["jutsus"] = std::move(equipped);
        }
    }
    AddInts(stored, merge, "all_weapons", goods.weapons);
    AddInts(stored, merge, "all_backs", goods.backs);
    // With the pair {31, 32} a female character gains 32 and a male one 31. A 0 on the chosen side
    // is dropped by AddInts.
    AddInts(stored, merge, "all_clothing", {female ? goods.clothing.second : goods.clothing.first});
    AddInts(stored, merge, "all_hairs", {female ? goods.hair.second : goods.hair.first});
    if (goods.potion != StoreGoods::Potion::None) {
        const int id = goods.potion == StoreGoods::Potion::StatReset ? terms.statResetPotion : terms.elementChangePotion;
        if (id < 0) return std::string("the potion is not in the catalogue");
        // The item list keeps one entry per item held, so an equal entry is appended, not joined.
        const docdb::List* held = docdb::FieldOrNull(stored, "all_items").if_list();
        docdb::List items = held ? *held : docdb::List{};
        // A character holding [5] who is granted potion 5 again ends with [5, 5]; a union would
        // have left one.
        items.push_back(std::int64_t{id});
        merge["all_items"] = std::move(items);
    }
    if (!goods.materials.empty()) {
        const std::string* text = docdb::FieldOrNull(stored, "materials").if_text();
        std::optional<MaterialStock> stock = MaterialStock::Read(text ? *text : std::string());
        // Returning before the field is set leaves the damaged text in the document as it was.
        if (!stock) return std::string("the material stock is damaged");
        for (const auto& [id, count] : goods.materials) stock->Add(kScrollCategory, id, count);
        merge["materials"] = stock->Write();
    }
    if (goods.pet) {
        const std::string* text = docdb::FieldOrNull(stored, "pets").if_text();
        std::optional<PetRecords> pets = PetRecords::Read(text ? *text : std::string());
        if (!pets) return std::string("the pet records are damaged");
        // An owned pet with `onlyWhenMissing` is no refusal: the record is left alone and the
        // other goods are still granted.
        if (!goods.pet->onlyWhenMissing || !pets->Has(goods.pet->id)) {
            pets->Set(goods.pet->id, goods.pet->unlockedSkill, goods.pet->totalXp);
            merge["pets"] = pets->Write();
        }
    }
    if (!goods.vipCard.empty()) {
        // The union keeps a card name once, while the tokens are added each time, as an entry
        // separate from the goods' own tokens.
        merge["vip_cards"] = docdb::ArrayUnion({goods.vipCard});
        change.add.emplace_back("token", 500);
    }
    return std::nullopt;
}

// Tokens, gold and the VIP card are not applied here. The caller passes `female`, which must be
// the variant the plan used, or the model would own a different piece than the document. A missing
// potion or an unreadable text is skipped rather than refused, as the commit is already done.
void ApplyStoreGoods(PlayerData& player, const StoreGoods& goods, const MarketTerms& terms, bool female) {
    if (!goods.upgrade.empty() && !terms.KnowsStronger(player.allJutsus, goods.upgrade)) {
        const std::vector<std::string> weaker = terms.WeakerForms(goods.upgrade);
        UpgradeList(player.allJutsus, TextOfString, goods.upgrade, weaker, std::nullopt);
        if (std::find(player.allJutsus.begin(), player.allJutsus.end(), goods.upgrade) == player.allJutsus.end())
            player.allJutsus.push_back(goods.upgrade);
        UpgradeList(player.equippedJutsus, TextOfString, goods.upgrade, weaker, std::string(kEmptySlot));
        // A preset is a JSON list of ids; one that does not read is left as it is.
        for (std::string& preset : player.jutsuPresets) {
            nlohmann::json ids = nlohmann::json::parse(preset, nullptr, false);
            // A parse failure is no array and is skipped here too. The check for strings must
            // precede the conversion, which throws on any other element.
            if (!ids.is_array() || !std::all_of(ids.begin(), ids.end(), [](const nlohmann::json& v) { return v.is_string(); })) continue;
            std::vector<std::string> list = ids.get<std::vector<std::string>>();
            // For upgrade "c" over {"b", "a"}, the preset ["a","x","b"] becomes ["c","x","EMPTY"].
            // A preset without a match keeps its exact text.
            if (UpgradeList(list, TextOfString, goods.upgrade, weaker, std::string(kEmptySlot))) preset = nlohmann::json(list).dump();
        }
    }
    for (const std::string& id : goods.jutsu) {
        if (!id.empty() && std::find(player.allJutsus.begin(), player.allJutsus.end(), id) == player.allJutsus.end())
            player.allJutsus.push_back(id);
    }
    // Ids of 0 or less are skipped as in AddInts, so model and document gain the same pieces.
    for (int id : goods.weapons) if (id > 0) player.SetOwnedWeapon(id, true);
    for (int id : goods.backs) if (id > 0) player.SetOwnedBackItem(id, true);
    if (int id = female ? goods.clothing.second : goods.clothing.first; id > 0) player.SetOwnedClothing(id, true);
    if (int id = female ? goods.hair.second : goods.hair.first; id > 0) player.SetOwnedHair(id, true);
    if (goods.potion != StoreGoods::Potion::None) {
        const int id = goods.potion == StoreGoods::Potion::StatReset ? terms.statResetPotion : terms.elementChangePotion;
        if (id >= 0) {
            std::vector<int> items = player.GetAllItems();
            items.push_back(id);
            player.SetAllItems(std::move(items));
        }
    }
    if (!goods.materials.empty()) {
        if (std::optional<MaterialStock> stock = MaterialStock::Read(player.jsonMaterials)) {
            for (const auto& [id, count] : goods.materials) stock->Add(kScrollCategory, id, count);
            player.jsonMaterials = stock->Write();
        }
    }
    if (goods.pet) {
        if (std::optional<PetRecords> pets = PetRecords::Read(player.jsonPets)) {
            // The same condition as in the plan, so an owned pet the plan left alone keeps its
            // record in the model too.
            if (!goods.pet->onlyWhenMissing || !pets->Has(goods.pet->id)) {
                pets->Set(goods.pet->id, goods.pet->unlockedSkill, goods.pet->totalXp);
                player.jsonPets = pets->Write();
            }
        }
    }
}
