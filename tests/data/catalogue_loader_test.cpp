// Catalogue files with bad entries: each bad entry is rejected with a logged error naming the
// file and the entry, and the rest loads.
#include <gtest/gtest.h>

#include <fstream>

#include "data/catalogue_loader.h"
#include "engine/debug_log.h"
#include "test_world.h"

namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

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

class BadEntries : public testing::Test {
protected:
    void SetUp() override {
        content::Delivery::SetContentDir(dir.path());
        Write(dir.path() / "manifest.json", R"({"groups": [{"label": "Catalogues", "folder": "catalogues"}]})");
        Write(dir.path() / "catalogues/mixed.json", kMixedFile);
        Write(dir.path() / "catalogues/broken.json", R"({"entries": [{"kind": "Weapon", "id": 1)");
        Write(dir.path() / "catalogues/no_list.json", R"({"items": []})");
        Write(dir.path() / "catalogues/catalogues.json",
              R"({"files": ["catalogues/mixed.json", "catalogues/broken.json", "catalogues/missing.json",
                            "catalogues/no_list.json"]})");
    }

    // Each expected line: the file, the entry and the problem, in the order they were met; every
    // line the load reports is in the debug log as an error.
    void ExpectTheRejections(CatalogueData data) {
        for (const std::string& line : data.errors) {
            EXPECT_TRUE(engine::DebugLog::Contains(line, engine::LogLevel::Error)) << line;
        }
        // The content delivery words a missing file its own way; the rest is the same.
        for (std::string& line : data.errors) {
            if (line.find("\"catalogues/missing.json\" cannot be loaded (content not found") == std::string::npos) continue;
            line = "Catalogue \"catalogues/missing.json\" cannot be found or read; the whole file is skipped";
        }
        const std::string mixed = "Catalogue \"catalogues/mixed.json\", ";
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
        EXPECT_EQ(data.errors, expected);
        ASSERT_EQ(data.warnings.size(), 1u);
        EXPECT_EQ(data.warnings[0], mixed + "entry 11 (id 1): an earlier Weapon entry has the same id; lookups find the earlier one");
    }

    void ExpectTheGoodEntries(const CatalogueData& data) {
        ASSERT_EQ(data.items.weaponsInfo.size(), 2u);
        EXPECT_EQ(data.items.weaponsInfo[0].name, "Good Blade");
        EXPECT_EQ(data.items.weaponsInfo[1].name, "Later Blade") << "kept, but never found before the first";
        ASSERT_EQ(data.jutsu.fireJutsus.size(), 1u);
        EXPECT_EQ(data.jutsu.fireJutsus[0].GetCurrency(), "crystal") << "metadata authored as an object";
        ASSERT_EQ(data.items.consumablesInfo.size(), 1u);
        EXPECT_EQ(data.items.consumablesInfo[0].itemType, ConsumableType::ResetStats) << "a type by its number";
        EXPECT_TRUE(data.resources.ranks.empty()) << "a list is taken whole or not at all";
        EXPECT_EQ(data.resources.callouts, std::vector<std::string>{"Go!"});
        EXPECT_EQ(data.materials.materials.size(), 1u);
        EXPECT_TRUE(data.content.challenges.empty());
        EXPECT_TRUE(data.content.offlineBosses.empty());
        EXPECT_EQ(data.entriesLoaded, 6);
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
    CatalogueLoader::LoadAsync([&](CatalogueData data) { loaded = std::move(data); });
    EXPECT_FALSE(loaded);
    ASSERT_TRUE(world.Until([&] { return loaded.has_value(); }, 20));
    ExpectTheRejections(*loaded);
    ExpectTheGoodEntries(*loaded);
}

TEST_F(BadEntries, AMissingOrUnreadableIndexLoadsNothingAndSaysSo) {
    struct Case {
        const char* index;
        const char* text;
        const char* error;
    };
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
    resources->SetBlackListEmails(std::vector<std::string>{"@from.backend"});
    CatalogueData data = CatalogueLoader::LoadSync();
    data.resources.blackListEmails = {"@authored"};
    data.resources.whiteListCharacterIds = {"authored_id"};
    CatalogueLoader::Install(std::move(data));
    EXPECT_EQ(items->GetWeapon(1)->name, "Good Blade");
    EXPECT_EQ(resources->callouts, std::vector<std::string>{"Go!"});
    EXPECT_EQ(resources->blackListEmails, std::vector<std::string>{"@from.backend"});
    EXPECT_EQ(resources->whiteListCharacterIds, std::vector<std::string>{"authored_id"}) << "no backend answer yet";
}

}  // namespace
