// The pets screen: rows from the records, the chosen pet's skills, unlocks and the buddy pet.
#include <gtest/gtest.h>

#include "battle/pet.h"
#include "content/template.h"
#include "data/catalogue_loader.h"
#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/resource_manager.h"
#include "game_world.h"
#include "progression/canvas_pets.h"
#include "progression/pet_manager.h"
#include "progression/pet_slot.h"
#include "shell/reward_preview.h"

using namespace testing_support;

namespace {

// XP that completes the ember fox's first nine levels: a level-10 pet with nothing over.
constexpr int kLevelTen = 9231;

// Fixture for the pets screen tests: a world with catalogues, two owned pets and a gold balance,
// plus helpers that drive the screen as a player would. A test first sets up the save or the
// store, then calls Open, then Press to choose a pet. Later checks read the widgets, the save and
// the server's user document side by side. Every helper goes through the shared pets pointer, so
// none may run before Open.
class CanvasPetsTest : public GameWorld {
protected:
    // A pet record is a pair: the index of the highest unlocked skill, then the total XP. The fox
    // starts at level 10 with only skill 0, the hawk with no XP at all. The 1000 gold pays once
    // for the 800 gold skill.
    CanvasPetsTest() : GameWorld(kServices | kWallet) {
        InstallCatalogues();
        PlayerData& player = Play();
        player.jsonPets = R"({"pet_ember_fox":[0,)" + std::to_string(kLevelTen) + R"(],"pet_storm_hawk":[0,0]})";
        player.activePet.clear();
        SeedUserDocument();
        SetBalance("gold", 1000);
    }
    // Each call builds a new screen and repoints pets at it; to show changed records on the same
    // instance, use Reopen instead.
    CanvasPets* Open() {
        pets = content::InstantiateAs<CanvasPets>(CanvasPets::kTemplate, nullptr, &CanvasPets::RegisterTemplate);
        pets->Toggle();
        Frames(2);
        return pets;
    }
    // Ids come in row order, so comparing the result also checks how the rows are sorted.
    std::vector<std::string> RowIds() {
        std::vector<std::string> ids;
        for (PetSlot* row : pets->Rows()) ids.push_back(row->pet().Id());
        return ids;
    }
    // Gives null when no row has the id; callers that use the result directly rely on the row
    // being there.
    PetSlot* Row(const std::string& id) {
        for (PetSlot* row : pets->Rows()) {
            if (row->pet().Id() == id) return row;
        }
        return nullptr;
    }
    // Waits for the id as well as the panel, because the panel may still be active from an earlier
    // pet. A failed ASSERT here returns from this helper only, and the calling test goes on.
    void Press(const std::string& id) {
        ASSERT_NE(Row(id), nullptr) << id;
        Row(id)->Click();
        ASSERT_TRUE(Until([&] { return pets->shownPetId == id && pets->petSkills->activeSelf() && !LoadingShown(); }));
    }
    // The index is not range checked; k must lie within the grid.
    engine::GameObject* Skill(int k) { return pets->petSkillsGrid[static_cast<std::size_t>(k)]; }
    // Relies on the cell's child order: child 1 is the lock sign and child 2 the level text, so
    // reordering them in the template breaks these tests.
    bool Locked(int k) { return Skill(k)->child(1)->activeSelf(); }
    // An offer needs both the "Unlock" caption and something to run behind it; a cell without
    // details counts as no offer.
    bool OffersUnlock(int k) {
        const auto& details = Skill(k)->GetComponent<RewardPreview>()->itemDetails;
        return details && details->btnAction1Name == "Unlock" && details->action1;
    }
    // Runs the button's action without going through the preview popup. There is no null check, so
    // the cell must be offering its unlock.
    void PressUnlock(int k) { Skill(k)->GetComponent<RewardPreview>()->itemDetails->action1(); }
    std::vector<bool> Checkmarks() {
        std::vector<bool> marks;
        for (PetSlot* row : pets->Rows()) marks.push_back(row->checkmark->activeSelf());
        return marks;
    }

    // Null until Open; the loop over unlock cases uses this to tell its first pass from later
    // ones.
    CanvasPets* pets = nullptr;
};

TEST_F(CanvasPetsTest, RowsFollowTheRecordsAndTheRightSideWaitsForAPress) {
    Open();
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"pet_ember_fox", "pet_storm_hawk"}));
    EXPECT_FALSE(pets->petStats->activeSelf());
    EXPECT_FALSE(pets->petSkills->activeSelf());
    EXPECT_EQ(Checkmarks(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(pets->noPets->activeSelf());
    Press("pet_ember_fox");
    EXPECT_EQ(pets->petName->text, "Ember Fox");
    EXPECT_EQ(pets->petLevel->text, "Level 10");
    // 9231 XP is used up exactly by the first nine levels, so the bar stands at 0 of the 2511
    // shown for level 10.
    EXPECT_EQ(pets->petXpLabel->text, "0/2511");
    EXPECT_TRUE(Row("pet_ember_fox")->Pulsing());
    EXPECT_FALSE(Row("pet_storm_hawk")->Pulsing());
    EXPECT_TRUE(pets->btnSetActive->interactable);
}

TEST_F(CanvasPetsTest, NoPetsSaysWhereToGetOne) {
    // Has to happen before Open, since the rows are made from the records when the screen opens.
    saves->data->jsonPets.clear();
    Open();
    EXPECT_TRUE(pets->Rows().empty());
    EXPECT_TRUE(pets->noPets->activeSelf());
}

// Skill 0 is open from the start; the next skill offers its unlock once the pet's level
// reaches it, and only the next one.
TEST_F(CanvasPetsTest, OnlyTheNextSkillOffersItsUnlockOnceThePetsLevelReachesIt) {
    struct Case {
        const char* name;
        std::string record;
        bool skill1Offered;
    };
    // Skill 1 asks for level 10. The first record meets that, the second has just 100 XP, and the
    // third already holds the skill, so there is nothing left to offer.
    const std::vector<Case> cases = {
        {"level 10, skill 0 held", "[0," + std::to_string(kLevelTen) + "]", true},
        {"level 2, skill 0 held", "[0,100]", false},
        {"level 10, skill 1 held", "[1," + std::to_string(kLevelTen) + "]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces all the records, so the hawk is gone and the fox is the single row in each
        // case.
        saves->data->jsonPets = R"({"pet_ember_fox":)" + c.record + "}";
        // Later cases reuse the same screen, which also shows that an offer from the case before
        // does not linger in the cells.
        if (pets) pets->Reopen();
        else Open();
        Press("pet_ember_fox");
        EXPECT_FALSE(Locked(0));
        EXPECT_FALSE(OffersUnlock(0));
        EXPECT_EQ(OffersUnlock(1), c.skill1Offered);
        EXPECT_EQ(Skill(1)->child(2)->GetComponent<ui::Text>()->text, "Lv. 10");
        // Cells past the pet's attacks are blank.
        EXPECT_EQ(Skill(2)->child(2)->GetComponent<ui::Text>()->text, "");
        // A blank cell shows no lock either, even though the pet has no such skill to hold.
        EXPECT_FALSE(Locked(2));
    }
}

TEST_F(CanvasPetsTest, AnUnlockTakesItsPriceWithTheRecordInOneWrite) {
    Open();
    Press("pet_ember_fox");
    EXPECT_TRUE(Locked(1));
    PressUnlock(1);
    EXPECT_TRUE(NoticeIs("Unlock Foxfire Dance for 800 gold?"));
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Foxfire Dance skill has been unlocked!")) << Popup();
    // 1000 gold less the price of 800.
    EXPECT_EQ(Balance("gold"), 200);
    // Only the skill index moves, from 0 to 1; the XP stays at 9231.
    EXPECT_EQ(PetManager::GetPlayerPetProperties("pet_ember_fox"), (std::vector<int>{1, kLevelTen}));
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "pets").ToText(), saves->data->jsonPets);
    DismissPopup();
    // The screen is rebuilt with the pet still shown, its skill now open.
    ASSERT_TRUE(Until([&] { return pets->petSkills->activeSelf() && !LoadingShown(); }));
    EXPECT_FALSE(Locked(1));
    EXPECT_FALSE(OffersUnlock(1));
}

TEST_F(CanvasPetsTest, TheBuddyPetIsWrittenThenSavedAndRemovedAsNA) {
    Open();
    // With no buddy set, this gives a plain notice and asks no question, so there is nothing to
    // answer.
    pets->RemovePet();
    EXPECT_TRUE(NoticeIs("You don't have any active pet."));
    DismissPopup();
    Press("pet_ember_fox");
    // Acts on the pet being shown, which is why the fox is pressed first.
    pets->SetActive();
    EXPECT_TRUE(NoticeIs("Are you sure you wanted Ember Fox to be your buddy pet?"));
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Ember Fox has been selected your buddy pet.")) << Popup();
    DismissPopup();
    EXPECT_EQ(saves->data->activePet, "pet_ember_fox");
    // The server field carries a copy of the pet's record beside its id: skill index 0 and 9231
    // XP.
    EXPECT_EQ(UserDoc().at("pet_active"),
              docdb::Value(docdb::Map{{"pet_id", "pet_ember_fox"}, {"unlocked_skill_index", 0}, {"total_xp", kLevelTen}}));
    ASSERT_TRUE(Until([&] { return pets->petSkills->activeSelf() && !LoadingShown(); }));
    EXPECT_EQ(Checkmarks(), (std::vector<bool>{true, false}));
    // The fox is now the buddy, so it cannot be chosen again.
    EXPECT_FALSE(pets->btnSetActive->interactable);

    pets->RemovePet();
    EXPECT_TRUE(NoticeIs("Are you sure you wanted to remove your currently active pet?"));
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Currently active pet removed.")) << Popup();
    EXPECT_EQ(saves->data->activePet, "");
    // Removal keeps the server field as a map with the id "N/A" and zeros, while the save holds an
    // empty string. The two sides mark "no buddy" differently.
    EXPECT_EQ(UserDoc().at("pet_active"),
              docdb::Value(docdb::Map{{"pet_id", "N/A"}, {"unlocked_skill_index", 0}, {"total_xp", 0}}));
    EXPECT_EQ(Checkmarks(), (std::vector<bool>{false, false}));
}

TEST_F(CanvasPetsTest, AFailedBuddyWriteKeepsTheSaveAndSaysSo) {
    Open();
    Press("pet_storm_hawk");
    const auto saved = SavedGame();
    // Set up only after Open and Press, so that the buddy write is the one that meets the failure.
    store->InjectFailure(FailNext(docdb::kOpAnyWrite, UserPath()));
    pets->SetActive();
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(Until([&] { return ErrorShown(); }));
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
    // Lets pending work finish first, so a late change to the save would still be caught below.
    Settle();
    EXPECT_EQ(saves->data->activePet, "");
    EXPECT_EQ(SavedGame(), saved);
    EXPECT_FALSE(UserDoc().contains("pet_active"));
}

}  // namespace
