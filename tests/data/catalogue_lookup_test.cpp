// Catalogue lookups: fresh copies, first match in list order, none for unknown, registration.
#include <gtest/gtest.h>

#include <set>

#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/resource_manager.h"
#include "engine/game_object.h"
#include "test_world.h"

namespace {

// Checks the catalogue managers through their public lists and lookups. The fixture puts the
// managers on one game object and keeps a pointer to each; a test fills the lists by hand and then
// queries them. Most lookups return an optional holding a copy of the first entry whose key
// matches, or nothing when no entry does, while Susanoo forms come back as a pointer into the
// list. The managers also publish themselves in static Instance slots, which follow their creation
// and destruction, so tests that destroy an object must run a frame before reading a slot.
template <class T>
T Item(int id, const char* name) {
    // Fields other than the id and name keep their defaults; the weapon test relies on this when
    // it expects the stored effects to be empty.
    T item;
    item.id = id;
    item.name = name;
    return item;
}

// Sets just the two texts, so qteEnabled keeps the default that the copy check further down
// expects to be true.
SOJutsu Jutsu(const char* id, const char* name) {
    SOJutsu jutsu;
    jutsu.id = id;
    jutsu.name = name;
    return jutsu;
}

class CatalogueLookups : public testing::Test {
protected:
    // The components share a single object, so destroying the object of one manager takes the
    // others with it.
    void SetUp() override {
        auto* object = engine::GameObject::Create("Catalogues");
        items = object->AddComponent<ItemManager>();
        jutsu = object->AddComponent<JutsuManager>();
        materials = object->AddComponent<MaterialManager>();
        resources = object->AddComponent<ResourceManager>();
        content = object->AddComponent<ContentCatalogue>();
    }

    // Built together with the fixture, before SetUp runs, so the world is already there when the
    // first object is created.
    testing_support::TestWorld world;
    ItemManager* items = nullptr;
    JutsuManager* jutsu = nullptr;
    MaterialManager* materials = nullptr;
    ResourceManager* resources = nullptr;
    ContentCatalogue* content = nullptr;
};

TEST_F(CatalogueLookups, ManagersRegisterThemselvesAndASecondOneStaysUnregistered) {
    EXPECT_EQ(ItemManager::Instance, items);
    // The item and jutsu managers are each reachable through two slots, their own and the
    // catalogue's, and both must lead to the same component.
    EXPECT_EQ(ItemCatalogue::Instance, items);
    EXPECT_EQ(JutsuManager::Instance, jutsu);
    EXPECT_EQ(JutsuCatalogue::Instance, jutsu);
    EXPECT_EQ(MaterialManager::Instance, materials);
    EXPECT_EQ(ResourceManager::Instance, resources);
    EXPECT_EQ(ContentCatalogue::Instance, content);

    // The first manager holds the slot, so a later one must neither replace it nor clear it when
    // it goes away.
    auto* second = engine::GameObject::Create("Second")->AddComponent<ItemManager>();
    EXPECT_EQ(ItemManager::Instance, items);
    EXPECT_EQ(ItemCatalogue::Instance, items);
    engine::Destroy(second->gameObject());
    // Runs a frame so that the destruction has taken effect before the slot is read again.
    world.Frames(1);
    EXPECT_EQ(ItemManager::Instance, items) << "destroying the unregistered one leaves the slot alone";

    engine::Destroy(items->gameObject());
    world.Frames(1);
    EXPECT_EQ(ItemManager::Instance, nullptr);
    EXPECT_EQ(ItemCatalogue::Instance, nullptr);
    // The jutsu manager was never destroyed by name; its slot empties because it lives on the same
    // object as the items.
    EXPECT_EQ(JutsuCatalogue::Instance, nullptr);
}

TEST_F(CatalogueLookups, ItemLookupsHandOutFreshCopiesOfTheFirstMatch) {
    // Two entries share id 3 with another between them, so the expected "first" shows that list
    // order decides between duplicates.
    items->weaponsInfo = {Item<SOWeapon>(3, "first"), Item<SOWeapon>(7, "other"), Item<SOWeapon>(3, "second")};
    std::optional<SOWeapon> weapon = items->GetWeapon(3);
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->name, "first");
    weapon->name = "changed";
    // Changes a nested list as well as a plain field, since a shallow copy could pass the name
    // check and still share the effects.
    weapon->effects.push_back({});
    EXPECT_EQ(items->GetWeapon(3)->name, "first") << "changing a copy leaves the catalogue alone";
    EXPECT_TRUE(items->GetWeapon(3)->effects.empty());
    EXPECT_FALSE(items->GetWeapon(4));

    items->clothesInfo = {Item<SOClothing>(1, "male")};
    // Both flags are set explicitly, so the answers below do not hang on the default of isFemale.
    items->clothesInfo[0].isFemale = false;
    items->clothesInfo.push_back(Item<SOClothing>(2, "female"));
    items->clothesInfo[1].isFemale = true;
    // Zero is an ordinary id here: back item 0 and hair 0 are found, while -1 is simply unknown.
    items->backsInfo = {Item<SOBack>(0, "back")};
    items->hairsInfo = {Item<SOHair>(0, "hair")};
    items->accsInfo = {Item<SOAccessory>(5, "ring")};
    EXPECT_EQ(items->GetClothing(2)->name, "female");
    EXPECT_EQ(items->GetBackItem(0)->name, "back");
    EXPECT_EQ(items->GetHair(0)->name, "hair");
    EXPECT_EQ(items->GetAccessory(5)->name, "ring");
    EXPECT_FALSE(items->GetClothing(0));
    EXPECT_FALSE(items->GetBackItem(-1));
    EXPECT_FALSE(items->GetAccessory(0));
    EXPECT_FALSE(items->GetConsumable(0));
    EXPECT_EQ(items->IsClothingFemale(2), true);
    EXPECT_EQ(items->IsClothingFemale(1), false);
    // An unknown id gives nullopt rather than false, so callers can tell "not female" from "no
    // such clothing".
    EXPECT_EQ(items->IsClothingFemale(9), std::nullopt);
}

TEST_F(CatalogueLookups, PotionIdsAreTheFirstOfTheirTypeOrMinusOne) {
    // With no consumables listed there is no potion of either type, and -1 stands for that.
    EXPECT_EQ(items->GetStatResetPotionId(), -1);
    EXPECT_EQ(items->GetElementChangePotionId(), -1);
    auto potion = [](int id, ConsumableType type) {
        SOConsumable consumable = Item<SOConsumable>(id, "potion");
        consumable.itemType = type;
        return consumable;
    };
    // The two reset potions are listed as 2 and then 1, so the expected 2 proves that the earliest
    // entry wins and not the lowest id.
    items->consumablesInfo = {potion(4, ConsumableType::HpUp), potion(9, ConsumableType::ElementChange),
                              potion(2, ConsumableType::ResetStats), potion(1, ConsumableType::ResetStats)};
    EXPECT_EQ(items->GetStatResetPotionId(), 2);
    EXPECT_EQ(items->GetElementChangePotionId(), 9);
}

TEST_F(CatalogueLookups, JutsuAreFoundOnlyInTheListTheirSchoolNames) {
    jutsu->fireJutsus = {Jutsu("fire-0", "first"), Jutsu("fire-0", "second")};
    // The part of the id before the dash picks the list to search, so "fire-1" is looked for among
    // the fire jutsus and stays unfound here.
    jutsu->waterJutsus = {Jutsu("fire-1", "misfiled")};
    jutsu->taijutsus = {Jutsu("taijutsu-700", "kick")};
    // One entry serves two special ids: "EMPTY" and "LOCKED" both return it, while lower-case
    // "empty" does not.
    jutsu->empty = Jutsu("EMPTY", "Empty");
    struct Case {
        const char* id;
        std::optional<std::string> name;
    };
    // Ids are compared as whole texts: "fire-00" is not "fire-0", "Fire-0" differs by case, "fire"
    // lacks a number and "sand" names no list.
    const Case cases[] = {
        {"fire-0", "first"},      {"taijutsu-700", "kick"}, {"fire-1", std::nullopt}, {"Fire-0", std::nullopt},
        {"", std::nullopt},       {"sand-0", std::nullopt}, {"fire", std::nullopt},   {"fire-00", std::nullopt},
        {"EMPTY", "Empty"},       {"LOCKED", "Empty"},      {"empty", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<SOJutsu> found = jutsu->GetJutsuById(c.id);
        // Turns the result into an optional name, so that one comparison covers both a wrong entry
        // and a wrongly found or missing one.
        EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, c.name) << c.id;
    }
    std::optional<SOJutsu> copy = jutsu->GetJutsuById("fire-0");
    copy->qteEnabled = false;
    EXPECT_TRUE(jutsu->GetJutsuById("fire-0")->qteEnabled) << "a newly created entry has the quick-time event set";
    EXPECT_EQ(jutsu->GetJutsuMetadata("fire-9"), std::nullopt);
}

TEST_F(CatalogueLookups, SusanooFormsAreSharedNotCopied) {
    // Both forms carry key 1, so the lookup has to settle on the one listed first.
    jutsu->susanoos = {{1, Jutsu("genjutsu-3101", "warden")}, {1, Jutsu("genjutsu-3102", "later")}};
    const SOJutsu* form = jutsu->GetSusanooData(1);
    ASSERT_NE(form, nullptr);
    // Compares addresses, because an equal copy would pass a comparison of values. The pointer
    // refers to an element of the list, so it must not outlive a change that moves or removes that
    // element.
    EXPECT_EQ(form, &jutsu->susanoos[0].jutsu);
    EXPECT_EQ(jutsu->GetSusanooData(2), nullptr);
}

TEST_F(CatalogueLookups, MaterialsAndTheSmallerCataloguesMatchTheirIdsExactly) {
    materials->materials = {{"scroll_fire", "Fire Scroll", MaterialType::Scroll, {}, ""}};
    EXPECT_EQ(materials->GetMaterial("scroll_fire")->name, "Fire Scroll");
    EXPECT_FALSE(materials->GetMaterial("Scroll_fire"));

    SOPet pet;
    // A pet has no id field to fill here: Id() answers with the asset name, and GetPet searches by
    // it.
    pet.SetAssetName("pet_fox");
    pet.petName = "Fox";
    content->pets = {pet};
    // One attack set, keyed by the pet's reference and holding a single default attack, which
    // gives the size of 1 expected below.
    content->petAttacks = {{{"objects/pets/fox"}, {PetAttackInfo{}}}};
    std::optional<SOPet> copy = content->GetPet("pet_fox");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Id(), "pet_fox");
    copy->petName = "changed";
    EXPECT_EQ(content->GetPet("pet_fox")->petName, "Fox");
    EXPECT_FALSE(content->GetPet("pet_fo"));
    EXPECT_EQ(content->GetPetAttacks("objects/pets/fox")->size(), 1u);
    EXPECT_FALSE(content->GetPetAttacks("objects/pets/wolf"));
    // These lists were never filled, so the lookups must cope with empty ones.
    EXPECT_FALSE(content->GetDialogue("none"));
    EXPECT_FALSE(content->GetGachaPool("none"));
    EXPECT_FALSE(content->GetChallenge(1));
    EXPECT_FALSE(content->GetOfflineBoss("none"));
}

TEST_F(CatalogueLookups, ResourceLookupsTakeTheFirstMatchOrNone) {
    // Both ends of a range belong to it. Id 4 lies in 0 to 5 and in 3 to 9 and takes the first
    // set, 9 still matches the second, and 10 is outside both.
    resources->clothingSets = {{{"bodies/a"}, 0, 5}, {{"bodies/b"}, 3, 9}};
    EXPECT_EQ(resources->GetClothingLibrary(4)->reference, "bodies/a") << "overlapping ranges: the first set";
    EXPECT_EQ(resources->GetClothingLibrary(9)->reference, "bodies/b");
    EXPECT_FALSE(resources->GetClothingLibrary(10));

    resources->ranks = {{NinjaRank::Genin, {"badge/genin"}}, {NinjaRank::Chunin, {"badge/chunin"}}};
    EXPECT_EQ(resources->GetRankBadge(NinjaRank::Chunin)->reference, "badge/chunin");
    EXPECT_FALSE(resources->GetRankBadge(NinjaRank::Jounin));
    resources->elements = {{"Fire", {"el/fire"}}};
    EXPECT_EQ(resources->GetElementIcon("Fire")->reference, "el/fire");
    EXPECT_FALSE(resources->GetElementIcon("fire"));
    resources->enemyLists = {{NinjaRank::Genin, {{"e/1"}, {"e/2"}}}};
    EXPECT_EQ(resources->GetEnemyList(NinjaRank::Genin)->size(), 2u);
    EXPECT_FALSE(resources->GetEnemyList(NinjaRank::NinjaTutor));
    AllyNpcEntry ally;
    ally.id = "ally_1";
    ally.allyRef = {"allies/one"};
    // Gold goes through a setter and is read back from the list at the end, which shows that it
    // survives the copy into allyList.
    ally.SetGold(300);
    resources->allyList = {ally};
    EXPECT_EQ(resources->GetNpcAlly("ally_1")->reference, "allies/one");
    EXPECT_FALSE(resources->GetNpcAlly("ally_2"));
    EXPECT_EQ(resources->allyList[0].Gold(), 300);

    // Zero is the answer for an empty list as well as the first valid index.
    EXPECT_EQ(resources->GetRandomBattleBackId(), 0) << "no backgrounds";
    resources->battleBacks = {{"b/only"}};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(resources->GetRandomBattleBackId(), 0);
    resources->battleBacks = {{"b/0"}, {"b/1"}, {"b/2"}};
    std::set<int> seen;
    // With three evenly drawn backgrounds, the chance of missing a given one in 300 draws is
    // (2/3)^300, practically nil. Comparing the whole set also catches an index outside 0 to 2.
    for (int i = 0; i < 300; ++i) seen.insert(resources->GetRandomBattleBackId());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(CatalogueLookups, BackendListsAreReplacedAndAMissingDocumentEmptiesThem) {
    resources->SetBlackListEmails(std::vector<std::string>{"@spam.example"});
    EXPECT_EQ(resources->blackListEmails, std::vector<std::string>{"@spam.example"});
    EXPECT_TRUE(resources->HasBackendBlackListEmails());
    // Passing nullopt clears the earlier addresses instead of keeping them.
    resources->SetBlackListEmails(std::nullopt);
    EXPECT_TRUE(resources->blackListEmails.empty());
    // Setting the black list must not make the white list count as received.
    EXPECT_FALSE(resources->HasBackendWhiteListCharacterIds());
    resources->SetWhiteListCharacterIds(std::vector<std::string>{"user_a", "user_b"});
    EXPECT_EQ(resources->whiteListCharacterIds.size(), 2u);
}

}  // namespace
