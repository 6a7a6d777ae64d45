// The Kage room's board: grade and level gates, stars, the stored difficulty, and the way into the battle.
#include <gtest/gtest.h>

#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "content/template.h"
#include "engine/settings.h"
#include "game_world.h"
#include "layout_check.h"
#include "shell/canvas_transition.h"
#include "world/canvas_dialogue.h"
#include "world/canvas_kage_room.h"
#include "world/mission_details.h"
#include "world/missions_group.h"

using namespace testing_support;

namespace {

// Walks the Kage room's board from the grades to a list, on to a mission's details and into the
// battle, as a level 12 Chunin. ShowMissionsList checks the rank and shows the grade's
// MissionsGroup; clicking a row opens MissionDetails, which keeps the chosen mission and
// difficulty in the static missionDetailsValue. AcceptMission then starts the dialogue, or the
// transition if there is none. The tests change the played character between calls, and the board
// is shown again before its new state is read.
class KageRoomTest : public GameWorld {
protected:
    KageRoomTest() {
        PlayAs("kage-player", "Aki", 12).rank = "Chunin";
        CanvasKageRoom::RegisterTemplate();
        room = content::Instantiate(CanvasKageRoom::kTemplate, nullptr)->GetComponent<CanvasKageRoom>();
        room->Toggle();
        Frames(2);
    }
    // Returns null when the board has no group of that grade. The pointer belongs to the room and
    // must not be kept beyond it.
    MissionsGroup* Group(const std::string& grade) const {
        for (MissionsGroup* g : room->missions) {
            if (g->grade == grade) return g;
        }
        return nullptr;
    }
    // The base rewards make the difficulty readable in the texts: 100 gold and 50 XP become 300
    // and 150 at difficulty 3. The one default stage keeps the stage list from being empty.
    static MissionData Made(const std::string& name, int level) {
        MissionData m;
        m.name = name;
        m.level = level;
        m.SetGoldReward(100);
        m.SetXpReward(50);
        m.battleData.stages.push_back({});
        return m;
    }
    CanvasKageRoom* room = nullptr;
};

TEST_F(KageRoomTest, AGradeAboveThePlayersRankIsRefusedAndTheBoardStays) {
    ASSERT_NE(Group("B"), nullptr);
    // Pins the rank that grade B asks for, because the test depends on a Chunin being refused and
    // a Jounin let in.
    ASSERT_EQ(Group("B")->rank, NinjaRank::Jounin);
    room->ShowMissionsList("B");
    EXPECT_TRUE(NoticeIs(CanvasKageRoom::kRankRefused)) << Popup();
    EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Error) << "a refusal looks like one";
    EXPECT_EQ(room->title->text, "Missions");
    EXPECT_TRUE(Shown(room->gradeSelect));
    EXPECT_FALSE(Shown(Group("B")));
    DismissPopup();

    // Only the rank changes before the same call is made again, so the rank alone decides between
    // the refusal and the list.
    Played()->rank = "Jounin";
    room->ShowMissionsList("B");
    EXPECT_EQ(room->title->text, "Grade B");
    EXPECT_TRUE(Shown(Group("B")));
    EXPECT_FALSE(Shown(room->gradeSelect));
    ASSERT_TRUE(room->btnBack->Click());
    EXPECT_EQ(room->title->text, "Missions");
    EXPECT_FALSE(Shown(Group("B")));
}

// A grade above the player's rank looks locked beside the open ones, and opens with the rank.
TEST_F(KageRoomTest, GradesAboveThePlayersRankLookLockedUntilTheRankIsReached) {
    ASSERT_EQ(room->gradeButtons.size(), room->missions.size());
    // What a grade button shows. Colours are compared with those of the open grade D and not with
    // fixed values, so a new palette does not break the test.
    struct Look {
        bool lock = false;
        ui::Color colour;
    };
    auto look = [this](const std::string& grade) {
        engine::GameObject* button = room->gradeSelect->FindChild("BtnGrade" + grade);
        EXPECT_NE(button, nullptr) << grade;
        // EXPECT_NE records the failure but does not leave the lambda, so a missing button needs
        // this return to avoid a null dereference.
        if (!button) return Look{};
        return Look{Shown(button->FindChild("Lock")), button->GetComponent<ui::Image>()->color};
    };
    struct RankCase {
        const char* rank;
        const char* locked;  // the grades shown locked, in board order
    };
    // A grade is expected to be locked when its letter is in the row's text. For a Chunin, "BAS"
    // does not contain C, so C must look open while B, A and S look locked. Grade D is in no row
    // because it is the open one the others are compared with.
    const RankCase cases[] = {{"Genin", "CBAS"}, {"Chunin", "BAS"}, {"Jounin", "AS"}, {"SpecialJounin", "S"},
                              {"NinjaTutor", ""}};
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.rank);
        Played()->rank = c.rank;
        // Setting the rank does not go through the board, so the grades are shown again before
        // their look is read.
        room->ShowGradeSelect();
        const Look open = look("D");
        EXPECT_FALSE(open.lock);
        for (const char* grade : {"C", "B", "A", "S"}) {
            const bool locked = std::string(c.locked).find(grade) != std::string::npos;
            const Look shown = look(grade);
            EXPECT_EQ(shown.lock, locked) << grade;
            if (locked) EXPECT_NE(shown.colour, open.colour) << grade << " looks like an open grade";
            else EXPECT_EQ(shown.colour, open.colour) << grade << " looks locked";
        }
    }
}

TEST_F(KageRoomTest, RowsLockAboveThePlayersLevelAndShowTheEarnedStars) {
    MissionsGroup* group = Group("D");
    // Levels 12 and 13 lie on either side of the gate for a level 12 player. Five missions with
    // three stars each give the total of 15.
    group->missionDatas = {Made("One", 1), Made("Two", 12), Made("Three", 13), Made("Four", 2), Made("Five", 3)};
    // One has 2 stars and Three has 3, which makes 5. Nowhere is not in the list, so its star must
    // not count, or the label would read 6. Three still counts although its row is locked.
    Played()->jsonMissionStars = R"({"One":2,"Three":3,"Nowhere":1})";
    room->ShowMissionsList("D");
    Frames(2);
    const std::vector<Mission*> rows = group->Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(room->starsLabel->text, "5/15");
    EXPECT_EQ(MissionsGroup::CurStars, 5);
    EXPECT_EQ(MissionsGroup::MaxStars, 15);
    EXPECT_TRUE(rows[1]->button->interactable) << "level 12 takes a level 12 mission";
    EXPECT_FALSE(Shown(rows[1]->locker));
    EXPECT_FALSE(rows[2]->button->interactable);
    EXPECT_TRUE(Shown(rows[2]->locker));
    // Mission One has 2 stars, so the star at index 1 is lit and the one at index 2 is not.
    EXPECT_EQ(rows[0]->difficulty[1]->color, rows[0]->starActive);
    EXPECT_EQ(rows[0]->difficulty[2]->color, rows[0]->starInactive);
    // A locked row's word takes the place of its stars, never lies over them.
    for (const Mission* row : {rows[0], rows[2]}) {
        const std::vector<std::string> faults = TextFaults(row->gameObject());
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    }

    Played()->jsonMissionStars = "";
    // Going back to the grades and into the list again makes the board count anew. The total stays
    // 15 because the missions are the same.
    room->ShowGradeSelect();
    room->ShowMissionsList("D");
    Frames(1);
    EXPECT_EQ(room->starsLabel->text, "0/15") << "no stars text, no stars";
}

TEST_F(KageRoomTest, TheStoredDifficultyOpensTheDetailsAndAChoiceIsStored) {
    // The stored value counts from zero while the difficulty counts from one: a stored 2 opens the
    // details at difficulty 3, which turns 100 gold into 300 and 50 XP into 150.
    engine::Settings::SetInt(MissionDetails::kDifficultyKey, 2);
    room->ShowMissionsList("D");
    Frames(1);
    ASSERT_TRUE(Group("D")->Rows()[0]->button->Click());
    MissionDetails* details = room->missionDetails;
    ASSERT_TRUE(Shown(details));
    EXPECT_FALSE(Shown(Group("D")));
    ASSERT_TRUE(MissionDetails::missionDetailsValue);
    EXPECT_EQ(MissionDetails::missionDetailsValue->difficulty, 3);
    EXPECT_EQ(details->goldReward->text, "300");
    EXPECT_EQ(details->xpReward->text, "150");
    for (engine::GameObject* star : details->stars) EXPECT_TRUE(star->activeSelf());

    // The first button picks difficulty 1 and stores it as 0. The gold drops back to its base of
    // 100 and the second star goes out.
    ASSERT_TRUE(ButtonAt(details->gameObject(), "BtnDifficulty1")->Click());
    EXPECT_EQ(engine::Settings::GetInt(MissionDetails::kDifficultyKey), 0);
    EXPECT_EQ(details->goldReward->text, "100");
    EXPECT_FALSE(details->stars[1]->activeSelf());

    ASSERT_TRUE(ButtonAt(details->gameObject(), "BtnDifficultyHelp")->Click());
    EXPECT_TRUE(NoticeIs(MissionDetails::kDifficultyHelp)) << Popup();
    DismissPopup();

    // Back leads one view up: the list, then the grades.
    ASSERT_TRUE(room->btnBack->Click());
    EXPECT_FALSE(Shown(details));
    EXPECT_TRUE(Shown(Group("D")));
    ASSERT_TRUE(room->btnBack->Click());
    EXPECT_TRUE(Shown(room->gradeSelect));
}

TEST_F(KageRoomTest, AMissionWithoutDialogueCoversTheScreenAtOnceWithOneOnlyAfterIt) {
    room->ShowMissionsList("D");
    Frames(1);
    MissionData talk = Made("Talk", 1);
    talk.dialogue = SODialogue{"dlg_kage_test", false, {{{}, "Kage"}}, {{"Kage", "Go.", {}}}, {}};
    // Hands the mission straight to the details, so the test needs no row for it in the list.
    room->missionDetails->SetData(talk);
    room->missionDetails->AcceptMission();
    ASSERT_TRUE(CanvasDialogue::Instance->Running());
    EXPECT_FALSE(gameManager->canvasTransition->IsBusy()) << "the dialogue comes first";
    CanvasDialogue::Instance->Skip();
    // No frame runs between Skip and this check, so the transition must start as part of ending
    // the dialogue.
    EXPECT_TRUE(gameManager->canvasTransition->IsBusy());
    ASSERT_TRUE(Until([&] { return !gameManager->canvasTransition->IsBusy(); }, 30));
    // The battle screen is hidden here so that the later wait for it cannot be met by the first
    // battle.
    navigation->battleScreen->Hide();
    Frames(2);

    room->gameObject()->SetActive(true);
    Frames(1);
    MissionData plain = Made("Plain", 1);
    room->missionDetails->SetData(plain);
    room->missionDetails->AcceptMission();
    EXPECT_TRUE(gameManager->canvasTransition->IsBusy());
    ASSERT_TRUE(Until([&] { return Shown(navigation->battleScreen); }, 10));
    ASSERT_TRUE(BattleSystem::Instance->state().mission);
    // The name shows that the second mission reached the battle and that Talk was not left over
    // from the first half.
    EXPECT_EQ(BattleSystem::Instance->state().mission->name, "Plain");
    navigation->battleScreen->Hide();
    Until([&] { return !gameManager->canvasTransition->IsBusy(); }, 10);
}

TEST_F(KageRoomTest, ClosingTheRoomReturnsTheBoardToItsGrades) {
    room->ShowMissionsList("D");
    ASSERT_TRUE(room->btnClose->Click());
    // The closing has to finish first, because the Toggle that follows is meant to open the room.
    ASSERT_TRUE(Until([&] { return !room->gameObject()->activeSelf(); }, 5));
    room->Toggle();
    Frames(1);
    EXPECT_EQ(room->title->text, "Missions");
    EXPECT_TRUE(Shown(room->gradeSelect));
    // The grades are the top view, so there is nothing for Back to lead to and its button is
    // hidden.
    EXPECT_FALSE(room->btnBack->gameObject()->activeSelf());
}

}  // namespace
