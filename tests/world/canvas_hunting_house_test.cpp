// The hunting house: its menu, the hunt windows over it and the way to the online raid.
#include <gtest/gtest.h>

#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/resource_manager.h"
#include "game_world.h"
#include "world/canvas_hunting_house.h"
#include "world/offline_boss_slot.h"
#include "world/offline_hunt.h"
#include "world/village_screen.h"
#include "world/village_ui_panel.h"

using namespace testing_support;

namespace {

// Drives the hunting house with the buttons and toggles a player would use, in a village whose
// boss catalogue is filled by hand. The constructor fills the catalogues first, then opens the
// village screen, waits for it to settle and keeps pointers to the screen and the house. The
// dynamic_cast gives null when the interior is missing or of another type, so both tests assert on
// house before using it. From the menu, one test goes into each hunt window and back, and the
// other goes on to the raid building.
class HuntingHouseTest : public GameWorld {
protected:
    HuntingHouseTest() : GameWorld(kServices | kWallet) {
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        auto* catalogues = engine::GameObject::Create("Catalogues");
        auto* resources = catalogues->AddComponent<ResourceManager>();
        for (const char* name : VillageUiPanel::kNames) resources->uis.push_back({name, {name}});
        catalogues->AddComponent<ItemManager>();
        auto* content = catalogues->AddComponent<ContentCatalogue>();
        // All four bosses share one asset, since only their ids are compared. boss_unlisted is
        // expected in neither window, so a window that listed the whole catalogue would fail. The
        // monk is pushed before the wyrm yet expected after it, which shows that the order is the
        // window's own.
        for (const char* id : {"boss_hollow_monk", "boss_elder_golem", "boss_marsh_wyrm", "boss_unlisted"}) {
            SOHuntingHouseOfflineBoss boss;
            boss.id = id;
            boss.assetRef = {"objects/bosses/marsh_wyrm"};
            content->offlineBosses.push_back(boss);
        }
        PlayerData& played = Play();
        played.level = 20;
        played.weaponId = 0;
        played.backId = -1;
        played.ptsAgi = played.ptsRes = played.ptsFlex = 0;
        played.statPts = 0;
        SeedUserDocument();
        navigation->ToggleVillageScreen();
        EXPECT_TRUE(UntilReal([&] { return navigation->villageScreen && navigation->villageScreen->playerStill; }));
        Settle();
        Frames(2);
        village = navigation->villageScreen;
        house = dynamic_cast<CanvasHuntingHouse*>(village->Interior(CanvasHuntingHouse::kTemplate));
    }
    std::vector<std::string> Grid(const OfflineHunt* window) const {
        std::vector<std::string> ids;
        for (OfflineBossSlot* slot : window->Slots()) ids.push_back(slot->bossData.id);
        return ids;
    }
    // Needs the house open on entry, because the first Toggle is meant to close it. The closing
    // must finish before the second Toggle, which is meant to open it again.
    void Reopen() {
        house->Toggle();
        Until([&] { return !Shown(house); }, 10);
        house->Toggle();
        Frames(2);
    }

    VillageScreen* village = nullptr;
    CanvasHuntingHouse* house = nullptr;
};

}  // namespace

TEST_F(HuntingHouseTest, TheMenuOpensAloneAndEachHuntOpensOverIt) {
    ASSERT_NE(house, nullptr);
    // Each window lists its own bosses, in its order, from the catalogue.
    EXPECT_EQ(Grid(house->offlineHuntWindow), (std::vector<std::string>{"boss_marsh_wyrm", "boss_hollow_monk"}));
    EXPECT_EQ(Grid(house->specialHuntWindow), (std::vector<std::string>{"boss_elder_golem"}));
    for (const char* button : {"Hunt/BtnHunt", "SpecialHunt/BtnSpecialHunt"}) {
        SCOPED_TRACE(button);
        village->ToggleInterior(CanvasHuntingHouse::kTemplate);
        Frames(2);
        EXPECT_TRUE(Shown(house->mainMenu));
        EXPECT_FALSE(Shown(house->offlineHuntWindow));
        EXPECT_FALSE(Shown(house->specialHuntWindow));
        ASSERT_TRUE(ButtonAt(house->mainMenu, button)->Click());
        Until([&] { return !LoadingShown(); }, 30);
        // True for "SpecialHunt/BtnSpecialHunt" and false for "Hunt/BtnHunt", so each round checks
        // that its own window opened and that the other stayed shut.
        const bool special = std::string(button).starts_with("Special");
        EXPECT_EQ(Shown(house->offlineHuntWindow), !special);
        EXPECT_EQ(Shown(house->specialHuntWindow), special);
        // Opening the house again shows the menu alone.
        Reopen();
        EXPECT_FALSE(Shown(house->offlineHuntWindow));
        EXPECT_FALSE(Shown(house->specialHuntWindow));
        // Leaves the house closed, so that ToggleInterior opens it at the start of the next round.
        house->Toggle();
        Until([&] { return !Shown(house); }, 10);
    }
}

TEST_F(HuntingHouseTest, TheRaidEntryOpensTheOnlineRaidBuildingAboveTheHouse) {
    ASSERT_NE(house, nullptr);
    CanvasVillageInterior* raid = village->Interior(CanvasHuntingHouse::kOnlineRaid);
    ASSERT_NE(raid, nullptr);
    village->ToggleInterior(CanvasHuntingHouse::kTemplate);
    Frames(2);
    ASSERT_TRUE(ButtonAt(house->mainMenu, "Raid/BtnRaid")->Click());
    Frames(2);
    EXPECT_TRUE(raid->IsOpen());
    EXPECT_TRUE(house->IsOpen());
    // Both interiors are open at this point, so the raid must also come later among the siblings
    // to lie above the house.
    EXPECT_GT(raid->gameObject()->siblingIndex(), house->gameObject()->siblingIndex());
}
