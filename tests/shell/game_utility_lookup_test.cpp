// The game utility's lookups, questions about the active character, draws and the new character.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "data/division_type.h"
#include "data/item_catalogue.h"
#include "data/jutsu_catalogue.h"
#include "data/ninja_rank.h"
#include "data/player_data.h"
#include "data/raw_data.h"
#include "data/raw_data_codec.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/text_util.h"
#include "engine/device.h"
#include "shell/game_utility.h"
#include "test_world.h"

namespace {

// Checks the game utility's answers about names, levels, items, skills, pets and stored documents.
// Most questions about a character go through the global instances of the save manager and the two
// catalogues, so the fixture points these at its own members and clears them afterwards. Tests
// that need no character are plain ones and rely on that clean-up, one of them by asserting that
// no save manager is set. The later tests cover random draws, the store page and picture lookup.
class FakeItems : public ItemCatalogue {
public:
    std::map<int, bool> femaleByClothing;
    // An id that is not in the map gives no value, which callers can tell from a known piece that
    // is not female.
    std::optional<bool> IsClothingFemale(int clothingId) const override {
        auto it = femaleByClothing.find(clothingId);
        if (it == femaleByClothing.end()) return std::nullopt;
        return it->second;
    }
};

class FakeJutsu : public JutsuCatalogue {
public:
    // The transparent comparison lets find take the string_view directly, without building a
    // string first.
    std::map<std::string, std::string, std::less<>> metadata;
    // A missing id gives no value, while an id stored with empty metadata gives an empty string;
    // the upgrade chain test uses both.
    std::optional<std::string> GetJutsuMetadata(std::string_view jutsuId) const override {
        auto it = metadata.find(jutsuId);
        if (it == metadata.end()) return std::nullopt;
        return it->second;
    }
};

// A played character (a new one) and stand-in catalogues, registered for one test.
class GameUtilityCharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data must be filled before data() is called, as that dereferences it unchecked.
        manager.data = PlayerData::NewCharacter();
        SaveManager::Instance = &manager;
        ItemCatalogue::Instance = &items;
        JutsuCatalogue::Instance = &jutsu;
    }
    void TearDown() override {
        // The instances point at members of this fixture, so they are cleared before those members
        // are destroyed and would leave the pointers dangling.
        SaveManager::Instance = nullptr;
        ItemCatalogue::Instance = nullptr;
        JutsuCatalogue::Instance = nullptr;
    }
    PlayerData& data() { return *manager.data; }

    SaveManager manager;
    FakeItems items;
    FakeJutsu jutsu;
};

TEST(GameUtilityLookupTest, RanksAndDivisionsByExactName) {
    const std::pair<const char*, NinjaRank> ranks[] = {
        {"Genin", NinjaRank::Genin},
        {"Chunin", NinjaRank::Chunin},
        {"Jounin", NinjaRank::Jounin},
        {"SpecialJounin", NinjaRank::SpecialJounin},
        {"NinjaTutor", NinjaRank::NinjaTutor},
    };
    for (const auto& [name, rank] : ranks) {
        EXPECT_EQ(ParseNinjaRank(name), rank) << name;
        EXPECT_EQ(ToString(rank), name);
    }
    // Ranks count from Genin as 0, so SpecialJounin is 3.
    EXPECT_EQ(GameUtility::RankToInt(NinjaRank::SpecialJounin), 3);
    // Names match by exact case, and a name that does not match gives no value instead of a
    // default rank.
    EXPECT_EQ(ParseNinjaRank("genin"), std::nullopt);
    EXPECT_EQ(ParseNinjaRank(""), std::nullopt);

    EXPECT_EQ(ParseDivisionType("Medical"), DivisionType::Medical);
    EXPECT_EQ(ParseDivisionType("Intelligence"), DivisionType::Intelligence);
    EXPECT_EQ(ParseDivisionType("medical"), std::nullopt);
    EXPECT_EQ(ToString(DivisionType::Sensation), "Sensation");

    EXPECT_EQ(GameUtility::IntToGuildPosition(3), GuildPosition::CoLeader);
    EXPECT_EQ(ToString(GameUtility::IntToGuildPosition(4)), "Leader");
    // An unknown number still converts, but the position it gives has no name.
    EXPECT_EQ(ToString(GameUtility::IntToGuildPosition(9)), "");
}

TEST(GameUtilityLookupTest, XpForLevel) {
    // The values follow 100 times the level to the power 1.5, cut to a whole number: level 2 gives
    // 282.8 and so 282, level 4 gives 100 * 8 = 800, level 10 gives 3162. Zero and negative levels
    // give 0.
    const std::pair<int, int> cases[] = {{0, 0}, {-3, 0}, {1, 100}, {2, 282}, {4, 800}, {10, 3162},
                                         {100, 100000}};
    for (const auto& [level, xp] : cases) EXPECT_EQ(GameUtility::XpForLevel(level), xp) << level;
}

TEST(GameUtilityLookupTest, EventCurrencySprites) {
    // The id of an event and the id of its currency lead to the same index, while an ordinary
    // currency such as gold has none.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"hlwn_2023_candy", 6},  {"hlwn_2023", 6},         {"xmas_2023_candy", 13},
        {"xmas_2023", 13},       {"susanoo_fragment", 14}, {"susanoo_training", 14},
        {"vltn_2024_rose", 15},  {"vltn_2024", 15},        {"easter_egg_2024", 16},
        {"easter_2024", 16},     {"event_coin", 17},       {"gold", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [id, index] : cases) {
        EXPECT_EQ(GameUtility::GetEventCurrencySpriteIndex(id), index) << id;
    }
}

TEST(GameUtilityLookupTest, SignalJutsu) {
    for (const char* id : {"genjutsu-2000", "genjutsu-2002", "genjutsu-2004"}) {
        EXPECT_TRUE(GameUtility::IsSignalJutsu(id)) << id;
    }
    // Each id fails for another reason: just past the range, a cut-off number that a loose text
    // comparison might accept, another element, and no text at all.
    for (const char* id : {"genjutsu-2005", "genjutsu-200", "fire-2000", ""}) {
        EXPECT_FALSE(GameUtility::IsSignalJutsu(id)) << id;
    }
}

TEST(GameUtilityLookupTest, JsonMaps) {
    auto map = TextUtil::ParseJsonMap(R"({"b":1,"a":{"x":true}})");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->begin().key(), "b");  // text order kept
    EXPECT_EQ((*map)["b"], 1);
    // Valid JSON that is not an object is refused just like broken or empty text.
    EXPECT_FALSE(TextUtil::ParseJsonMap("[1]"));
    EXPECT_FALSE(TextUtil::ParseJsonMap("{"));
    EXPECT_FALSE(TextUtil::ParseJsonMap(""));

    auto maps = GameUtility::ParseJsonMapOfMaps(R"({"scroll":{"s1":2},"part":{}})");
    ASSERT_TRUE(maps);
    EXPECT_EQ((*maps)["scroll"]["s1"], 2);
    // One value that is not a map makes the whole result empty; the good "scroll" entry is not
    // returned on its own.
    EXPECT_FALSE(GameUtility::ParseJsonMapOfMaps(R"({"scroll":{"s1":2},"part":3})"));
}

TEST_F(GameUtilityCharacterTest, NewCharacter) {
    const PlayerData& d = data();
    // Five characters of "user_" plus twelve random ones make 17. This is a fatal assertion
    // because the substr calls below rely on the length.
    ASSERT_EQ(d.id.size(), 17u);
    EXPECT_EQ(d.id.substr(0, 5), "user_");
    for (char c : d.id.substr(5)) {
        EXPECT_NE(TextUtil::IdentifierAlphabet.find(c), std::string_view::npos) << d.id;
    }
    EXPECT_EQ(d.name, d.id);
    EXPECT_EQ(d.level, 1);
    EXPECT_EQ(d.xp, 0);
    EXPECT_EQ(d.element, "Fire");
    EXPECT_EQ(d.rank, "Genin");
    EXPECT_EQ(d.division, "");
    EXPECT_EQ(d.weaponId, 0);
    EXPECT_EQ(d.clothingId, 0);
    EXPECT_EQ(d.hairId, 0);
    // Back item and accessory use -1 for none, since 0 is a usable id, as the weapon and the
    // equipped items show.
    EXPECT_EQ(d.backId, -1);
    EXPECT_EQ(d.accId, -1);
    EXPECT_EQ(d.hairColor, "#282828FF");
    for (int points : {d.statPts, d.ptsHp, d.ptsCp, d.ptsStr, d.ptsFlex, d.ptsCon, d.ptsPur,
                       d.ptsRes, d.ptsAgi}) {
        EXPECT_EQ(points, 0);
    }
    EXPECT_EQ(d.GetEquippedItems(), (std::vector<int>{0, 1}));
    // Ten slots: the starting skill, seven empty ones and two locked ones at indices 8 and 9.
    EXPECT_EQ(d.equippedJutsus,
              (std::vector<std::string>{"fire-0", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY",
                                        "EMPTY", "EMPTY", "LOCKED", "LOCKED"}));
    EXPECT_EQ(d.GetAllWeapons(), std::vector<int>{0});
    EXPECT_EQ(d.GetAllItems(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(d.GetAllClothing().empty());
    EXPECT_TRUE(d.GetAllHairs().empty());
    EXPECT_EQ(d.GetAllBackItems(), std::vector<int>());
    EXPECT_EQ(d.GetAllAccs(), std::vector<int>());
    EXPECT_EQ(d.allJutsus, std::vector<std::string>{"fire-0"});
    EXPECT_EQ(d.itemsStorageCapacity, 15);
    EXPECT_EQ(d.jsonPets, "");
    EXPECT_EQ(d.chuninExamStage + d.joninExamStage + d.specialJoninExamStage, 0);
    EXPECT_NE(PlayerData::NewCharacter().id, d.id);

    // Its save record is a complete character.
    CodecResult<RawData> read = RawDataCodec::ReadCharacter(RawDataCodec::Write(RawData(d)));
    ASSERT_TRUE(read) << read.message;
    // Compares the character as a whole, so a field that the record loses or alters on the way out
    // and back makes this fail.
    EXPECT_EQ(PlayerData(read.value), d);
}

TEST_F(GameUtilityCharacterTest, StorageIsFullAtItsCapacity) {
    // With a capacity of 3 there is room until item 5 is stored. Item 6 goes beyond the limit and
    // the answer stays true, so the check has to be "at or above" and not "equal to".
    data().itemsStorageCapacity = 3;
    data().SetAllItems({1, 1});
    EXPECT_FALSE(GameUtility::IsStorageFull());
    data().SetStoredItem(5, true);
    EXPECT_TRUE(GameUtility::IsStorageFull());
    data().SetStoredItem(6, true);
    EXPECT_TRUE(GameUtility::IsStorageFull());
}

TEST_F(GameUtilityCharacterTest, FemaleByTheWornClothing) {
    items.femaleByClothing = {{0, false}, {8, true}};
    // A new character wears clothing 0, which the catalogue lists as not female.
    EXPECT_FALSE(GameUtility::IsFemale());
    data().clothingId = 8;
    EXPECT_TRUE(GameUtility::IsFemale());
    data().clothingId = 99;  // not in the catalogue
    EXPECT_FALSE(GameUtility::IsFemale());
    // The same clothing 8 that gave true above now gives false: without a catalogue the question
    // cannot be looked up.
    ItemCatalogue::Instance = nullptr;
    data().clothingId = 8;
    EXPECT_FALSE(GameUtility::IsFemale());
}

TEST_F(GameUtilityCharacterTest, JutsuSlotsAndOwnership) {
    EXPECT_FALSE(GameUtility::IsJutsuSlotLocked(0));
    EXPECT_FALSE(GameUtility::IsJutsuSlotLocked(7));
    EXPECT_TRUE(GameUtility::IsJutsuSlotLocked(8));
    EXPECT_TRUE(GameUtility::IsJutsuSlotLocked(9));
    // Indices outside the ten slots, on either side, count as locked.
    EXPECT_TRUE(GameUtility::IsJutsuSlotLocked(10));
    EXPECT_TRUE(GameUtility::IsJutsuSlotLocked(-1));
    EXPECT_TRUE(GameUtility::OwnsJutsu("fire-0"));
    EXPECT_FALSE(GameUtility::OwnsJutsu("fire-1"));
    EXPECT_FALSE(GameUtility::OwnsJutsu("Fire-0"));
}

TEST_F(GameUtilityCharacterTest, LaterJutsuAlongTheUpgradeChain) {
    // fire-1 leads over fire-2 to fire-3, whose empty metadata ends the chain. wind-1 and wind-2
    // point at each other, so a walk that does not notice the repeat would not end.
    jutsu.metadata = {
        {"fire-1", R"({"jutsu-postreq":"fire-2","currency":"crystal"})"},
        {"fire-2", R"({"jutsu-postreq":"fire-3"})"},
        {"fire-3", ""},
        {"wind-1", R"({"jutsu-postreq":"wind-2"})"},
        {"wind-2", R"({"jutsu-postreq":"wind-1"})"},
        {"earth-1", "not json"},
    };
    const std::string start = R"({"jutsu-postreq":"fire-1"})";
    // The character owns only fire-0, which is not on the chain that starts at fire-1.
    EXPECT_FALSE(GameUtility::OwnsLaterJutsu(start));
    // Owning just the far end is enough: the walk passes fire-1 and fire-2, both not owned, and
    // succeeds at fire-3.
    data().allJutsus.push_back("fire-3");
    EXPECT_TRUE(GameUtility::OwnsLaterJutsu(start));
    // The first link itself counts as a later skill, so no second step is needed here.
    EXPECT_TRUE(GameUtility::OwnsLaterJutsu(R"({"jutsu-postreq":"fire-3"})"));

    // A chain that loops, one that breaks off and metadata without a link all end in false.
    EXPECT_FALSE(GameUtility::OwnsLaterJutsu(R"({"jutsu-postreq":"wind-1"})"));
    EXPECT_FALSE(GameUtility::OwnsLaterJutsu(R"({"jutsu-postreq":"earth-1"})"));
    EXPECT_FALSE(GameUtility::OwnsLaterJutsu(R"({"jutsu-postreq":"missing-1"})"));
    EXPECT_FALSE(GameUtility::OwnsLaterJutsu(R"({"currency":"crystal"})"));
    EXPECT_FALSE(GameUtility::OwnsLaterJutsu(""));
    EXPECT_FALSE(GameUtility::OwnsLaterJutsu("{broken"));
}

TEST_F(GameUtilityCharacterTest, PetsByIdNotByText) {
    EXPECT_FALSE(GameUtility::OwnsPet("pet_1"));
    // "pet_1" is part of the text "pet_10", and "0" occurs among the values; a search in the raw
    // text would find both, a lookup by key finds neither.
    data().jsonPets = R"({"pet_10":[0,0],"fox":[2,300]})";
    EXPECT_TRUE(GameUtility::OwnsPet("pet_10"));
    EXPECT_TRUE(GameUtility::OwnsPet("fox"));
    EXPECT_FALSE(GameUtility::OwnsPet("pet_1"));
    EXPECT_FALSE(GameUtility::OwnsPet("0"));
    data().jsonPets = "damaged";
    // The id equals the damaged text itself, so even a whole-text comparison must not count as
    // ownership.
    EXPECT_FALSE(GameUtility::OwnsPet("damaged"));
}

TEST_F(GameUtilityCharacterTest, TeamCount) {
    EXPECT_EQ(GameUtility::GetTeamCount(), 0);
    data().recruits = {"user_a", "user_b"};
    EXPECT_EQ(GameUtility::GetTeamCount(), 2);
}

TEST_F(GameUtilityCharacterTest, DivisionIsClearedBelowSpecialJounin) {
    // A rank name that is not known keeps the division: it is cleared only for ranks known to lie
    // below SpecialJounin.
    const std::pair<const char*, const char*> cases[] = {
        {"Genin", ""},          {"Chunin", ""},  {"Jounin", ""},
        {"SpecialJounin", "Medical"}, {"NinjaTutor", "Medical"}, {"unknown", "Medical"},
    };
    for (const auto& [rank, division] : cases) {
        data().rank = rank;
        data().division = "Medical";
        GameUtility::ClearDivisionBelowSpecialJounin();
        EXPECT_EQ(data().division, division) << rank;
    }
}

TEST(GameUtilityLookupTest, CompleteUserDocuments) {
    const docdb::Document complete{{"is_banned", false}, {"gear", docdb::Map{}},
                                   {"stats", docdb::Map{}}, {"element", "Fire"},
                                   {"rank", "Genin"},       {"jutsus", docdb::List{}}};
    EXPECT_TRUE(GameUtility::IsCompleteUserDocument(complete));
    docdb::Document banned = complete;
    banned["is_banned"] = true;
    EXPECT_FALSE(GameUtility::IsCompleteUserDocument(banned));
    docdb::Document noBanFlag = complete;
    // A missing ban flag makes the document incomplete; it is not read as "not banned".
    noBanFlag.erase("is_banned");
    EXPECT_FALSE(GameUtility::IsCompleteUserDocument(noBanFlag));
    for (const char* field : {"gear", "stats", "element", "rank", "jutsus"}) {
        docdb::Document lacking = complete;
        lacking.erase(field);
        EXPECT_FALSE(GameUtility::IsCompleteUserDocument(lacking)) << field;
    }
    EXPECT_FALSE(GameUtility::IsCompleteUserDocument({}));
}

TEST(GameUtilityLookupTest, WithoutACharacterQuestionsRefuse) {
    // Holds only if earlier tests in this process have cleared the instance, as the fixture's
    // TearDown does.
    ASSERT_EQ(SaveManager::Instance, nullptr);
    // Without a character the answers are the restrictive ones, so this and the slot question
    // below say true where the others say false or 0.
    EXPECT_TRUE(GameUtility::IsStorageFull());
    EXPECT_FALSE(GameUtility::IsFemale());
    EXPECT_TRUE(GameUtility::IsJutsuSlotLocked(0));
    EXPECT_FALSE(GameUtility::OwnsJutsu("fire-0"));
    EXPECT_FALSE(GameUtility::OwnsLaterJutsu(R"({"jutsu-postreq":"fire-1"})"));
    EXPECT_FALSE(GameUtility::OwnsPet("fox"));
    EXPECT_EQ(GameUtility::GetTeamCount(), 0);
    // Has no result to compare; it only has to return without touching a character.
    GameUtility::ClearDivisionBelowSpecialJounin();
}

TEST(GameUtilityLookupTest, Draws) {
    // A fixed seed makes the draws, and so the count of hits below, the same from run to run.
    GameUtility::Random().seed(1234);
    for (int i = 0; i < 500; ++i) {
        EXPECT_FALSE(GameUtility::RollPercent(0.0));
        EXPECT_FALSE(GameUtility::RollChance(-0.1));
        EXPECT_TRUE(GameUtility::RollChance(1.0));
        // With 101 possible draws, 0 to 100, a share of 1.0 would cover only 100 of them, so
        // certain success needs 1.01. RollChance has no such extra step and is certain at 1.0.
        EXPECT_TRUE(GameUtility::RollPercent(1.01));
    }
    int hits = 0;
    for (int i = 0; i < 10100; ++i) hits += GameUtility::RollPercent(0.3) ? 1 : 0;
    // 10100 * 30 / 101 is exactly 3000. The margin of 300 is more than six standard deviations,
    // which are about 46 here.
    EXPECT_NEAR(hits, 3000, 300);  // 30 of the 101 draws succeed

    std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    GameUtility::Shuffle(list);
    // Sorting a copy shows that no element was lost or doubled; the new order itself is not
    // checked.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<int> one{9}, none;
    GameUtility::Shuffle(one);
    GameUtility::Shuffle(none);
    EXPECT_EQ(one, std::vector<int>{9});
    EXPECT_TRUE(none.empty());
}

TEST(GameUtilityLookupTest, StorePage) {
    engine::Device::Reset();
    GameUtility::OpenStorePage();
    // Fatal on purpose, because back() on an empty list is undefined.
    ASSERT_FALSE(engine::Device::OpenedURLs().empty());
    EXPECT_EQ(engine::Device::OpenedURLs().back(),
              "market://details?id=com.zelmarquintovaryth.korvalemish");
}

TEST(GameUtilityLookupTest, EventCurrencySpriteComesFromTheMiscellaneousPictures) {
    // Game objects need a running world, which the plain tests here do not otherwise have.
    testing_support::TestWorld world;
    EXPECT_EQ(GameUtility::GetEventCurrencySprite("event_coin"), std::nullopt) << "no resource manager";
    auto* resources = engine::GameObject::Create("Catalogues")->AddComponent<ResourceManager>();
    // Eighteen entries give indices 0 to 17, so the event coin's index 17 is the very last one.
    for (int i = 0; i < 18; ++i) resources->miscSprites.push_back({"misc_" + std::to_string(i) + ".png"});
    EXPECT_EQ(GameUtility::GetEventCurrencySprite("event_coin"), AssetRef{"misc_17.png"});
    EXPECT_EQ(GameUtility::GetEventCurrencySprite("gold"), std::nullopt);
    // Index 17 is now past the end, and the lookup must check the length before it reads.
    resources->miscSprites.resize(10);
    EXPECT_EQ(GameUtility::GetEventCurrencySprite("event_coin"), std::nullopt) << "a short list";
}

TEST(GameUtilityLookupTest, RandomKeysUseTheIdentifierAlphabet) {
    // Zero is a valid length and gives an empty key.
    for (int n : {0, 1, 12, 64}) {
        const std::string key = TextUtil::RandomAlphanumeric(n);
        ASSERT_EQ(key.size(), static_cast<std::size_t>(n));
        for (char c : key) EXPECT_NE(TextUtil::IdentifierAlphabet.find(c), std::string_view::npos);
    }
    EXPECT_NE(TextUtil::RandomAlphanumeric(12), TextUtil::RandomAlphanumeric(12));
}

TEST(GameUtilityLookupTest, TheSharedSourceIsTheEngineOne) {
    // Compares addresses: both names must lead to one generator, so that seeding through either
    // affects the draws of both.
    EXPECT_EQ(&GameUtility::Random(), &engine::Random::Shared());
    GameUtility::Random().Seed(5);
    const std::string first = GameUtility::RandomDigits(8);
    // The same seed again must replay the same eight digits, which shows that RandomDigits draws
    // from this shared source.
    GameUtility::Random().Seed(5);
    EXPECT_EQ(GameUtility::RandomDigits(8), first);
}

}  // namespace
