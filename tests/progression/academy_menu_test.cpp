// The academy's lists, its learning checks in their order, and learning as one paid grant.
#include <gtest/gtest.h>

#include "content/template.h"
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
#include "progression/canvas_pets.h"
#include "progression/paid_grant.h"
#include "progression/pet_slot.h"
#include "shell/reward_preview.h"

using namespace testing_support;

namespace {

// Takes the academy menu from listing jutsu to learning them, against a seeded player, wallet and
// catalogue. Learning passes the menu's own checks, asks for confirmation, and then takes the
// price and gives the jutsu in one commit. The outcome shows in the store, the player's data and
// the rebuilt list, so tests compare several of these. Pet skills join the table of failed
// purchases, because they too must leave nothing changed.
class AcademyMenuTest : public GameWorld {
protected:
    AcademyMenuTest() : GameWorld(kServices | kWallet) {
        InstallCatalogues()->AddComponent<PlayerMaterials>();
        PlayerData& player = Play();
        player.level = 30;
        player.allJutsus = {"fire-0", "water-2", "earth-0"};
        // water-2 is worn in place 3 and stands twice in the second preset, so an upgrade can be
        // seen to take over its places.
        player.equippedJutsus = {"fire-0", "EMPTY", "earth-0", "water-2", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "LOCKED", "LOCKED"};
        player.jutsuPresets = {R"(["fire-0","EMPTY"])", R"(["earth-0","water-2","water-2"])"};
        player.jsonMaterials = R"({"scroll":{"scroll_fire":2,"scroll_water":10},"magatama":{"magatama_crimson":80}})";
        SeedUserDocument();
        // Gold and crystals match the prices of fire-1 (1500) and water-3 (80) exactly, so a
        // correct purchase ends at 0 and a wrong price would show.
        SetBalance("gold", 1500);
        SetBalance("token", 100);
        // The war points sit beside the crystals to reveal a write that replaces the whole map.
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
    // Returns null for a jutsu the current tab does not list. The cells are rebuilt after a
    // purchase, so look them up again instead of keeping the pointer.
    Academy::JutsuSlot* Cell(const std::string& id) {
        for (Academy::JutsuSlot* cell : menu->Cells()) {
            if (cell->jutsu().id == id) return cell;
        }
        return nullptr;
    }
    // Looks in the catalogue, not in the list on show, so a test can learn a jutsu that the open
    // menu does not display. The id must exist, as the result is dereferenced unchecked.
    SOJutsu Jutsu(const std::string& id) { return *JutsuManager::Instance->GetJutsuById(id); }
    // Counts from the player's stored materials text; a material with no entry counts as 0.
    int Held(const std::string& category, const std::string& id) {
        return MaterialStock::Read(saves->data->jsonMaterials)->Count(category, id).value_or(0);
    }
    // Meant for a jutsu that passes the menu's checks, since a refused one shows its reason in
    // place of the question. The outcome is left for the caller to check.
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
    EXPECT_EQ(Cell("fire-1")->paymentCost->color, Academy::JutsuSlot::kGoldPrice);
    EXPECT_EQ(menu->fireScrolls->text, "2");
    EXPECT_EQ(menu->waterScrolls->text, "10");
    // The seeded stock has no wind scrolls at all, and the label has to show 0 for that.
    EXPECT_EQ(menu->windScrolls->text, "0");
    menu->LoadContent("taijutsu");
    EXPECT_EQ(Names(), (std::vector<std::string>{"taijutsu-700", "taijutsu-701"}));
    // An element without jutsu must also clear the cells of the tab shown before it.
    menu->LoadContent("shadow");
    EXPECT_TRUE(Names().empty());
}

// An unknown flag has to match nothing; it must not fall back to showing the full catalogue.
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
    // The first case is at level 1 and still gets the message about the owned jutsu, so that check
    // comes before the level. In the fourth case the player holds water-3 but not water-2, so the
    // refusal is about the stronger version and not about owning the same one.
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
        // Level, learned list and stock are replaced for each case, so no case depends on the one
        // before.
        saves->data->level = c.level;
        saves->data->allJutsus = c.learned;
        saves->data->jsonMaterials = c.materials;
        menu->TryLearnJutsu(Jutsu(c.jutsu));
        EXPECT_TRUE(NoticeIs(c.message)) << Popup();
        DismissPopup();
        // A refusal must leave the learned list as it was.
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
    // The new jutsu takes the index of water-2 and is not added at the end, so the order of the
    // list survives.
    EXPECT_EQ(saves->data->allJutsus, (std::vector<std::string>{"fire-0", "water-3", "earth-0"}));
    EXPECT_EQ(saves->data->equippedJutsus[3], "water-3");
    // Just the first water-2 of the preset is replaced; the duplicate after it stays.
    EXPECT_EQ(saves->data->jutsuPresets[1], R"(["earth-0","water-3","water-2"])");
    EXPECT_EQ(saves->data->jutsuPresets[0], R"(["fire-0","EMPTY"])");
    EXPECT_EQ(Held("scroll", "scroll_water"), 0);
    // The crystals and the learned list went in one write; the rest of the guild data stayed.
    EXPECT_EQ(IntAt(UserPath(), "guild_data.crystal"), 0);
    EXPECT_EQ(IntAt(UserPath(), "guild_data.war_points"), 7);
    EXPECT_EQ(UserDoc().at("all_jutsus"), docdb::Value(docdb::List{"fire-0", "water-3", "earth-0"}));
    // This jutsu is priced in crystals, so the gold must not move.
    EXPECT_EQ(Balance("gold"), 1500);
    EXPECT_NE(SavedGame(), saved);
    // Lets pending writes land before the log is read.
    Settle();
    const docdb::Document logs = Fields("users_logs/" + std::string(kUserId));
    const docdb::List* entries = docdb::FieldOrNull(logs, "logs_event_crystal_shop").if_list();
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->size(), 1u);
    // The log records the balance after the spend: 80 - 80 = 0.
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
    // fire-1 takes all 1500 gold and both fire scrolls.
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
    // fire-2 is the prerequisite of fire-3 and is replaced by it, so the list ends with fire-3
    // alone.
    saves->data->allJutsus = {"fire-2"};
    saves->data->jsonMaterials = R"({"scroll":{"scroll_fire":10},"magatama":{"magatama_crimson":80}})";
    // The open menu does not list fire-3; the purchase works because it is given the jutsu itself.
    Learn("fire-3");
    EXPECT_TRUE(NoticeIs("You have successfully learned Phoenix Ash Cyclone!")) << Popup();
    EXPECT_EQ(Held("magatama", "magatama_crimson"), 0);
    EXPECT_EQ(saves->data->allJutsus, (std::vector<std::string>{"fire-3"}));
    // Gold is still 0 from the first purchase and the tokens are untouched, so the magatama alone
    // paid the price.
    EXPECT_EQ(Balance("gold"), 0);
    EXPECT_EQ(Balance("token"), 100);
}

TEST_F(AcademyMenuTest, CurrencyNamesShowAsWords) {
    // A leading number is dropped and the remaining words are capitalised. A name that is nothing
    // but a number stays whole, since dropping it would leave no text.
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

// Every purchase of the academy and the pets screen, each refused or failed on the way: the
// balances, the stock, the learned jutsu, the pet records, the server copy and the saved
// game stay as they were, and the player is told (a notice, or the error screen).
TEST_F(AcademyMenuTest, EveryRefusedOrFailedPurchaseChangesNothingAndSaysSo) {
    // Asked goes through the screen, which reads the balance before it spends. Direct hands the
    // request to PaidGrant at once, so the refusal has to come from the commit itself.
    enum class Start { Asked, Direct };
    struct Case {
        const char* name;
        const char* jutsu;  // empty: the ember fox's second skill
        const char* field;  // the balance set short or left whole
        int balance;
        Start start;
        bool failWrite;
        std::string notice;  // empty: the error screen
    };
    // The shortages are one below the price: 1499 of 1500 gold, 79 of 80 crystals, 799 of 800
    // gold. The failed writes have the full price available, so the injected failure is the one
    // thing that stops them.
    const std::vector<Case> cases = {
        {"gold short at the read", "fire-1", "gold", 1499, Start::Asked, false, "Insufficient Gold."},
        {"crystals short at the read", "water-3", "guild_data.crystal", 79, Start::Asked, false, "Insufficient Crystal."},
        {"material short before any spend", "fire-3", "", 0, Start::Asked, false, "Insufficient Magatama Crimson."},
        // The balance fell after the read: the spend inside the commit refuses, and the grant with it.
        {"spend refused in the commit", "fire-1", "gold", 1499, Start::Direct, false, "Insufficient Gold."},
        {"failed write of a jutsu", "fire-1", "gold", 1500, Start::Asked, true, ""},
        {"pet skill gold short", "", "gold", 799, Start::Asked, false, "You don't have enough gold to unlock this skill."},
        {"failed write of a pet skill", "", "gold", 800, Start::Asked, true, ""},
    };
    Open(AcademyMenu::kZovaFlag);
    auto* petsScreen = content::InstantiateAs<CanvasPets>(CanvasPets::kTemplate, nullptr, &CanvasPets::RegisterTemplate);
    PlayerData& player = *saves->data;
    player.level = 50;
    player.allJutsus = {"fire-2", "water-2"};
    // The scrolls are ample so that the menu's own checks pass, while 79 magatama leave fire-3 one
    // short of its price of 80.
    player.jsonMaterials = R"({"scroll":{"scroll_fire":10,"scroll_water":10},"magatama":{"magatama_crimson":79}})";
    player.jsonPets = R"({"pet_ember_fox":[0,9231]})";
    // Crystals live inside the guild data and need a merge; gold goes through the wallet helper. A
    // case with no field changes no balance.
    auto shortOf = [&](const std::string& field, int amount) {
        if (field == "guild_data.crystal") {
            ASSERT_TRUE(store->Merge(UserPath(), {{"guild_data", docdb::Map{{"crystal", amount}}}}).ok());
        } else if (!field.empty()) {
            SetBalance(field, amount);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both balances are restored first and the shortage applied after, so one case's shortage
        // does not reach the next.
        SetBalance("gold", 1500);
        ASSERT_TRUE(store->Merge(UserPath(), {{"guild_data", docdb::Map{{"crystal", 80}}}}).ok());
        shortOf(c.field, c.balance);
        // The snapshots are taken after the shortage is set, so they describe the state the
        // purchase must leave behind. player refers to the live data, which is why kept has to be
        // a copy.
        const docdb::Document before = UserDoc();
        const PlayerData kept = player;
        const auto saved = SavedGame();
        const bool pet = std::string(c.jutsu).empty();
        if (pet) {
            // Toggle would close a screen that is already open from an earlier pet case.
            if (!petsScreen->gameObject()->activeSelf()) petsScreen->Toggle();
            Frames(2);
            petsScreen->Rows().front()->Click();
            ASSERT_TRUE(Until([&] { return petsScreen->petSkills->activeSelf() && !LoadingShown(); }));
        }
        // Armed after the setup writes and the opening of the pet panel, so that the failure meets
        // the purchase's own transaction.
        if (c.failWrite) store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
        if (c.start == Start::Direct) {
            std::optional<PaidGrant::Result> result;
            PaidGrant::SpendAndGrant(AcademyMenu::LearnRequest(Jutsu(c.jutsu)), [&](PaidGrant::Result r) { result = r; });
            ASSERT_TRUE(Until([&] { return result.has_value(); }));
            EXPECT_EQ(*result, PaidGrant::Result::Short);
        } else if (pet) {
            // Index 1 is the second skill. Its action opens the question that the next line
            // confirms.
            petsScreen->petSkillsGrid[1]->GetComponent<RewardPreview>()->itemDetails->action1();
            ASSERT_TRUE(Answer(true));
        } else {
            Learn(c.jutsu);
        }
        if (!c.notice.empty()) {
            EXPECT_TRUE(NoticeIs(c.notice)) << Popup();
            DismissPopup();
        } else {
            ASSERT_TRUE(Until([&] { return ErrorShown(); }));
            EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
            // The error screen is hidden by hand; left open, it would satisfy the wait of the next
            // failing case too early.
            gameManager->canvasError->gameObject()->SetActive(false);
        }
        Settle();
        EXPECT_FALSE(LoadingShown());
        docdb::Document after = UserDoc();
        // The device id is left out of the comparison by copying the old value over; the rest of
        // the document must match exactly.
        after["device_id"] = docdb::FieldOrNull(before, "device_id");
        EXPECT_EQ(after, before);
        EXPECT_EQ(player.allJutsus, kept.allJutsus);
        EXPECT_EQ(player.equippedJutsus, kept.equippedJutsus);
        EXPECT_EQ(player.jsonMaterials, kept.jsonMaterials);
        EXPECT_EQ(player.jsonPets, kept.jsonPets);
        // An equal saved game shows that the failed purchase did not write a new save either.
        EXPECT_EQ(SavedGame(), saved);
    }
}

}  // namespace
