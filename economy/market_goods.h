// What the marketplace, the bundles and the package deals grant, and how a grant lands on the
// user document inside the transaction that pays for it.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backend/user_change_command.h"
#include "data/player_data.h"

struct CatalogueData;

// The catalogue's part a grant or a code needs: which entries exist (a code naming none is a
// faulty product), their names for the messages, the two potions the packs sell and which
// clothing makes a character female. Built once on the main thread (or at the server's
// start) and copied into the commands, whose plans run elsewhere.
struct MarketTerms {
    enum class Kind { Jutsu, Weapon, Back, Accessory, Consumable };
    std::map<std::pair<Kind, std::string>, std::string> names;
    int statResetPotion = -1;
    int elementChangePotion = -1;
    std::set<int> femaleClothing;
    // A jutsu's weaker form ("jutsu-prereq" of its metadata), for those that have one.
    std::map<std::string, std::string> weakerOf;

    // The name of an entry; none when the catalogue has no such entry.
    std::optional<std::string> NameOf(Kind kind, const std::string& id) const;
    // Every weaker form of a jutsu along its chain, the nearest first.
    std::vector<std::string> WeakerForms(const std::string& id) const;
    // Whether one of `learned` is a stronger form of `id`.
    bool KnowsStronger(const std::vector<std::string>& learned, const std::string& id) const;

    static MarketTerms FromCatalogues(const CatalogueData& catalogues);
    // From the loaded catalogue managers; empty when they are not loaded. Main thread only.
    static MarketTerms FromManagers();
};

// Goods granted together. Variant pairs are {male, female}; 0 or empty for none.
struct StoreGoods {
    int token = 0;
    int gold = 0;
    std::vector<std::string> jutsu;
    std::vector<int> weapons;
    std::vector<int> backs;
    std::pair<int, int> clothing{0, 0};
    std::pair<int, int> hair{0, 0};
    // Scroll materials and the count of each.
    std::vector<std::pair<std::string, int>> materials;
    enum class Potion { None, StatReset, ElementChange };
    Potion potion = Potion::None;
    struct Pet {
        std::string id;
        int unlockedSkill = 0;
        int totalXp = 0;
        // Set only when the character does not own the pet yet.
        bool onlyWhenMissing = false;
    };
    std::optional<Pet> pet;
    // A VIP card of this rank name, with its 500 tokens.
    std::string vipCard;
    // A stronger jutsu that takes every place of its weaker forms.
    std::string upgrade;
};

// Puts `goods` into `change` as the stored document `stored` allows: lists gain what they
// lack, the item list one entry, the material stock capped at its limit, a pet set as the goods
// say. A damaged material or pet text is never overwritten: the answer is the refusal then.
std::optional<std::string> PlanGoods(const docdb::Document& stored, const StoreGoods& goods, const MarketTerms& terms,
                                     UserChangeCommand::Change& change);

// Whether the character wears female clothing, as the terms know it.
bool StoredFemale(const docdb::Document& stored, const MarketTerms& terms);

// The goods in the played character's model after the commit, so the next save mirrors what
// the document holds already.
void ApplyStoreGoods(PlayerData& player, const StoreGoods& goods, const MarketTerms& terms, bool female);
