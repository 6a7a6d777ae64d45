// Catalogue files with bad entries: each bad entry is rejected with a logged error naming the
// file and the entry, and the rest loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "catalog_fixtures.h"
#include "content/delivery.h"
#include "data/catalogue_loader.h"
#include "data/ninja_rank.h"
#include "data/player_data.h"
#include "data/talent_manager.h"
#include "data/text_util.h"
#include "engine/debug_log.h"
#include "shell/game_utility.h"
#include "test_world.h"

namespace {

// Creates the parent folders first, because an ofstream does not make them and would fail
// silently. Binary mode keeps the text byte for byte on platforms that translate line ends.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Messages number these entries from 0, so their order is part of the lines expected in
// ExpectTheRejections: inserting an entry shifts the numbers of those after it. Of the 21 entries,
// 15 are refused and 6 load.
const char* kMixedFile = R"({"entries": [
  {"kind": "Weapon", "id": 1, "name": "Good Blade", "minDamage": 3, "maxDamage": 5},
  {"kind": "Weapon", "name": "No Id"},
  {"kind": "Weapon", "id": 2, "price": "cheap"},
  {"kind": "Spaceship", "id": 3},
  "just a text",
  {"id": 4},
  {"kind": "Weapon", "id": 5, "effects": [{"name": "Burn"}, {"name": "Sunburn"}]},
  {"kind": "Weapon", "id": 6, "effects": [{"name": "Burn", "chance": "often"}]},
  {"kind": "Jutsu", "id": "sand-1"},
  {"kind": "Jutsu", "id": "fire-0", "name": "Spark", "metadata": {"currency": "crystal"}},
  {"kind": "Jutsu", "id": "fire-1", "metadata": "{not an object"},
  {"kind": "Weapon", "id": 1, "name": "Later Blade"},
  {"kind": "Weapon", "id": 7, "minDamage": 9, "maxDamage": 4},
  {"kind": "Consumable", "id": 8, "itemType": "Teleport"},
  {"kind": "Consumable", "id": 9, "itemType": 2},
  {"kind": "OfflineBoss", "id": "boss", "xpLow": 2.5},
  {"kind": "GachaPool", "id": "pool", "entries": [{"permanent": {"kind": "Weapon", "id": "one"}}]},
  {"kind": "Challenge", "id": 3, "battleData": {"stages": [{"characters": [{"assetRef": "e", "position": 9}]}]}},
  {"kind": "Resources", "id": "ranks", "values": [{"rank": "Genin"}, {"rank": "Shogun"}]},
  {"kind": "Resources", "id": "callouts", "values": ["Go!"]},
  {"kind": "Material", "id": "scroll_fire", "type": "Scroll"}
]})";

// Builds a small content folder with a mixed file, two files that are refused whole and an index
// that also names an absent one. The synchronous and the asynchronous test pass their result
// through the same two checks, so both ways of loading must refuse and keep the same entries.
class BadEntries : public testing::Test {
protected:
    void SetUp() override {
        // Points the content delivery at the temporary folder; this has to come before a load,
        // which would otherwise read other content.
        content::Delivery::SetContentDir(dir.path());
        Write(dir.path() / "manifest.json", R"({"groups": [{"label": "Catalogues", "folder": "catalogues"}]})");
        Write(dir.path() / "catalogues/mixed.json", kMixedFile);
        // The text breaks off inside its first entry, so it fails as JSON before an entry can be
        // judged.
        Write(dir.path() / "catalogues/broken.json", R"({"entries": [{"kind": "Weapon", "id": 1)");
        Write(dir.path() / "catalogues/no_list.json", R"({"items": []})");
        // The order of this index is the order of the expected errors: mixed, broken, missing,
        // no_list. Nothing writes missing.json, which makes it the absent file.
        Write(dir.path() / "catalogues/catalogues.json",
              R"({"files": ["catalogues/mixed.json", "catalogues/broken.json", "catalogues/missing.json",
                            "catalogues/no_list.json"]})");
    }

    // Each expected line: the file, the entry and the problem, in the order they were met; every
    // line the load reports is in the debug log as an error.
    void ExpectTheRejections(CatalogueData data) {
        // Has to run before the rewording below, because the log holds the lines as the loader
        // worded them.
        for (const std::string& line : data.errors) {
            EXPECT_TRUE(engine::DebugLog::Contains(line, engine::LogLevel::Error)) << line;
        }
        // The content delivery words a missing file its own way; the rest is the same.
        for (std::string& line : data.errors) {
            // Lines without this beginning are left as they are. The match stops inside the
            // bracket, so whatever the delivery adds after "content not found" does not matter.
            if (line.find("\"catalogues/missing.json\" cannot be loaded (content not found") == std::string::npos) continue;
            line = "Catalogue \"catalogues/missing.json\" cannot be found or read; the whole file is skipped";
        }
        const std::string mixed = "Catalogue \"catalogues/mixed.json\", ";
        // Fifteen lines for entries, then one for each refused file. The bracket shows the id as
        // it was written: 2 bare, "sand-1" in quotes, and "no id" where it is absent or the entry
        // is no object. A path such as effects[1].name also counts from 0, so it means the second
        // effect.
        const std::vector<std::string> expected = {
            mixed + "entry 1 (no id): member \"id\" is missing; the entry is skipped",
            mixed + "entry 2 (id 2): member \"price\" must be a whole number; the entry is skipped",
            mixed + "entry 3 (id 3): unknown kind \"Spaceship\"; the entry is skipped",
            mixed + "entry 4 (no id): the entry is not a JSON object; the entry is skipped",
            mixed + "entry 5 (id 4): member \"kind\" is missing or not a text; the entry is skipped",
            mixed + "entry 6 (id 5): member \"effects[1].name\" names no member: \"Sunburn\"; the entry is skipped",
            mixed + "entry 7 (id 6): member \"effects[0].chance\" must be a finite number; the entry is skipped",
            mixed + "entry 8 (id \"sand-1\"): member \"id\" names no school before its hyphen (fire, water, lightning, "
                    "earth, wind, taijutsu, genjutsu): \"sand-1\"; the entry is skipped",
            mixed + "entry 10 (id \"fire-1\"): member \"metadata\" must be the text of a JSON object; the entry is skipped",
            mixed + "entry 12 (id 7): member \"maxDamage\" must not be below \"minDamage\"; the entry is skipped",
            mixed + "entry 13 (id 8): member \"itemType\" names no member: \"Teleport\"; the entry is skipped",
            mixed + "entry 15 (id \"boss\"): member \"xpLow\" must be a whole number; the entry is skipped",
            mixed + "entry 16 (id \"pool\"): member \"entries[0].permanent.id\" must be a whole number; the entry is skipped",
            mixed + "entry 17 (id 3): member \"battleData.stages[0].characters[0].position\" must be a field place "
                    "from 0 to 5; the entry is skipped",
            mixed + "entry 18 (id \"ranks\"): member \"values[1].rank\" names no member: \"Shogun\"; the entry is skipped",
            "Catalogue \"catalogues/broken.json\" is not valid JSON; the whole file is skipped",
            "Catalogue \"catalogues/missing.json\" cannot be found or read; the whole file is skipped",
            "Catalogue \"catalogues/no_list.json\" has no list \"entries\"; the whole file is skipped",
        };
        // Comparing whole lists checks number, order and wording together, and shows that a
        // refused entry brings exactly one line.
        EXPECT_EQ(data.errors, expected);
        // Stops here on a wrong count, so that warnings[0] is not read from an empty list. A
        // repeated id is a warning and no error, because the entry is still loaded.
        ASSERT_EQ(data.warnings.size(), 1u);
        EXPECT_EQ(data.warnings[0], mixed + "entry 11 (id 1): an earlier Weapon entry has the same id; lookups find the earlier one");
    }

    // Takes the lists that should hold something and some that should not. The sizes matter as
    // much as the values: a refused entry that had been added half-read would show up as one too
    // many.
    void ExpectTheGoodEntries(const CatalogueData& data) {
        ASSERT_EQ(data.items.weaponsInfo.size(), 2u);
        EXPECT_EQ(data.items.weaponsInfo[0].name, "Good Blade");
        EXPECT_EQ(data.items.weaponsInfo[1].name, "Later Blade") << "kept, but never found before the first";
        ASSERT_EQ(data.jutsu.fireJutsus.size(), 1u);
        EXPECT_EQ(data.jutsu.fireJutsus[0].GetCurrency(), "crystal") << "metadata authored as an object";
        ASSERT_EQ(data.items.consumablesInfo.size(), 1u);
        // Entry 14 gives its type as the number 2 and loads, while entry 13 gives an unknown name
        // and is refused.
        EXPECT_EQ(data.items.consumablesInfo[0].itemType, ConsumableType::ResetStats) << "a type by its number";
        // Genin in values[0] is valid by itself, yet the unknown rank in values[1] drops both.
        EXPECT_TRUE(data.resources.ranks.empty()) << "a list is taken whole or not at all";
        EXPECT_EQ(data.resources.callouts, std::vector<std::string>{"Go!"});
        EXPECT_EQ(data.materials.materials.size(), 1u);
        EXPECT_TRUE(data.content.challenges.empty());
        EXPECT_TRUE(data.content.offlineBosses.empty());
        // Entries 0, 9, 11, 14, 19 and 20. The later blade counts although its id is taken, since
        // it was kept.
        EXPECT_EQ(data.entriesLoaded, 6);
        // Counts mixed.json alone. The broken file and the one without a list exist on disk but do
        // not count as read.
        EXPECT_EQ(data.filesRead, 1);
    }

    testing_support::TestWorld world;
    testing_support::TempDir dir;
};

TEST_F(BadEntries, AreRejectedOneByOneAndTheRestLoads) {
    CatalogueData data = CatalogueLoader::LoadSync();
    ExpectTheRejections(data);
    ExpectTheGoodEntries(data);
}

TEST_F(BadEntries, TheAsynchronousLoadRejectsTheSameAndCompletesOnTheMainThread) {
    std::optional<CatalogueData> loaded;
    // The callback moves the result into the optional, so has_value doubles as the signal that the
    // load is done.
    CatalogueLoader::LoadAsync([&](CatalogueData data) { loaded = std::move(data); });
    // Holds even if the files could be read at once: the callback must not run inside the call, so
    // a caller can finish its own setup first.
    EXPECT_FALSE(loaded);
    ASSERT_TRUE(world.Until([&] { return loaded.has_value(); }, 20));
    ExpectTheRejections(*loaded);
    ExpectTheGoodEntries(*loaded);
}

// When the index itself fails there is one error and no entry, although the files written by SetUp
// are still in the folder.
TEST_F(BadEntries, AMissingOrUnreadableIndexLoadsNothingAndSaysSo) {
    struct Case {
        const char* index;
        // Null leaves the file unwritten, to test an absent index. An empty text is different: the
        // file is written and exists, but holds no JSON.
        const char* text;
        // Looked for inside the reported line, so a case may give just a part of it, as the last
        // one does.
        const char* error;
    };
    // In the second case the number 3 spoils the whole index. The valid name beside it is not
    // tried either: a.json does not exist, so trying it would add a second error and break the
    // count of one.
    const Case cases[] = {
        {"catalogues/absent.json", nullptr,
         "Catalogue \"catalogues/absent.json\" cannot be found or read; the whole file is skipped"},
        {"catalogues/bad_index.json", R"({"files": ["a.json", 3]})",
         "Catalogue \"catalogues/bad_index.json\" is not a catalogue index {\"files\": [references]}; no catalogue is loaded"},
        {"catalogues/empty_index.json", "", "is not a catalogue index"},
    };
    for (const Case& c : cases) {
        if (c.text) Write(dir.path() / c.index, c.text);
        CatalogueData data = CatalogueLoader::LoadSync(c.index);
        ASSERT_EQ(data.errors.size(), 1u) << c.index;
        EXPECT_NE(data.errors[0].find(c.error), std::string::npos) << data.errors[0];
        EXPECT_EQ(data.entriesLoaded, 0);
    }
}

TEST_F(BadEntries, InstallingHandsTheListsToTheManagersButKeepsWhatTheBackendSent) {
    auto* object = engine::GameObject::Create("Catalogues");
    auto* items = object->AddComponent<ItemManager>();
    auto* resources = object->AddComponent<ResourceManager>();
    // Sets the list before the install, in the place of a backend answer that came early. The
    // white list is left unset for contrast.
    resources->SetBlackListEmails(std::vector<std::string>{"@from.backend"});
    CatalogueData data = CatalogueLoader::LoadSync();
    // Filled in by hand after the load, because the mixed file authors neither of the two lists.
    data.resources.blackListEmails = {"@authored"};
    data.resources.whiteListCharacterIds = {"authored_id"};
    CatalogueLoader::Install(std::move(data));
    // Two weapons carry id 1, Good Blade and Later Blade. The lookup has to give the earlier, as
    // the load's warning says.
    EXPECT_EQ(items->GetWeapon(1)->name, "Good Blade");
    EXPECT_EQ(resources->callouts, std::vector<std::string>{"Go!"});
    // The choice is made list by list: the black list was already set, so "@authored" is dropped,
    // while the white list takes its authored id in the same install.
    EXPECT_EQ(resources->blackListEmails, std::vector<std::string>{"@from.backend"});
    EXPECT_EQ(resources->whiteListCharacterIds, std::vector<std::string>{"authored_id"}) << "no backend answer yet";
}

// A sweep of the whole sample catalogue: every entry loads, references resolve, ids are unique.

class SampleCatalogue : public testing::Test {
protected:
    // Has to stay above data. Members are initialised in the order of their declaration, and the
    // initialiser of data already runs a load, which should find the world in place.
    testing_support::TestWorld world;
    CatalogueData data = CatalogueLoader::LoadSync();

    // Hands out pointers into data, so no list is copied and the pointers hold as long as the
    // fixture does. Here are all seven schools, including taijutsu and genjutsu, which some tests
    // below leave out on purpose.
    std::vector<const std::vector<SOJutsu>*> Schools() const {
        return {&data.jutsu.fireJutsus, &data.jutsu.waterJutsus, &data.jutsu.lightningJutsus, &data.jutsu.earthjutsus,
                &data.jutsu.windjutsus, &data.jutsu.taijutsus,  &data.jutsu.genjutsus};
    }
    // Looks through the seven schools and nowhere else. The separate empty jutsu and the susanoo
    // forms are not searched, so a reference to one of those counts as missing.
    bool HasJutsu(const std::string& id) const {
        for (const auto* list : Schools()) {
            for (const SOJutsu& jutsu : *list) {
                if (jutsu.id == id) return true;
            }
        }
        return false;
    }
    bool HasMaterial(const std::string& id) const {
        return std::any_of(data.materials.materials.begin(), data.materials.materials.end(),
                           [&](const SOMaterial& material) { return material.id == id; });
    }
    // Compares through GetId, so one search serves every item list whatever the item type. An
    // empty list gives false.
    template <class T>
    static bool HasItem(const std::vector<T>& list, int id) {
        return std::any_of(list.begin(), list.end(), [id](const T& item) { return item.GetId() == id; });
    }
    // The kind decides which member of the reference counts: items are found by the number in
    // itemId, while jutsu, materials and pets are found by the text in key.
    bool Resolves(const CatalogueRef& ref) const {
        // Has no default case, so that a compiler can warn when a kind is added and not handled
        // here. A kind without a case ends at the false below and is reported as unresolved.
        switch (ref.kind) {
            case CatalogueKind::Weapon: return HasItem(data.items.weaponsInfo, ref.itemId);
            case CatalogueKind::Clothing: return HasItem(data.items.clothesInfo, ref.itemId);
            case CatalogueKind::Back: return HasItem(data.items.backsInfo, ref.itemId);
            case CatalogueKind::Hair: return HasItem(data.items.hairsInfo, ref.itemId);
            case CatalogueKind::Accessory: return HasItem(data.items.accsInfo, ref.itemId);
            case CatalogueKind::Consumable: return HasItem(data.items.consumablesInfo, ref.itemId);
            case CatalogueKind::Jutsu: return HasJutsu(ref.key);
            case CatalogueKind::Material: return HasMaterial(ref.key);
            case CatalogueKind::Pet:
                return std::any_of(data.content.pets.begin(), data.content.pets.end(),
                                   [&](const SOPet& pet) { return pet.Id() == ref.key; });
        }
        return false;
    }
};

TEST_F(SampleCatalogue, EveryEntryOfEveryFileLoadsWithoutErrorOrDuplicate) {
    // Compared with an empty list instead of asking empty(), so that a failure prints the lines
    // themselves.
    EXPECT_EQ(data.errors, std::vector<std::string>{});
    EXPECT_EQ(data.warnings, std::vector<std::string>{}) << "ids are unique within each list";
    // An exact count: adding a file to the sample catalogue or taking one out means changing this
    // number too.
    EXPECT_EQ(data.filesRead, 15);
    // Catches a catalogue warning that reached the log without being entered in data.warnings.
    EXPECT_FALSE(engine::DebugLog::Contains("Catalogue \"", engine::LogLevel::Warning));
}

TEST_F(SampleCatalogue, HoldsTheWorldItPromises) {
    const ItemLists& items = data.items;
    // These are lower bounds, so the sample can grow without touching the test, while removing
    // content below a bound fails it.
    EXPECT_GE(items.weaponsInfo.size(), 26u) << "a starter and five per element";
    auto progressive = std::count_if(items.weaponsInfo.begin(), items.weaponsInfo.end(),
                                     [](const SOWeapon& weapon) { return weapon.progressiveStats.enabled; });
    EXPECT_GE(progressive, 5) << "one progressive weapon per element";
    EXPECT_GE(items.clothesInfo.size(), 4u);
    EXPECT_GE(items.backsInfo.size(), 3u);
    EXPECT_GE(items.accsInfo.size(), 3u);
    EXPECT_GE(items.hairsInfo.size(), 3u);
    EXPECT_GE(items.consumablesInfo.size(), 5u);
    // Covers the five elements; taijutsu and genjutsu are not held to this spread of levels.
    for (const auto* list : {&data.jutsu.fireJutsus, &data.jutsu.waterJutsus, &data.jutsu.lightningJutsus,
                             &data.jutsu.earthjutsus, &data.jutsu.windjutsus}) {
        // Stops on a short list, since the message below reads front(), which an empty list does
        // not have.
        ASSERT_GE(list->size(), 4u);
        // A set drops repeats: four jutsu of levels 1, 10, 10 and 20 give 3 levels and fail.
        std::set<int> levels;
        for (const SOJutsu& jutsu : *list) levels.insert(jutsu.levelRequirement);
        EXPECT_GE(levels.size(), 4u) << list->front().id << ": jutsu across ranks of level";
    }
    EXPECT_GE(data.content.pets.size(), 6u);
    EXPECT_GE(data.materials.materials.size(), 10u);
    EXPECT_GE(data.content.dialogues.size(), 3u);
    EXPECT_GE(data.content.gachaPools.size(), 1u);
    EXPECT_GE(data.content.challenges.size(), 3u);
    EXPECT_GE(data.content.offlineBosses.size(), 2u);
    EXPECT_EQ(data.jutsu.empty.id, "EMPTY");
    EXPECT_FALSE(data.jutsu.susanoos.empty());
}

TEST_F(SampleCatalogue, TalentsOfBothKindsWithPassiveAndActiveSkills) {
    int extreme = 0;
    int secret = 0;
    // Declared outside the loop over talents, so a name used again in a different talent is caught
    // as well.
    std::set<std::string> skillNames;
    for (const Talent& talent : data.talents) {
        (talent.Type() == TalentType::Extreme ? extreme : secret) += 1;
        // Start afresh for each talent, because every talent must have a skill of both sorts; one
        // talent cannot make up for another.
        bool passive = false;
        bool active = false;
        for (const TalentSkill& skill : talent.talentSkills) {
            // The type is stored in the talent and again in its skills, and the two must agree.
            EXPECT_EQ(skill.talentType, talent.Type()) << skill.name;
            EXPECT_TRUE(skillNames.insert(skill.name).second) << skill.name << ": skill names are unique across talents";
            (skill.isPassive ? passive : active) = true;
            EXPECT_FALSE(skill.jutsuEffect.effects.empty()) << skill.name;
            EXPECT_FALSE(skill.desc.empty()) << skill.name;
            // Reads as "if active, then a visual": a passive skill passes without one.
            EXPECT_TRUE(skill.isPassive || skill.assetRef.IsSet()) << skill.name << ": an active skill has a visual";
            // A skill without prerequisites gives nothing to walk through and is passed over.
            if (auto prerequisites = skill.GetPrerequisites()) {
                for (const auto& [name, level] : *prerequisites) {
                    // Searches the skills of the same talent, so a name that exists in another
                    // talent still fails.
                    EXPECT_TRUE(std::any_of(talent.talentSkills.begin(), talent.talentSkills.end(),
                                            [&](const TalentSkill& s) { return s.name == name; }))
                        << skill.name << " needs " << name << " of its own talent";
                    EXPECT_GE(level, 1);
                    // A required level above the highest one could not be reached, and the skill
                    // would stay locked.
                    EXPECT_LE(level, kTalentSkillMaxLevel);
                }
            }
        }
        EXPECT_TRUE(passive && active) << talent.name;
        EXPECT_GT(talent.price, 0) << talent.name;
    }
    // Exact, unlike the bounds for items: a new sample talent has to be counted here.
    EXPECT_EQ(extreme, 1);
    EXPECT_EQ(secret, 3);
}

TEST_F(SampleCatalogue, EverythingANewCharacterAndTheRewardsNameExists) {
    PlayerData fresh = PlayerData::NewCharacter();
    EXPECT_TRUE(HasItem(data.items.weaponsInfo, fresh.weaponId));
    EXPECT_TRUE(HasItem(data.items.clothesInfo, fresh.clothingId));
    EXPECT_TRUE(HasItem(data.items.hairsInfo, fresh.hairId));
    // Equipped items are looked up among the consumables, so the id of a weapon would fail unless
    // a consumable shares it.
    for (int id : fresh.GetEquippedItems()) EXPECT_TRUE(HasItem(data.items.consumablesInfo, id)) << id;
    for (const std::string& id : fresh.allJutsus) EXPECT_TRUE(HasJutsu(id)) << id;
    for (const char* element : {"fire", "water", "lightning", "earth", "wind"}) {
        // Builds ids such as "fire-0" for the five elements. The list of scrolls below is longer,
        // as it also has taijutsu and genjutsu.
        EXPECT_TRUE(HasJutsu(std::string(element) + "-0")) << "the starting jutsu of character creation";
    }
    for (const char* scroll : {"scroll_fire", "scroll_water", "scroll_earth", "scroll_lightning", "scroll_wind",
                               "scroll_taijutsu", "scroll_genjutsu"}) {
        EXPECT_TRUE(HasMaterial(scroll)) << "the scroll mail grants " << scroll;
    }
    // Several consumables of one type count once, so the size reaches the full count when no type
    // is left without an item.
    std::set<ConsumableType> types;
    for (const SOConsumable& consumable : data.items.consumablesInfo) types.insert(consumable.itemType);
    EXPECT_EQ(types.size(), static_cast<std::size_t>(kConsumableTypeCount)) << "every consumable type is authored";
}

TEST_F(SampleCatalogue, EveryReferenceBetweenEntriesNamesAnExistingEntry) {
    for (const GachaPool& pool : data.content.gachaPools) {
        // With a total weight of 0 a draw would have nothing to choose from.
        EXPECT_GT(pool.TotalWeight(), 0.0f) << pool.id;
        for (const SOGachaReward& reward : pool.entries) {
            // A reward without a permanent part names no catalogue entry, so there is nothing to
            // look up.
            if (!reward.permanent) continue;
            EXPECT_TRUE(Resolves(*reward.permanent)) << pool.id << ": " << reward.permanent->RewardCode();
            // A femaleClothingId of 0 means that none was given; any other value must be a
            // clothing of its own.
            if (reward.permanent->kind == CatalogueKind::Clothing && reward.femaleClothingId != 0) {
                EXPECT_TRUE(HasItem(data.items.clothesInfo, reward.femaleClothingId)) << pool.id;
            }
        }
    }
    auto checkMetadata = [&](const std::string& owner, const std::string& metadata) {
        // No metadata is a normal state and must be let through first, because a failed parse
        // counts as an error just below.
        if (metadata.empty()) return;
        std::optional<nlohmann::ordered_json> map = TextUtil::ParseJsonMap(metadata);
        // An ASSERT inside a lambda leaves the lambda and not the test: the failure is recorded
        // and the next entry is still checked.
        ASSERT_TRUE(map) << owner;
        if (auto it = map->find("materials"); it != map->end()) {
            // Maps a material id to a whole number; a count such as 2.5 or "2" fails.
            for (auto& [id, count] : it->items()) {
                EXPECT_TRUE(HasMaterial(id)) << owner << " needs " << id;
                EXPECT_TRUE(count.is_number_integer()) << owner;
            }
        }
        for (const char* key : {"jutsu-prereq", "jutsu-postreq"}) {
            if (auto it = map->find(key); it != map->end()) {
                // Both keys hold one jutsu id as text. A value of another type throws in get,
                // which gtest reports as a failure and which ends this test.
                EXPECT_TRUE(HasJutsu(it->get<std::string>())) << owner;
            }
        }
        if (auto it = map->find("currency"); it != map->end()) {
            std::string currency = it->get<std::string>();
            // Crystal is the one currency that is not a material; other names must be found in the
            // material list.
            EXPECT_TRUE(currency == "crystal" || HasMaterial(currency)) << owner << " pays in " << currency;
        }
    };
    for (const SOWeapon& weapon : data.items.weaponsInfo) checkMetadata(weapon.name, weapon.metadata);
    for (const SOClothing& clothing : data.items.clothesInfo) checkMetadata(clothing.name, clothing.metadata);
    for (const SOConsumable& consumable : data.items.consumablesInfo) checkMetadata(consumable.name, consumable.metadata);
    for (const auto* list : Schools()) {
        for (const SOJutsu& jutsu : *list) {
            checkMetadata(jutsu.id, jutsu.metadata);
            if (jutsu.susanooType != SusanooType::Trigger) continue;
            // For a jutsu that triggers a susanoo, the constantValue of an effect is the id of the
            // form to summon. All its effects are checked, so an added effect with an ordinary
            // value would fail here.
            for (const Effect& effect : jutsu.jutsuEffect.effects) {
                bool formExists = std::any_of(data.jutsu.susanoos.begin(), data.jutsu.susanoos.end(),
                                              [&](const SusanooData& form) { return form.id == effect.constantValue; });
                EXPECT_TRUE(formExists) << jutsu.id << " summons form " << effect.constantValue;
            }
        }
    }
    for (const SOPet& pet : data.content.pets) {
        // Pets and attacks are joined by the battle object and not by the pet's id, so two pets
        // with the same object can share one list.
        bool hasAttacks = std::any_of(data.content.petAttacks.begin(), data.content.petAttacks.end(),
                                      [&](const PetAttackList& list) { return list.assetRef == pet.assetRef; });
        EXPECT_TRUE(hasAttacks) << pet.Id() << ": its battle object has attacks";
    }
    for (const SODialogue& dialogue : data.content.dialogues) {
        // Collected per dialogue: a line spoken by a character of another dialogue fails. The
        // names must match exactly, including case.
        std::set<std::string> speakers;
        for (const DialogueCharacter& character : dialogue.characters) speakers.insert(character.name);
        for (const auto* lines : {&dialogue.preDialogues, &dialogue.postDialogues}) {
            for (const Dialogue& line : *lines) EXPECT_TRUE(speakers.count(line.charName)) << dialogue.id << ": " << line.charName;
        }
    }
    // Converted to int so that the comparison with the signed id stays signed. Valid ids end at
    // backs - 1: with 3 backgrounds, id 3 already fails.
    auto backs = static_cast<int>(data.resources.battleBacks.size());
    for (const SOChallenge& challenge : data.content.challenges) {
        EXPECT_LT(challenge.battleData.battleBackId, backs) << challenge.title;
        EXPECT_FALSE(challenge.battleData.stages.empty()) << challenge.title;
    }
    // Bosses are checked for their background alone; unlike a challenge, one without stages
    // passes.
    for (const SOHuntingHouseOfflineBoss& boss : data.content.offlineBosses) {
        EXPECT_LT(boss.battleData.battleBackId, backs) << boss.id;
    }
}

TEST_F(SampleCatalogue, EveryPictureReferenceResolvesToAFile) {
    // Keeps pointers into data, which outlives the test body. That is why add takes its argument
    // by reference and must not be given a temporary.
    std::vector<const AssetRef*> pictures;
    auto add = [&](const AssetRef& ref) { pictures.push_back(&ref); };
    // Takes any list whose elements have an icon, so items, jutsu, materials, pets and pet attacks
    // share it.
    auto addItems = [&](const auto& list) {
        for (const auto& item : list) add(item.icon);
    };
    addItems(data.items.weaponsInfo);
    addItems(data.items.clothesInfo);
    addItems(data.items.backsInfo);
    addItems(data.items.accsInfo);
    addItems(data.items.consumablesInfo);
    addItems(data.items.hairsInfo);
    // A hair has two pictures: the icon added above and the hair as it is worn.
    for (const SOHair& hair : data.items.hairsInfo) add(hair.hair);
    for (const auto* list : Schools()) addItems(*list);
    // A form has no icon of its own; it is the one of the jutsu inside it.
    for (const SusanooData& form : data.jutsu.susanoos) add(form.jutsu.icon);
    addItems(data.materials.materials);
    addItems(data.content.pets);
    for (const PetAttackList& list : data.content.petAttacks) addItems(list.attacks);
    for (const SODialogue& dialogue : data.content.dialogues) {
        for (const DialogueCharacter& character : dialogue.characters) add(character.sprite);
    }
    for (const SOChallenge& challenge : data.content.challenges) add(challenge.enemySprite);
    for (const SOHuntingHouseOfflineBoss& boss : data.content.offlineBosses) {
        add(boss.icon);
        add(boss.fullBody);
    }
    const ResourceLists& resources = data.resources;
    for (const RankList& rank : resources.ranks) add(rank.badge);
    for (const ElementIcon& element : resources.elements) add(element.icon);
    for (const EffectIconInfo& effect : resources.effectIcons) add(effect.icon);
    for (const AssetRef& sprite : resources.miscSprites) add(sprite);
    for (const AssetRef& icon : resources.guildIcons) add(icon);
    // Guards the sweep itself: without a lower bound, a sample with hardly any pictures would pass
    // the loop below.
    ASSERT_GT(pictures.size(), 150u);
    for (const AssetRef* picture : pictures) {
        // An unset reference ends the test at once, whereas references that do not resolve are
        // listed one after another.
        ASSERT_TRUE(picture->IsSet());
        EXPECT_TRUE(picture->Resolve()) << picture->reference;
    }
}

// Beyond the fields the loaders know: any text of any content file that names a picture.
TEST_F(SampleCatalogue, EveryPictureNamedInAContentFileExists) {
    std::vector<std::string> named;
    // A std::function and not a plain auto lambda, because the body calls itself by name to go
    // down into nested values.
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& value) {
        if (value.is_string()) {
            const std::string& text = value.get_ref<const std::string&>();
            // Searching backwards from position 0 matches at the start of the text or not at all,
            // so "old/pictures/a.png" is not collected.
            if (text.rfind("pictures/", 0) == 0) named.push_back(text);
        } else if (value.is_structured()) {
            // Going through an object this way gives its values and not its keys, so a path used
            // as a key is not collected.
            for (const auto& item : value) collect(item);
        }
    };
    // Walks the folder on disk instead of the index, so a JSON file that no catalogue lists is
    // checked too.
    for (const auto& file : std::filesystem::recursive_directory_iterator(content::Delivery::ContentDir())) {
        if (file.path().extension() != ".json") continue;
        std::ifstream in(file.path());
        // The last argument turns exceptions off: bad JSON gives a discarded value, and the next
        // line can then name the file.
        nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << file.path();
        collect(document);
    }
    ASSERT_GT(named.size(), 200u);
    for (const std::string& picture : named) {
        // A clothing set's sprite library is a folder of the battle figure's layers.
        if (std::filesystem::is_directory(content::Delivery::ContentDir() / picture)) continue;
        // A fighter's figure names its frames' common stem; each frame is a picture of its own.
        if (std::filesystem::path(picture).has_extension()) {
            EXPECT_TRUE(content::Delivery::Resolve(picture)) << picture;
            continue;
        }
        // A stem X stands for five files, from X_idle.png to X_fall.png, and a missing one is
        // reported by its frame.
        for (const char* frame : {"idle", "attack", "cast", "hit", "fall"})
            EXPECT_TRUE(content::Delivery::Resolve(picture + "_" + frame + ".png")) << picture << " " << frame;
    }
}

// The battle field's pictures: the player's body, head and clothing layers of every clothing
// set for every clothing id it holds, and every enemy of the rank lists, in every frame.
TEST_F(SampleCatalogue, TheBattlePicturesCoverEveryClothingRankAndFrame) {
    const char* const frames[] = {"idle", "attack", "cast", "hit", "fall"};
    std::vector<std::string> figures;
    ASSERT_FALSE(data.resources.clothingSets.empty());
    for (const SOClothing& clothing : data.items.clothesInfo) {
        std::optional<std::string> library;
        for (const ClothingSet& set : data.resources.clothingSets) {
            // Both ends of the range belong to the set, so one from 1 to 10 holds 1 and 10. Where
            // sets overlap the first wins, because library is not overwritten.
            if (!library && set.minId <= clothing.id && clothing.id <= set.maxId) library = set.spriteLibraryAsset.reference;
        }
        ASSERT_TRUE(library) << clothing.name << " is in no clothing set";
        // Four layers for each clothing: for id 2 these are body/2, clothing/2 and the two heads,
        // all inside the set's library. The explicit std::string is needed because the elements of
        // a braced list in a range for must have one type.
        for (const std::string& part : {"body/" + std::to_string(clothing.id), "clothing/" + std::to_string(clothing.id),
                                       std::string("head/head_m"), std::string("head/head_f")})
            figures.push_back(*library + "/" + part);
    }
    ASSERT_EQ(data.resources.enemyLists.size(), 5u);
    const std::string text = [] {
        std::ifstream in(content::Delivery::ContentDir() / "battle/fighters.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    const nlohmann::json fighters = nlohmann::json::parse(text, nullptr, false)["fighters"];
    for (const EnemyList& list : data.resources.enemyLists) {
        ASSERT_FALSE(list.enemies.empty());
        for (const AssetRef& enemy : list.enemies) {
            bool found = false;
            for (const auto& f : fighters) {
                // A missing field reads as an empty text, so a fighter without a template does not
                // match an enemy that has a reference.
                if (f.value("template", "") != enemy.reference) continue;
                // The search goes on after a match, so if several fighters share a template, the
                // figures of all of them are checked.
                found = true;
                // A fighter without a figure is not passed over: the empty stem goes into the
                // list, and the check below fails on "_idle.png".
                figures.push_back(f.value("figure", ""));
            }
            EXPECT_TRUE(found) << enemy.reference;
        }
    }
    // One clothing asks for 20 files, 4 layers in 5 frames. The heads come up again for each
    // clothing of the same set, which costs time but changes no result.
    for (const std::string& figure : figures) {
        for (const char* frame : frames) EXPECT_TRUE(content::Delivery::Resolve(figure + "_" + frame + ".png")) << figure << " " << frame;
    }
    for (const char* back : {"forest", "river", "village_gate"}) {
        EXPECT_TRUE(content::Delivery::Resolve(std::string("pictures/battle/backgrounds/") + back + ".png")) << back;
    }
}

TEST_F(SampleCatalogue, ResourceTablesAreCompleteWhereScreensIndexThem) {
    const ResourceLists& resources = data.resources;
    // Has to hold before the loop, which compares each rank with its position in the list.
    ASSERT_EQ(resources.ranks.size(), 5u);
    for (std::size_t i = 0; i < resources.ranks.size(); ++i) {
        // Reading the list by the number of a rank works only in this order; two swapped entries
        // would show each other's badge although the size is right.
        EXPECT_EQ(static_cast<std::size_t>(resources.ranks[i].rank), i) << "one badge per rank, in rank order";
    }
    EXPECT_GE(resources.miscSprites.size(), 18u) << "positions up to 17 are read by fixed number";
    EXPECT_EQ(resources.elements.size(), 5u);
    EXPECT_EQ(resources.divisions.size(), 5u);
    EXPECT_FALSE(resources.battleBacks.empty());
    EXPECT_TRUE(resources.mainPlayer.IsSet());
}

TEST_F(SampleCatalogue, TheMainSceneObjectLoadsItsManagersAsynchronously) {
    // The callback sets this through a reference, so it has to outlive the load; the wait below
    // keeps the test here until then.
    bool loaded = false;
    engine::GameObject* object = CatalogueLoader::CreateManagers(nullptr, [&] { loaded = true; });
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(loaded) << "never inside the call";
    ASSERT_TRUE(world.Until([&] { return loaded; }, 20));
    // Checked before the managers are used, since a null Instance would bring down the whole run
    // and not just this test.
    ASSERT_NE(ItemManager::Instance, nullptr);
    // The fixture loaded its data synchronously, so this compares the two ways of loading as well.
    EXPECT_EQ(ItemManager::Instance->weaponsInfo.size(), data.items.weaponsInfo.size());
    EXPECT_EQ(JutsuManager::Instance->GetJutsuById("fire-0")->name, data.jutsu.fireJutsus.front().name);
    EXPECT_TRUE(MaterialManager::Instance->GetMaterial("white_fur"));
    EXPECT_TRUE(ContentCatalogue::Instance->GetGachaPool("wishing_tree"));
    EXPECT_EQ(ResourceManager::Instance->ranks.size(), 5u);
    ASSERT_NE(TalentManager::Instance, nullptr);
    EXPECT_EQ(TalentManager::Instance->talents.size(), data.talents.size());
    EXPECT_TRUE(TalentManager::Instance->GetTalentSkillInfo("Eight Extremities Fist"));
    // Needs a wait of its own: the catalogue callback does not promise that the curves are there,
    // and the prices are asked for only after them.
    ASSERT_TRUE(world.Until([&] { return TalentManager::Instance->xpCurves != nullptr; }));
    for (int level = 1; level <= kTalentSkillMaxLevel; ++level) {
        // A level without a price becomes 0 and fails, just as a price of 0 does. The loop
        // includes the highest level.
        EXPECT_GT(TalentManager::Instance->GetTpCost(level).value_or(0), 0) << "level " << level << " has its TP price";
    }
    EXPECT_TRUE(engine::DebugLog::Contains("Catalogues loaded"));
    EXPECT_FALSE(GameUtility::IsFemale()) << "the game utility asks the registered catalogue (no character: false)";
}

TEST_F(SampleCatalogue, SampleTooltipsReadAsAuthored) {
    // A named object, so that it lasts to the end of the test; a temporary would be gone before
    // the tooltips below are built.
    catalog_test::ActiveLevel level(1);
    auto* object = engine::GameObject::Create("Catalogues");
    auto* items = object->AddComponent<ItemManager>();
    auto* jutsu = object->AddComponent<JutsuManager>();
    // The managers have to be there first, because this hands them the lists. The cases below use
    // the lookups without a null check, so the sample must hold the ids they name.
    CatalogueLoader::Install(data);
    struct Case {
        std::string text;
        std::string expected;
    };
    // The tooltips are built while this array is filled, so it must come after the install. Whole
    // texts are compared, with colours, line breaks and the comma after an effect; changing an
    // authored number or description in the sample means changing the text here too.
    const Case cases[] = {
        {items->GetWeapon(3)->GetTooltipText(),
         "<color=#F8FF92>Weapon Lv. 15</color>\nForged in the kilns below Mount Orrun; heavy, honest and hot.\n"
         "<color=#EF7C1D>Damage: 30~42</color>\n"
         " <color=yellow>Burn +150 <color=#AFFFE0>(40% chance)</color></color> (<color=#FF6482>ACTIVE</color>),"},
        {items->GetWeapon(5)->GetTooltipText(),
         "<color=#F8FF92>Weapon Lv. 1</color>\nGrows with its bearer. Strengthen 10%, Burn 5%, Concentration 2%.\n"
         "<color=#EF7C1D>Damage: 30~50</color>\n"
         " <color=yellow>Strengthen +(x)%</color> (<color=#93E07E>PASSIVE</color>),"
         " <color=yellow>Burn +(x)% <color=#AFFFE0>(30% chance)</color></color> (<color=#FF6482>ACTIVE</color>),"
         " <color=yellow>Concentration +(x)%</color> (<color=#93E07E>PASSIVE</color>),"},
        {items->GetClothing(2)->GetTooltipText(),
         "<color=#F8FF92> Lv. 10</color>\nPadded with layers of river reed; shrugs off splashes and stones alike.\n"
         " <color=yellow>Protection +3%</color> (<color=#93E07E>PASSIVE</color>),"
         " <color=yellow>Water Resist +5%</color>, <color=yellow>Earth Resist +10%</color>,"},
        {items->GetConsumable(0)->GetTooltipText(),
         "<color=#F8FF92>Consumable Lv. 1</color>\nA pot of herbal salve that closes shallow cuts.\n"},
        {jutsu->GetJutsuById("fire-1")->GetTooltipText(),
         "<color=#F8FF92>Lv. 10</color>\nRelease a swarm of floating lantern flames that drift into the enemy line.\n\n"
         "<color=#EF7C1D>Damage: 34~48</color>\nCooldown: 2\nCP: 35"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
