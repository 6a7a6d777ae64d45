// The challenge board: the level gate, a start claimed once, and the mission it runs as.
#include <gtest/gtest.h>

#include "game_world.h"
#include "world/canvas_daily_challenge.h"

using namespace testing_support;

namespace {

// FindPath reads the claimed ids through this dotted path. The test with a second process writes
// the same list as a nested metadata map, so both spellings have to reach one field.
const std::string kClaimedPath = std::string("metadata.") + ChallengeSlot::kClaimedField;

// Builds a challenge with a single stage holding a single enemy and no player fighter. That gap
// matters to the mission test, which checks that the player is put in where he is missing.
SOChallenge Challenge(int id, int level, const std::string& title) {
    SOChallenge c;
    c.id = id;
    c.enemyBaseLevel = level;
    c.title = title;
    c.SetXp(400);
    c.SetTp(3);
    c.enemySprite.reference = "pictures/catalogue/enemies/terrace_boar.png";
    c.battleData.stages.push_back({});
    c.battleData.stages[0].characters.emplace_back(AssetRef{"objects/enemies/terrace_boar"}, EastMid);
    return c;
}

// The player's level of 14 lies between the two challenges' levels, 15 and 5, so row 1 starts out
// locked and row 2 open. Tests press rows and then compare three records of a start: the ids in
// started, the list in the stored user document and the played character's completedChallengeIds.
class DailyChallengeTest : public GameWorld {
protected:
    DailyChallengeTest() : GameWorld(kServices | kWallet) {
        Play().level = 14;
        Played()->completedChallengeIds.clear();
        SeedUserDocument();
        board = CanvasDailyChallenge::Create(engine::GameObject::Create("Root"));
        board->challenges = {Challenge(1, 15, "Trampled Terraces"), Challenge(2, 5, "Crossing Toll")};
        board->Show(true);
        // The battle itself is the battle's tests' subject; the rows count their starts.
        for (ChallengeSlot* row : board->Rows()) {
            // Gives each row its own challenge back with a callback that only notes the id. A
            // start therefore shows up as an entry in started, and a double start as two entries.
            row->SetData(row->challenge, [this](const SOChallenge& c) { started.push_back(c.id); });
        }
    }
    // Returns null for an id that has no row. The tests use the result unchecked, so they ask only
    // for ids 1 and 2 from the constructor.
    ChallengeSlot* Row(int id) {
        for (ChallengeSlot* row : board->Rows()) {
            if (row->challenge.id == id) return row;
        }
        return nullptr;
    }
    // Reads the stored document and not the game's memory, so it shows what was really written. A
    // document without the list gives an empty vector.
    std::vector<int> Claimed() {
        std::vector<int> ids;
        const docdb::Document user = UserDoc();
        if (const docdb::Value* v = docdb::FindPath(user, kClaimedPath)) {
            for (const docdb::Value& id : *v->if_list()) ids.push_back(id.ToInt32());
        }
        return ids;
    }
    CanvasDailyChallenge* board = nullptr;
    std::vector<int> started;
};

TEST_F(DailyChallengeTest, ALevelBelowTheGateNamesItAndAtTheGateTheQuestionIsAsked) {
    struct Case {
        int level;
        const char* popup;
    };
    // The gate is inclusive: level 14 against a challenge of level 15 gets the notice, level 15
    // gets the question.
    const Case cases[] = {{14, "Level required: 15"}, {15, "Begin Trampled Terraces challenge?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Clears the popup of the previous case, so that the wait below can only be met by the one
        // this press opens.
        DismissPopup();
        Played()->level = c.level;
        Row(1)->Click();
        EXPECT_TRUE(Until([&] { return Popup() == c.popup; }, 30)) << Popup();
    }
    // The question is closed without a yes. The frames that follow give a wrongly triggered claim
    // or start time to appear before both lists are checked.
    DismissPopup();
    Frames(2);
    EXPECT_TRUE(Claimed().empty());
    EXPECT_TRUE(started.empty());
}

TEST_F(DailyChallengeTest, AStartIsClaimedAndSavedBeforeTheBattleAndOnlyOnce) {
    ChallengeSlot* row = Row(2);
    row->Click();
    // The second press comes before the first is answered.
    row->Click();
    ASSERT_TRUE(Answer(true));
    // The result is ignored on purpose: a second question may or may not be there, and neither
    // outcome may lead to a second start.
    Answer(true);
    ASSERT_TRUE(Until([&] { return !started.empty(); }, 60));
    // The wait above ends at the first start. Settling and running more frames lets a second one
    // arrive, which would make the list {2, 2}.
    Settle();
    Frames(5);
    EXPECT_EQ(started, std::vector<int>{2});
    EXPECT_EQ(Claimed(), std::vector<int>{2});
    EXPECT_EQ(Played()->completedChallengeIds, std::vector<int>{2});
    // The raw string looks for backslashes before the quotes, because the saved character is JSON
    // held inside another JSON string.
    EXPECT_NE(SavedGame().second.find(R"(\"completedChallengeIds\":[2])"), std::string::npos) << SavedGame().second;
    EXPECT_TRUE(Shown(row->checkmark));
    EXPECT_FALSE(row->button->interactable);
    // A done row's picture is dimmed to 125 of 255, about 0.49.
    EXPECT_EQ(row->enemySprite->color.r, 125 / 255.0f);
    EXPECT_FALSE(LoadingShown());

    // A done row takes no press; the board shown again keeps it done.
    row->Click();
    Frames(2);
    EXPECT_FALSE(PopupShown());
    // The rows are looked up again after this call, so the checks do not depend on the earlier row
    // pointer outliving a new Show.
    board->Show(true);
    EXPECT_TRUE(Shown(Row(2)->checkmark));
    EXPECT_FALSE(Shown(Row(1)->checkmark));
    EXPECT_TRUE(Row(1)->button->interactable);
}

// Another process on the same store started the challenge first: this one's claim is refused,
// starts nothing and shows the row done.
TEST_F(DailyChallengeTest, AChallengeAnotherProcessStartedIsRefused) {
    // A second store on the same file plays the other process. It changes only the stored list;
    // this game's completedChallengeIds stays empty, so the row still asks its question and the
    // refusal has to come from the claim.
    auto other = OpenStore(storeFile);
    ASSERT_TRUE(other->Merge(UserPath(), {{"metadata", docdb::Map{{ChallengeSlot::kClaimedField, docdb::List{2}}}}}).ok());
    Row(2)->Click();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs(ChallengeSlot::kAlreadyDone)) << Popup();
    EXPECT_TRUE(started.empty());
    // One entry, not {2, 2}: the refused claim added nothing to the list.
    EXPECT_EQ(Claimed(), std::vector<int>{2});
    EXPECT_TRUE(Shown(Row(2)->checkmark));
}

TEST_F(DailyChallengeTest, AFailedClaimStartsNothingAndTheRowStaysOpen) {
    // Makes the next transaction on the user document fail, which is the write that claims the
    // challenge.
    store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
    Row(2)->Click();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(Until([&] { return ErrorShown(); }, 60));
    Settle();
    Frames(3);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(Claimed().empty());
    EXPECT_TRUE(Played()->completedChallengeIds.empty());
    EXPECT_TRUE(Row(2)->button->interactable);

    // The error canvas is put away before the second try. The injected failure was used up by the
    // first, so this claim goes through and proves that the failed one left no mark.
    gameManager->canvasError->gameObject()->SetActive(false);
    Row(2)->Click();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(Until([&] { return !started.empty(); }, 60)) << "still claimable";
}

TEST(DailyChallengeMission, CarriesTheRewardsWithoutGoldOrStarsAndPutsThePlayerIn) {
    SOChallenge challenge = Challenge(7, 20, "Dark Lamp");
    challenge.battleData.stages.push_back(challenge.battleData.stages[0]);
    // Stage 0 now lacks the player and stage 1 already has him. MissionOf must add him to the
    // first without doubling him in the second.
    challenge.battleData.stages[1].characters.emplace_back(AssetRef{CanvasDailyChallenge::kPlayerFighter}, WestMid);
    const MissionData mission = CanvasDailyChallenge::MissionOf(challenge);
    EXPECT_EQ(mission.name, "Dark Lamp");
    EXPECT_EQ(mission.level, 20);
    EXPECT_EQ(mission.grade, "Challenge");
    EXPECT_EQ(mission.GetXpReward(), 400);
    EXPECT_EQ(mission.GetTpReward(), 3);
    EXPECT_EQ(mission.GetGoldReward(), 0);
    EXPECT_TRUE(mission.isDailyChallenge);
    EXPECT_FALSE(mission.IsStoryResult());
    for (const BattleStage& stage : mission.battleData.stages) {
        int players = 0;
        // Each comparison adds 0 or 1, so the sum is the number of player fighters in the stage.
        for (const Characters& c : stage.characters) players += c.assetRef.reference == CanvasDailyChallenge::kPlayerFighter;
        EXPECT_EQ(players, 1);
    }
    // Stage 0 was built with the enemy alone, so a front character at WestMid is the player that
    // MissionOf inserted ahead of it.
    EXPECT_EQ(mission.battleData.stages[0].characters.front().position, WestMid);
}

}  // namespace
