// The academy's lists, its learning checks in their order, and learning as one paid grant.
#include <gtest/gtest.h>

#include "data/catalogue_loader.h"
#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/material_stock_codec.h"
#include "data/player_materials.h"
#include "data/resource_manager.h"
#include "game_world.h"
#include "progression/academy_jutsu_slot.h"
#include "progression/academy_menu.h"

using namespace testing_support;

namespace {

class AcademyMenuTest : public GameWorld {
protected:
    AcademyMenuTest() : GameWorld(kServices | kWallet) {
        auto* catalogue = engine::GameObject::Create("Catalogues");
        catalogue->AddComponent<ItemManager>();
        catalogue->AddComponent<JutsuManager>();
        catalogue->AddComponent<MaterialManager>();
        catalogue->AddComponent<ResourceManager>();
        catalogue->AddComponent<ContentCatalogue>();
        catalogue->AddComponent<PlayerMaterials>();
        CatalogueLoader::Install(CatalogueLoader::LoadSync());
        PlayerData& player = Play();
        player.level = 30;
        player.allJutsus = {"fire-0", "water-2", "earth-0"};
        player.equippedJutsus = {"fire-0", "EMPTY", "earth-0", "water-2", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "LOCKED", "LOCKED"};
        player.jutsuPresets = {R"(["fire-0","EMPTY"])", R"(["earth-0","water-2","water-2"])"};
        player.jsonMaterials = R"({"scroll":{"scroll_fire":2,"scroll_water":10},"magatama":{"magatama_crimson":80}})";
        SeedUserDocument();
        SetBalance("gold", 1500);
        SetBalance("token", 100);
        EXPECT_TRUE(store->Merge(UserPath(), {{"guild_data", docdb::Map{{"crystal", 80}, {"war_points", 7}}}}).ok());
    }

    AcademyMenu* Open(const std::string& filter = AcademyMenu::kAcademyFlag) {
        auto* holder = engine::GameObject::Create("Holder");
        holder->AddComponent<ui::RectTransform>();
        menu = AcademyMenu::Create(holder, "Menu", filter, {0, 0, 1400, 720});
        Frames(2);
        return menu;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (Academy::JutsuSlot* cell : menu->Cells()) names.push_back(cell->jutsu().id);
        return names;
    }
    Academy::JutsuSlot* Cell(const std::string& id) {
        for (Academy::JutsuSlot* cell : menu->Cells()) {
            if (cell->jutsu().id == id) return cell;
        }
        return nullptr;
    }
    SOJutsu Jutsu(const std::string& id) { return *JutsuManager::Instance->GetJutsuById(id); }
    int Held(const std::string& category, const std::string& id) {
        return MaterialStock::Read(saves->data->jsonMaterials)->Count(category, id).value_or(0);
    }
    void Learn(const std::string& id) {
        menu->TryLearnJutsu(Jutsu(id));
        ASSERT_TRUE(NoticeIs(AcademyMenu::kConfirm)) << Popup();
        ASSERT_TRUE(Answer(true));
    }

    AcademyMenu* menu = nullptr;
};

TEST_F(AcademyMenuTest, TabsListTheMenusJutsuByLevelWithTheOwnedMark) {
    Open();
    EXPECT_EQ(menu->CurrentTab(), "fire");
    EXPECT_EQ(Names(), (std::vector<std::string>{"fire-0", "fire-1", "fire-2"}));
    EXPECT_TRUE(Cell("fire-0")->owned->activeSelf());
    EXPECT_FALSE(Cell("fire-1")->owned->activeSelf());
    EXPECT_EQ(Cell("fire-1")->paymentCost->text, "1500");
    EXPECT_EQ(Cell("fire-1")->damage->text, "34~48");
    EXPECT_EQ(menu->fireScrolls->text, "2");
    EXPECT_EQ(menu->waterScrolls->text, "10");
    EXPECT_EQ(menu->windScrolls->text, "0");
    menu->LoadContent("taijutsu");
    EXPECT_EQ(Names(), (std::vector<std::string>{"taijutsu-700", "taijutsu-701"}));
    menu->LoadContent("shadow");
    EXPECT_TRUE(Names().empty());
}

TEST_F(AcademyMenuTest, AFlagNoJutsuCarriesListsNothingOnAnyTab) {
    Open("is_nowhere");
    for (const std::string& element : AcademyMenu::Elements()) {
        menu->LoadContent(element);
        EXPECT_TRUE(Names().empty()) << element;
    }
}

TEST_F(AcademyMenuTest, ChecksRefuseInTheirOrderWithTheirMessage) {
    struct Case {
        const char* name;
        const char* jutsu;
        int level;
        std::vector<std::string> learned;
        std::string materials;
        std::string message;
    };
    const std::string plenty = R"({"scroll":{"scroll_fire":20,"scroll_water":20}})";
    const std::vector<Case> cases = {
        {"owned beats everything", "fire-0", 1, {"fire-0"}, "", "Your have already learnt this jutsu."},
        {"level before scrolls", "fire-2", 24, {"fire-0"}, "", "Your level doesn't meet the level requirement of this jutsu."},
        // One scroll short is refused before any price is looked at.
        {"one scroll short", "fire-1", 10, {"fire-0"}, R"({"scroll":{"scroll_fire":1}})",
         "Sorry. You don't have enough FIRE scrolls."},
        {"stronger version held", "water-2", 50, {"water-3"}, plenty,
         "You have already learned a stronger version of this jutsu."},
        {"prerequisite missing", "fire-3", 50, {"fire-0"}, plenty, "You need to learn Kiln Breath first."},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saves->data->level = c.level;
        saves->data->allJutsus = c.learned;
        saves->data->jsonMaterials = c.materials;
        menu->TryLearnJutsu(Jutsu(c.jutsu));
        EXPECT_TRUE(NoticeIs(c.message)) << Popup();
        DismissPopup();
        EXPECT_EQ(saves->data->allJutsus, c.learned);
    }
}

TEST_F(AcademyMenuTest, AnUpgradeTakesThePrerequisitesPlacesForExactlyItsPrice) {
    Open(AcademyMenu::kZovaFlag);
    saves->data->level = 45;
    menu->LoadContent("water");
    const auto saved = SavedGame();
    Learn("water-3");
    EXPECT_TRUE(NoticeIs("You have successfully learned Leviathan Tide!")) << Popup();
    EXPECT_EQ(saves->data->allJutsus, (std::vector<std::string>{"fire-0", "water-3", "earth-0"}));
    EXPECT_EQ(saves->data->equippedJutsus[3], "water-3");
    EXPECT_EQ(saves->data->jutsuPresets[1], R"(["earth-0","water-3","water-2"])");
    EXPECT_EQ(saves->data->jutsuPresets[0], R"(["fire-0","EMPTY"])");
    EXPECT_EQ(Held("scroll", "scroll_water"), 0);
    // The crystals and the learned list went in one write; the rest of the guild data stayed.
    EXPECT_EQ(IntAt(UserPath(), "guild_data.crystal"), 0);
    EXPECT_EQ(IntAt(UserPath(), "guild_data.war_points"), 7);
    EXPECT_EQ(UserDoc().at("all_jutsus"), docdb::Value(docdb::List{"fire-0", "water-3", "earth-0"}));
    EXPECT_EQ(Balance("gold"), 1500);
    EXPECT_NE(SavedGame(), saved);
    Settle();
    const docdb::Document logs = Fields("users_logs/" + std::string(kUserId));
    const docdb::List* entries = docdb::FieldOrNull(logs, "logs_event_crystal_shop").if_list();
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(docdb::FieldOrNull(*(*entries)[0].if_map(), "balance").ToInt64(), 0);
    // The rebuilt list marks the new jutsu owned.
    DismissPopup();
    Frames(2);
    ASSERT_NE(Cell("water-3"), nullptr);
    EXPECT_TRUE(Cell("water-3")->owned->activeSelf());
}

TEST_F(AcademyMenuTest, GoldAndMaterialPricesTakeThePriceAndTheScrolls) {
    Open();
    saves->data->level = 10;
    Learn("fire-1");
    EXPECT_TRUE(NoticeIs("You have successfully learned Lantern Swarm!")) << Popup();
    DismissPopup();
    EXPECT_EQ(Balance("gold"), 0);
    EXPECT_EQ(Held("scroll", "scroll_fire"), 0);
    EXPECT_EQ(saves->data->allJutsus.back(), "fire-1");
    Frames(2);
    EXPECT_EQ(menu->fireScrolls->text, "0");

    // A material named as the currency is paid from the stock, in the same write.
    saves->data->level = 45;
    saves->data->allJutsus = {"fire-2"};
    saves->data->jsonMaterials = R"({"scroll":{"scroll_fire":10},"magatama":{"magatama_crimson":80}})";
    Learn("fire-3");
    EXPECT_TRUE(NoticeIs("You have successfully learned Phoenix Ash Cyclone!")) << Popup();
    EXPECT_EQ(Held("magatama", "magatama_crimson"), 0);
    EXPECT_EQ(saves->data->allJutsus, (std::vector<std::string>{"fire-3"}));
    EXPECT_EQ(Balance("gold"), 0);
    EXPECT_EQ(Balance("token"), 100);
}

TEST_F(AcademyMenuTest, CurrencyNamesShowAsWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"gold", "Gold"},
        {"token", "Token"},
        {"crystal", "Crystal"},
        {"91_ginkotsu_pristine_pelt", "Ginkotsu Pristine Pelt"},
        {"magatama_crimson", "Magatama Crimson"},
        {"2024", "2024"},
    };
    for (const auto& [currency, shown] : cases) EXPECT_EQ(AcademyMenu::CurrencyDisplayName(currency), shown) << currency;
}

}  // namespace
