// The exams as a player walks them: from the village's rank road into an exam, through a
// stage's battle and back, with the stage in the saved game and the user document.
#include <gtest/gtest.h>

#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/fighter_catalogue.h"
#include "battle/spawn_system.h"
#include "battle/stats_override_library.h"
#include "data/catalogue_loader.h"
#include "data/raw_data_codec.h"
#include "data/raw_data_slot_codec.h"
#include "exams/exam_catalogue.h"
#include "exams/minigame_runner.h"
#include "exams/exam_progress.h"
#include "exams/promotion_exam.h"
#include "game_world.h"
#include "hub/main_hub.h"
#include "player/rank_progress.h"
#include "shell/canvas_transition.h"
#include "world/canvas_dialogue.h"
#include "world/canvas_mission_complete.h"
#include "world/village_screen.h"

using namespace testing_support;

namespace {

// Plays whole exam walks through the real screens: a prepared character, the hub, the village's
// rank road, the exam window, a battle or minigame, and the village again. The helpers follow that
// order, and each waits for the screen the next one needs, so they must be called in sequence.
// PlayCharacter comes before StartGame, and tests adjust the character in between. At the end a
// test compares the character in memory with the decoded save, and after a win also with the user
// document.
class ExamRoad : public GameWorld {
protected:
    ExamRoad() : GameWorld(kServices | kWallet) {}

    void SetUp() override {
        // These catalogues are static and outlive a test, so what an earlier test loaded is
        // dropped before this one loads its own.
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        ExamCatalogue::Reset();
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
    }
    void TearDown() override {
        FighterCatalogue::Reset();
        StatsOverrideLibrary::Reset();
        // The reward total is static too; without this the gold of a won battle would carry over
        // into the next test.
        CanvasMissionComplete::totalGoldReward = 0;
    }
    // Puts the character in a known state with every exam at zero, so a test sets only the
    // progress it is about. The returned reference is the played character itself, which is why
    // tests can write a stage through it.
    PlayerData& PlayCharacter(int level, const char* rank) {
        SeedUserDocument();
        PlayerData& data = Play();
        data.level = level;
        data.xp = 0;
        data.statPts = 0;
        data.rank = rank;
        data.division.clear();
        data.activePet.clear();
        data.recruits.clear();
        data.chuninExamStage = data.joninExamStage = data.specialJoninExamStage = 0;
        data.specialJoninExamSubChapter = data.ninjaTutorExamStage = data.ninjaTutorExamSubChapter = 0;
        return data;
    }
    void StartGame() {
        scene = engine::GameObject::Create("Game");
        scene->AddComponent<ui::RectTransform>()->Stretch();
        bool loaded = false;
        // Loading finishes through a callback, and the hub is created only once that has come.
        CatalogueLoader::CreateManagers(scene, [&] { loaded = true; });
        ASSERT_TRUE(Until([&] { return loaded; }, 60));
        hub = MainHub::Create(scene);
        Frames(2);
    }
    bool Idle() const { return !gameManager->canvasTransition->IsBusy(); }
    // Into the village, then the exam its rank road leads to.
    PromotionExam* OpenExamFromTheRankRoad() {
        EXPECT_TRUE(hub->btnVillage->Click());
        // The rank road has to exist and the transition has to be over before the click; the
        // village screen alone is not enough.
        EXPECT_TRUE(Until([&] { return navigation->villageScreen && navigation->villageScreen->rankProgress && Idle(); }, 60));
        VillageScreen* village = navigation->villageScreen;
        if (!village) return nullptr;
        Settle();
        EXPECT_TRUE(village->rankProgress->GetComponent<ui::Button>()->Click());
        EXPECT_TRUE(Until([&] { return village->promotionExam != nullptr; }, 10));
        Frames(2);
        return village->promotionExam;
    }
    BattleScreen* WaitForTheBattle() {
        BattleScreen* screen = navigation->battleScreen;
        // An active screen can still be setting up, so setupDone is awaited as well before anyone
        // looks for enemies.
        EXPECT_TRUE(Until([&] { return screen->gameObject()->activeSelf() && screen->battleStarter->setupDone(); }, 60));
        return screen;
    }
    // Each pass takes the full MaxHp from every available enemy, then waits for whichever comes
    // next: the mission's end, the pointer to the next stage, or a conversation, which is tapped
    // through. Passes repeat because a battle may bring more enemies later.
    void WinTheBattle() {
        BattleScreen* screen = WaitForTheBattle();
        for (int guard = 0; guard < 20 && !screen->canvasMissionComplete->gameObject()->activeSelf(); ++guard) {
            while (Character* enemy = screen->spawnSystem->GetAvailableEnemy()) enemy->CutHp(enemy->MaxHp());
            // The result of this wait is ignored on purpose: a pass in which nothing came is
            // followed by another, at most 20 in all, and the assertion after the loop decides.
            Until([&] {
                return screen->canvasMissionComplete->gameObject()->activeSelf() ||
                       screen->battleStarter->canvasNextStagePointer->activeSelf() || CanvasDialogue::Instance->Running();
            }, 20);
            for (int taps = 0; CanvasDialogue::Instance->Running() && taps < 20; ++taps) {
                CanvasDialogue::Instance->Next();
                Frames(2);
            }
        }
        ASSERT_TRUE(screen->canvasMissionComplete->gameObject()->activeSelf());
    }
    void BackInTheVillage() {
        ASSERT_TRUE(Until([&] { return navigation->villageScreen && !Shown(navigation->battleScreen) && Idle(); }, 60));
        // The tests read the save and the user document right after this helper, so pending work
        // gets several rounds to finish first.
        for (int i = 0; i < 4; ++i) Settle();
    }
    // Decodes in two layers, first the slot container and then the record in slot 0. Either one
    // failing gives nullopt, so callers assert on the result before they read a field.
    std::optional<RawData> Saved() {
        auto slots = RawDataSlotCodec::Read(SavedGame().second);
        if (!slots) return std::nullopt;
        auto record = RawDataCodec::Read(slots.value.slot0.value_or(""));
        return record ? std::optional<RawData>(record.value) : std::nullopt;
    }

    engine::GameObject* scene = nullptr;
    MainHub* hub = nullptr;
};

TEST_F(ExamRoad, AWonChuninBattleLandsInTheSaveAndTheUserDocument) {
    // One stage is already behind the character, so the second is the one to play, and winning it
    // must move the count from 1 to 2.
    PlayCharacter(20, "Genin").chuninExamStage = 1;
    StartGame();
    PromotionExam* exam = OpenExamFromTheRankRoad();
    ASSERT_NE(exam, nullptr);
    EXPECT_EQ(exam->rank, NinjaRank::Chunin);
    ASSERT_TRUE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnStage2")->Click());
    ASSERT_TRUE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnBegin")->Click());
    ASSERT_TRUE(NoticeIs(PromotionExam::kFightAlone));
    // The battle starts only after the fight-alone notice has been accepted.
    ASSERT_TRUE(Answer(true));
    WinTheBattle();
    // Checked while still on the battle screen, to show that the win itself records the stage. The
    // same check back in the village shows that the return does not count it again.
    EXPECT_EQ(Played()->chuninExamStage, 2) << "recorded by the win";
    ASSERT_TRUE(navigation->battleScreen->canvasMissionComplete->btnBackToVillage->Click());
    BackInTheVillage();
    EXPECT_FALSE(ErrorShown()) << ShownCode();
    EXPECT_EQ(Played()->chuninExamStage, 2);
    const std::optional<RawData> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->chuninExamStage, 2);
    EXPECT_EQ(IntAt(UserPath(), "exam_chunin_stage"), 2);
}

// A division battle left before its end gives the character back its old division, in the
// saved game too; only a win moves the exam on.
TEST_F(ExamRoad, ALeftDivisionBattleLeavesNoDivisionInTheSave) {
    PlayerData& data = PlayCharacter(60, "Jounin");
    // Stage 0 with sub-chapter 2 is the position the test expects to find unchanged at the end.
    ExamProgress::Record(NinjaRank::SpecialJounin, 0, 2, data);
    StartGame();
    PromotionExam* exam = OpenExamFromTheRankRoad();
    ASSERT_NE(exam, nullptr);
    ASSERT_EQ(exam->rank, NinjaRank::SpecialJounin);
    exam->SelectChapter(2);
    ASSERT_TRUE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnBegin")->Click());
    ASSERT_TRUE(Answer(true));
    WaitForTheBattle();
    EXPECT_EQ(Played()->division, "Intelligence") << "the stage's division in its battle";
    ASSERT_NE(BattleSystem::Instance, nullptr);
    // Leaves with the enemies still standing, so the battle ends without a win.
    BattleSystem::Instance->BackToVillage();
    BackInTheVillage();
    EXPECT_EQ(Played()->division, "");
    // The division is cleared but the progress stays at (0, 2): leaving neither advances the exam
    // nor sets it back.
    EXPECT_EQ(*ExamProgress::Get(NinjaRank::SpecialJounin, *Played()), std::pair(0, 2));
    const std::optional<RawData> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->division, "");
    EXPECT_EQ(saved->specialJoninExamSubChapter, 2);
}

// A minigame hides the village and the bars while it runs and brings them back with its
// result, which the save and the user document then hold.
TEST_F(ExamRoad, APassedRunnerBringsTheVillageBackAndLandsInTheSave) {
    PlayerData& data = PlayCharacter(60, "Jounin");
    ExamProgress::Record(NinjaRank::SpecialJounin, 1, 1, data);
    StartGame();
    PromotionExam* exam = OpenExamFromTheRankRoad();
    ASSERT_NE(exam, nullptr);
    // Kept from before the start, because the test later asks this same village whether it is
    // hidden, shown again and rid of its exam.
    VillageScreen* village = navigation->villageScreen;
    ASSERT_TRUE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnStage2")->Click());
    ASSERT_TRUE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnBegin")->Click());
    // Gives each line three frames before moving on, and stops after 20 taps so that an endless
    // conversation cannot hang the test.
    auto tapThrough = [&] {
        for (int taps = 0; CanvasDialogue::Instance->Running() && taps < 20; ++taps) {
            Frames(3);
            CanvasDialogue::Instance->Next();
        }
    };
    ASSERT_TRUE(Until([&] { return CanvasDialogue::Instance->Running(); }, 5)) << "the proctor's opening";
    tapThrough();
    // The argument true includes inactive children, since the runner may not be showing yet; the
    // wait below is what sees it become active.
    auto* runner = exam->gameObject()->FindChild("MinigameRunner")->GetComponentInChildren<MinigameRunner>(true);
    ASSERT_NE(runner, nullptr);
    // Short laps with nothing in the way.
    runner->distance = 25;
    // With no obstacles the runner reaches the end of its laps without any input from the test.
    runner->obstacles.clear();
    ASSERT_TRUE(Until([&] { return runner->gameObject()->activeInHierarchy() && !runner->isPaused; }, 10));
    EXPECT_FALSE(village->gameObject()->activeSelf()) << "the village is hidden while the runner runs";
    ASSERT_TRUE(Until([&] { return runner->ended(); }, 90)) << "three laps";
    ASSERT_TRUE(Until([&] { return CanvasDialogue::Instance->Running(); }, 5)) << "the proctor's verdict";
    tapThrough();
    // The village letting go of its exam marks the window as closed; the exam and runner pointers
    // are not used after this.
    ASSERT_TRUE(Until([&] { return village->promotionExam == nullptr && Idle(); }, 30));
    for (int i = 0; i < 4; ++i) Settle();
    EXPECT_TRUE(village->gameObject()->activeSelf());
    EXPECT_FALSE(ErrorShown()) << ShownCode();
    const std::optional<RawData> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->specialJoninExamStage, 1);
    // Passing moves the sub-chapter from 1 to 2 while the stage stays at 1.
    EXPECT_EQ(saved->specialJoninExamSubChapter, 2);
    EXPECT_EQ(IntAt(UserPath(), "exam_special_jounin_sub_chapter"), 2);
}

}  // namespace
