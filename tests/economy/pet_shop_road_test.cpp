// A new character's road to a pet: bought in the pet shop, made the buddy on the pets screen,
// and fighting beside the character in the next mission's battle.
#include <gtest/gtest.h>

#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/fighter_catalogue.h"
#include "battle/player.h"
#include "battle/spawn_system.h"
#include "battle/stats_override_library.h"
#include "data/catalogue_loader.h"
#include "data/pet_records_codec.h"
#include "economy/canvas_pet_shop.h"
#include "game_world.h"
#include "hub/main_hub.h"
#include "progression/canvas_pets.h"
#include "progression/pet_slot.h"
#include "shell/canvas_transition.h"
#include "ui/rect_transform.h"
#include "world/canvas_dialogue.h"
#include "world/canvas_kage_room.h"
#include "world/mission_details.h"
#include "world/missions_group.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// Drives one fresh character through the real screens by button clicks and simulated frames, and
// reads the result back from the wallet, the user document and the player model. The fixture seeds
// the document and the model alike, loads the catalogues, then builds the hub on a shared scene.
// The test leans on its own order: each interior is closed before the next one opens, and the
// village menu stays on the page the last arrow left it on.
class PetShopRoad : public GameWorld {
protected:
    PetShopRoad() : GameWorld(kServices | kWallet) {}

    void SetUp() override {
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        SeedUserDocument();
        // The gold is picked for one purchase: the fox takes 1500 of the 2000, which leaves the
        // 500 checked below. The empty pets text matches the model's cleared jsonPets.
        ASSERT_TRUE(store->Merge(UserPath(), {{"gold", 2000}, {"pets", ""}}).ok());
        PlayerData& data = Play();
        data.level = 5;
        data.rank = "Genin";
        data.jsonPets.clear();
        data.activePet.clear();
        scene = engine::GameObject::Create("Game");
        scene->AddComponent<ui::RectTransform>()->Stretch();
        bool loaded = false;
        CatalogueLoader::CreateManagers(scene, [&] { loaded = true; });
        // The load answers through a callback, so the hub waits for it; a timeout leaves SetUp
        // before any hub exists.
        ASSERT_TRUE(Until([&] { return loaded; }, 60));
        hub = MainHub::Create(scene);
        Frames(2);
    }
    void TearDown() override {
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
    }

    bool Idle() const { return !gameManager->canvasTransition->IsBusy(); }
    // Clicks a village button and returns the named interior once it has slid fully open. A
    // refused click or an interior of another type gives null, so callers check the result before
    // using it. A slow opening records a failure but still returns the interior.
    template <class T>
    T* OpenInterior(VillageScreen* village, const std::string& button, const char* name) {
        if (!ButtonAt(village->gameObject(), button)->Click()) return nullptr;
        auto* interior = dynamic_cast<T*>(village->Interior(name));
        EXPECT_NE(interior, nullptr) << name;
        if (!interior) return nullptr;
        EXPECT_TRUE(Until([&] { return interior->IsOpen() && !interior->IsSliding(); }, 5));
        Frames(1);
        return interior;
    }

    engine::GameObject* scene = nullptr;
    MainHub* hub = nullptr;
};

TEST_F(PetShopRoad, APetBoughtInTheShopBecomesTheBuddyAndFightsInTheNextBattle) {
    ASSERT_TRUE(hub->btnVillage->Click());
    ASSERT_TRUE(Until([&] { return navigation->villageScreen && Idle(); }, 60));
    VillageScreen* village = navigation->villageScreen;

    // The pet shop, on the menu's third page.
    ASSERT_TRUE(ButtonAt(village->gameObject(), "BtnArrowRight")->Click());
    // The menu starts on Page0, so two steps right reach Page2; the single steps left further down
    // lead to Page1 and then back to Page0.
    ASSERT_TRUE(ButtonAt(village->gameObject(), "BtnArrowRight")->Click());
    auto* shop = OpenInterior<CanvasPetShop>(village, "Menu/Page2/BtnPetShop", CanvasPetShop::kTemplate);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(ButtonAt(shop->grid, "Ember Fox/BtnBuy")->Click());
    ASSERT_TRUE(NoticeIs("Are you sure you want to buy Ember Fox?")) << Popup();
    ASSERT_TRUE(Answer(true));
    // This notice comes after the purchase has answered, so the balance and the document are read
    // only from here on.
    ASSERT_TRUE(NoticeIs("You successfully bought Ember Fox!")) << Popup();
    DismissPopup();
    EXPECT_EQ(Balance("gold"), 500);
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "pets").ToText(), Played()->jsonPets);
    EXPECT_TRUE(PetRecords::Read(Played()->jsonPets)->Has("pet_ember_fox"));
    Frames(2);
    EXPECT_FALSE(ButtonAt(shop->grid, "Ember Fox/BtnBuy")->interactable) << "an owned pet is not sold again";
    shop->Toggle();
    ASSERT_TRUE(Until([&] { return !Shown(shop); }, 5));

    // The pets screen, a page back: the bought pet made the buddy.
    ASSERT_TRUE(ButtonAt(village->gameObject(), "BtnArrowLeft")->Click());
    auto* pets = OpenInterior<CanvasPets>(village, "Menu/Page1/BtnPets", CanvasPets::kTemplate);
    ASSERT_NE(pets, nullptr);
    PetSlot* row = nullptr;
    // The row is found by the pet's id, so its position in the list does not matter.
    for (PetSlot* slot : pets->Rows()) {
        if (slot->pet().Id() == "pet_ember_fox") row = slot;
    }
    ASSERT_NE(row, nullptr) << "the pets screen lists the bought pet";
    row->Click();
    // Selecting a row takes some frames; the buddy button is pressed only when the fox is the pet
    // shown and the loading cover is gone.
    ASSERT_TRUE(Until([&] { return pets->shownPetId == "pet_ember_fox" && !LoadingShown(); }));
    ASSERT_TRUE(pets->btnSetActive->Click());
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Ember Fox has been selected your buddy pet.")) << Popup();
    DismissPopup();
    pets->Toggle();
    ASSERT_TRUE(Until([&] { return !Shown(pets); }, 5));

    // A mission's battle: the buddy stands beside the character.
    ASSERT_TRUE(ButtonAt(village->gameObject(), "BtnArrowLeft")->Click());
    auto* room = OpenInterior<CanvasKageRoom>(village, "Menu/Page0/BtnKageRoom", CanvasKageRoom::kTemplate);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(ButtonAt(room->gameObject(), "Body/Scroll/GradeSelect/BtnGradeD")->Click());
    Frames(2);
    ASSERT_TRUE(room->missions.front()->Rows()[0]->button->Click());
    ASSERT_TRUE(ButtonAt(room->missionDetails->gameObject(), "BtnAccept")->Click());
    // Taps the mission's dialogue away, with frames between taps for it to move on. The cap of 20
    // keeps a dialogue that never ends from hanging the test.
    for (int taps = 0; CanvasDialogue::Instance->Running() && taps < 20; ++taps) {
        Frames(3);
        ButtonAt(CanvasDialogue::Instance->gameObject(), "Bg")->Click();
    }
    // The pointer is copied once, so the battle screen must exist when the dialogue ends; the wait
    // then covers its showing and its setup.
    BattleScreen* battle = navigation->battleScreen;
    ASSERT_TRUE(Until([&] { return battle && Shown(battle) && battle->battleStarter->setupDone(); }, 60));
    Player* fighter = nullptr;
    // The fighter and its pet may appear after setup is done, so both are polled for; the cast
    // gives null until a Player is available.
    ASSERT_TRUE(Until([&] {
        fighter = dynamic_cast<Player*>(battle->spawnSystem->GetAvailablePlayer());
        return fighter && fighter->activePet;
    }, 30)) << "the buddy pet joins the battle";
    // Exactly one, so a buddy spawned twice would fail here.
    EXPECT_EQ(battle->spawnSystem->pets.size(), 1u);
}

}  // namespace
