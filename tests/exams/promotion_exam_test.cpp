// The exam screens as a player drives them: the gates, the windows each stage opens, the
// teammate rules, the clip before a battle, and the results that record progress once.
#include <gtest/gtest.h>

#include <vector>

#include "battle/battle_system.h"
#include "content/template.h"
#include "exams/canvas_chunin_exam_quiz.h"
#include "exams/canvas_exam_summary.h"
#include "exams/canvas_jounin_exam_hand_seals.h"
#include "exams/canvas_kekkai_puzzle.h"
#include "exams/exam_catalogue.h"
#include "exams/minigame_body_figures.h"
#include "exams/minigame_chakra_build_up.h"
#include "exams/minigame_heal.h"
#include "exams/minigame_weapon_weight.h"
#include "exams/minigame_fps.h"
#include "exams/minigame_runner.h"
#include "exams/minigame_weapon_selection.h"
#include "exams/exam_progress.h"
#include "exams/minigame_fruit_ninja.h"
#include "exams/promotion_exam.h"
#include "fruit_slicing_player.h"
#include "game_world.h"
#include "services/video_player.h"
#include "shell/audio_manager.h"
#include "shell/canvas_transition.h"
#include "shell/dialogue_box.h"

using namespace testing_support;

namespace {

// Ends every dialogue at once and remembers which were played.
class InstantDialogues : public DialogueBox {
public:
    // The id is noted before the callback runs, because the callback may start another dialogue
    // and `played` has to keep the order in which they began. The callback runs inside this call,
    // so whatever waits for a dialogue to end goes on without a frame passing.
    void Show(const SODialogue& dialogue, bool, std::function<void()> onEnd) override {
        played.push_back(dialogue.id);
        if (onEnd) onEnd();
    }
    std::vector<std::string> played;
};

// A test makes a player with Character, sets progress through ExamProgress, opens an exam screen
// with Open and starts a stage with BeginAt. What follows is read from Popup, Gone, Progress and
// Saves. No battle is fought: a filled BattleSystem::OnBattleFinish means that one has started,
// and calling it is winning. That callback is static, so loops empty it between cases.
class PromotionExamTest : public GameWorld {
protected:
    PromotionExamTest() : GameWorld(kServices | kWallet) {
        ExamCatalogue::Reset();
        InstallCatalogues();
        PromotionExam::RegisterTemplates();
        // The instance points at a member of this fixture, so dialogues end at once and are
        // recorded. The destructor has to clear it before that member is gone.
        DialogueBox::Instance = &dialogues;
        // The wallet takes the place of the HUD's funds display, which lets the tests see the HUD
        // hidden and shown again.
        gameManager->canvasFunds = wallet;
    }
    // These statics outlive the fixture. Left set, they would carry callbacks into the next test
    // that refer to screens of this one.
    ~PromotionExamTest() override {
        DialogueBox::Instance = nullptr;
        BattleSystem::OnBattleFinish = nullptr;
        BattleSystem::OnBattleClosed = nullptr;
    }

    // Progress in the four exams, the division and the recruits are set anew, so a case in a loop
    // does not inherit from the one before. The recruits share one id, as these tests vary only
    // their number. The returned reference is the played character itself, and tests go on
    // changing it before they open an exam.
    PlayerData& Character(int level, int teammates = 0) {
        PlayerData& data = Play();
        data.level = level;
        data.rank = "Genin";
        data.division.clear();
        data.chuninExamStage = data.joninExamStage = data.specialJoninExamStage = 0;
        data.specialJoninExamSubChapter = data.ninjaTutorExamStage = data.ninjaTutorExamSubChapter = 0;
        data.recruits.assign(static_cast<std::size_t>(teammates), "recruit");
        SeedUserDocument();
        return data;
    }
    PromotionExam* Open(NinjaRank rank) {
        // The last branch takes whatever rank is not named above, so a further rank would open the
        // Ninja Tutor exam until it gets a line here.
        const char* reference = rank == NinjaRank::Chunin          ? "ChuninExam"
                                : rank == NinjaRank::Jounin        ? "JouninExam"
                                : rank == NinjaRank::SpecialJounin ? "SpecialJouninExam"
                                                                   : "NinjaTutorExam";
        engine::GameObject* root = content::Instantiate(reference, nullptr);
        exam = root ? root->GetComponent<PromotionExam>() : nullptr;
        // The plain pointer says nothing once the screen is destroyed, so a reference that becomes
        // empty is kept beside it for Gone to ask.
        if (exam) examRef = exam->RefAs(exam);
        Frames(2);
        return exam;
    }
    // A closed exam may be destroyed already, waiting to be destroyed, or merely hidden. The empty
    // reference is tested first because the other two checks go through it.
    bool Gone() const { return !examRef || examRef->gameObject()->destroyPending() || !examRef->gameObject()->activeSelf(); }
    engine::GameObject* Window(const std::string& name) { return exam->gameObject()->FindChild(name); }
    // Picks the stage (from 1) and the chapter as the controls do, then presses Begin.
    void BeginAt(int stage, int chapter = 1) {
        // Stages count from 1 here and from 0 in SelectExam, so stage 3 selects index 2. The
        // chapter is picked after its stage, and chapter 1 is left to the screen's own default.
        // Selecting directly also reaches a stage whose button is disabled.
        exam->SelectExam(stage - 1);
        if (chapter > 1) exam->SelectChapter(chapter);
        ASSERT_TRUE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnBegin")->Click());
        Frames(2);
    }
    // True as soon as the transition is no longer busy, which is at once if none is running; false
    // if it is still busy after 30 seconds.
    bool CurtainCovered() {
        return Until([&] { return !gameManager->canvasTransition->IsBusy(); }, 30);
    }
    // The first number is how many stages are complete, the second the chapter to take next in the
    // following stage. {5, 2} means five stages done and chapter 2 of stage 6 open. Exams without
    // chapters keep 0 as the second. The pair is a copy, so it does not follow later changes.
    std::pair<int, int> Progress(NinjaRank rank) { return *ExamProgress::Get(rank, *Played()); }
    // Tests compare this number before and after a result, so its starting value does not matter.
    std::int64_t Saves() { return SavedGame().first; }

    InstantDialogues dialogues;
    PromotionExam* exam = nullptr;
    engine::Ref<PromotionExam> examRef;
};

TEST_F(PromotionExamTest, OnlyTheExamsOwnLevelPassesItsGate) {
    struct Case {
        NinjaRank rank;
        int level;
        const char* message;
    };
    // The level has to match exactly: for the Chunin exam 19 and 21 are both refused and 20
    // passes. An empty message marks a case that gets through.
    const Case cases[] = {
        {NinjaRank::Chunin, 19, "You are not qualified to take the Chunin exam yet.\nLevel Required: 20"},
        {NinjaRank::Chunin, 21, "You are not qualified to take the Chunin exam yet.\nLevel Required: 20"},
        {NinjaRank::Chunin, 20, ""},
        {NinjaRank::Jounin, 39, "You are not qualified to take the Jounin exam yet.\nLevel Required: 40"},
        {NinjaRank::Jounin, 40, ""},
        {NinjaRank::SpecialJounin, 61, "You are not qualified to take the Special Jounin exam yet.\nLevel Required: 60"},
        {NinjaRank::SpecialJounin, 60, ""},
        {NinjaRank::NinjaTutor, 79, "You are not qualified to take the Ninja Tutor exam yet.\nLevel Required: 80"},
        {NinjaRank::NinjaTutor, 80, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.rank)) + " at " + std::to_string(c.level));
        Character(c.level);
        ASSERT_NE(Open(c.rank), nullptr);
        BeginAt(1);
        EXPECT_EQ(Popup(), c.message);
        // The first stage's window opens only past the gate.
        EXPECT_EQ(Shown(exam->exams[0]), std::string(c.message).empty());
        EXPECT_EQ(Shown(exam->canvasSummary), !std::string(c.message).empty());
        DismissPopup();
        // Closed by hand in both outcomes, so the next case does not open its exam on top of this
        // one.
        exam->Close();
        Frames(2);
    }
}

TEST_F(PromotionExamTest, ACompletedStageOrChapterOnlySaysSo) {
    struct Case {
        NinjaRank rank;
        int level;
        int stage, chapter;  // progress
        int pickStage, pickChapter;
        bool completed;
        int teammates;
    };
    // With two stages complete, stages 1 and 2 only say so and stage 3 starts. With progress {2,
    // 2}, chapter 1 of stage 3 is complete and chapter 2 is open. The teammate counts are chosen
    // so that no teammate notice gets in the way: Chunin stage 3 takes none.
    const Case cases[] = {
        {NinjaRank::Chunin, 20, 2, 0, 1, 1, true, 1},
        {NinjaRank::Chunin, 20, 2, 0, 2, 1, true, 1},
        {NinjaRank::Chunin, 20, 2, 0, 3, 1, false, 0},
        {NinjaRank::SpecialJounin, 60, 2, 2, 3, 1, true, 1},
        {NinjaRank::SpecialJounin, 60, 2, 2, 3, 2, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pickStage) + "-" + std::to_string(c.pickChapter));
        PlayerData& data = Character(c.level, c.teammates);
        ExamProgress::Record(c.rank, c.stage, c.chapter, data);
        ASSERT_NE(Open(c.rank), nullptr);
        BeginAt(c.pickStage, c.pickChapter);
        EXPECT_EQ(Popup(), c.completed ? PromotionExam::kCompleted : "");
        EXPECT_EQ(static_cast<bool>(BattleSystem::OnBattleFinish), !c.completed) << "the stage's battle started";
        // Neither the notice nor the start of a battle may move the progress.
        EXPECT_EQ(Progress(c.rank), std::pair(c.stage, c.rank == NinjaRank::Chunin ? 0 : c.chapter));
        DismissPopup();
        // Left filled, it would look like a started battle to the next case.
        BattleSystem::OnBattleFinish = nullptr;
        // Starting a battle has already closed the exam, so the plain pointer is used only after
        // Gone says it still may be.
        if (!Gone()) exam->Close();
        Frames(2);
    }
}

TEST_F(PromotionExamTest, TeammatesAreRecommendedOrRefusedAsTheStageSays) {
    // `progress` counts completed stages, so the stage under test is the one after it: 2 means
    // stage 3.
    struct Case {
        NinjaRank rank;
        int level;
        int progress;
        int teammates;
        const char* popup;
        bool startsAtOnce;
    };
    // Chunin stage 3 and Jounin stage 2 refuse teammates. Stage 4 of both exams asks before
    // letting the player fight alone, and one recruit is enough to skip the question.
    const Case cases[] = {
        {NinjaRank::Chunin, 20, 2, 2, PromotionExam::kNoTeammates, false},
        {NinjaRank::Chunin, 20, 2, 0, "", true},
        {NinjaRank::Chunin, 20, 3, 0, PromotionExam::kFightAlone, false},
        {NinjaRank::Chunin, 20, 3, 1, "", true},
        {NinjaRank::Jounin, 40, 1, 1, PromotionExam::kNoTeammates, false},
        {NinjaRank::Jounin, 40, 3, 0, PromotionExam::kFightAlone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.rank)) + " stage " + std::to_string(c.progress + 1) + " with " +
                     std::to_string(c.teammates));
        PlayerData& data = Character(c.level, c.teammates);
        ExamProgress::Record(c.rank, c.progress, 0, data);
        ASSERT_NE(Open(c.rank), nullptr);
        BeginAt(c.progress + 1);
        EXPECT_EQ(Popup(), c.popup);
        EXPECT_EQ(static_cast<bool>(BattleSystem::OnBattleFinish), c.startsAtOnce);
        EXPECT_EQ(Gone(), c.startsAtOnce) << "starting a battle closes the exam";
        // One side is made a std::string so that the texts are compared; two plain character
        // pointers would compare addresses.
        if (c.popup == std::string(PromotionExam::kNoTeammates)) {
            ASSERT_TRUE(PressYes());
            Frames(2);
            EXPECT_TRUE(Shown(exam->canvasSummary)) << "its OK leads back to the summary";
            EXPECT_FALSE(BattleSystem::OnBattleFinish);
        }
        if (c.popup == std::string(PromotionExam::kFightAlone)) {
            // Refusing comes first because it leaves the exam open, so the same screen can be
            // asked again and accepted. Accepting closes it.
            ASSERT_TRUE(Answer(false));
            EXPECT_TRUE(Shown(exam->canvasSummary));
            EXPECT_FALSE(BattleSystem::OnBattleFinish);
            BeginAt(c.progress + 1);
            ASSERT_TRUE(Answer(true));
            EXPECT_TRUE(BattleSystem::OnBattleFinish) << "fighting alone starts the battle";
            EXPECT_TRUE(Gone());
        }
        BattleSystem::OnBattleFinish = nullptr;
        if (!Gone()) exam->Close();
        Frames(2);
    }
}

// A won battle records its stage when the battle says so, once however often it says so; the
// stage's division holds for its battle alone.
TEST_F(PromotionExamTest, AWonBattleRecordsItsStageOnceAndADivisionLastsOneBattle) {
    // `before` and `afterWin` are progress pairs. An empty `divisionInBattle` means that the stage
    // lends no division and the character keeps the one held.
    struct Case {
        NinjaRank rank;
        int level;
        std::pair<int, int> before;
        int stage, chapter;
        const char* divisionInBattle;
        std::pair<int, int> afterWin;
    };
    // A win moves to the next chapter, or to chapter 1 of the next stage after the last one: {5,
    // 1} becomes {5, 2}, while {5, 3} becomes {6, 1}. The Chunin and Jounin exams have no
    // chapters, so {1, 0} becomes {2, 0}.
    const Case cases[] = {
        {NinjaRank::Chunin, 20, {1, 0}, 2, 1, "", {2, 0}},
        {NinjaRank::Jounin, 40, {3, 0}, 4, 1, "", {4, 0}},
        {NinjaRank::SpecialJounin, 60, {0, 2}, 1, 2, "Intelligence", {1, 1}},
        {NinjaRank::SpecialJounin, 60, {2, 2}, 3, 2, "Sensation", {3, 1}},
        {NinjaRank::SpecialJounin, 60, {4, 2}, 5, 2, "Medical", {5, 1}},
        {NinjaRank::SpecialJounin, 60, {5, 1}, 6, 1, "", {5, 2}},
        {NinjaRank::SpecialJounin, 60, {5, 3}, 6, 3, "", {6, 1}},
        {NinjaRank::NinjaTutor, 80, {3, 2}, 4, 2, "", {4, 1}},
    };
    for (const bool won : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ToString(c.rank)) + " " + std::to_string(c.stage) + "-" + std::to_string(c.chapter) +
                         (won ? " won" : " lost"));
            PlayerData& data = Character(c.level, 1);
            ExamProgress::Record(c.rank, c.before.first, c.before.second, data);
            // Whatever the character held before is what a lost battle must give back.
            data.division = "Offense";
            ASSERT_NE(Open(c.rank), nullptr);
            BeginAt(c.stage, c.chapter);
            ASSERT_TRUE(BattleSystem::OnBattleFinish);
            EXPECT_EQ(Played()->division, *c.divisionInBattle ? c.divisionInBattle : "Offense");
            if (won) {
                // A copy is called, so the second call can be made whatever the first does to the
                // static. Heard twice, the win at {5, 1} would give {5, 3} instead of {5, 2}.
                const auto finish = BattleSystem::OnBattleFinish;
                finish();
                finish();
                EXPECT_EQ(Progress(c.rank), c.afterWin);
            } else {
                // A loss is a battle that closes without OnBattleFinish being called, so progress
                // stays as recorded. In the exams with chapters, a recorded chapter 0 reads back
                // as 1.
                EXPECT_EQ(Progress(c.rank), std::pair(c.before.first, c.rank == NinjaRank::Chunin || c.rank == NinjaRank::Jounin
                                                                          ? 0
                                                                          : (c.before.second == 0 ? 1 : c.before.second)));
            }
            // The callback is taken out of the static before it runs, so it cannot be run a second
            // time from there. The division is settled by this close, which is why it is checked
            // afterwards.
            if (BattleSystem::OnBattleClosed) std::exchange(BattleSystem::OnBattleClosed, nullptr)();
            // The condition is the win and the rank together. A won Chunin, Jounin or Ninja Tutor
            // battle therefore leaves "Offense" in place.
            EXPECT_EQ(Played()->division, won && c.rank == NinjaRank::SpecialJounin ? "" : "Offense")
                << "won, the exam clears the division; lost, the old one is back";
            BattleSystem::OnBattleFinish = nullptr;
            Frames(2);
        }
    }
}

TEST_F(PromotionExamTest, TheClipPlaysBeforeTheSecondFinalTrial) {
    PlayerData& data = Character(60, 1);
    // Five stages done with chapter 2 next, which is the chapter that has the clip.
    ExamProgress::Record(NinjaRank::SpecialJounin, 5, 2, data);
    ASSERT_NE(Open(NinjaRank::SpecialJounin), nullptr);
    ASSERT_EQ(exam->videoPreviews.size(), 1u);
    services::VideoPlayer* video = exam->videoPreviews[0].video;
    // Music has to be playing first, or the empty clip checked below would prove nothing.
    AudioManager::Instance->PlayBgm("audio/music/village.ogg", 1);
    BeginAt(6, 2);
    EXPECT_TRUE(Shown(exam->canvasVideos));
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_EQ(AudioManager::Instance->bgm1->clip, "") << "the clip silences the music";
    EXPECT_FALSE(BattleSystem::OnBattleFinish) << "no battle before the clip has ended";
    // Stops half a second before the clip's end to show that the battle waits for the whole of it;
    // the two seconds that follow cover the end and the start of the battle.
    Advance(video->seconds - 0.5);
    EXPECT_FALSE(BattleSystem::OnBattleFinish);
    ASSERT_TRUE(Until([&] { return static_cast<bool>(BattleSystem::OnBattleFinish); }, 2));
    EXPECT_TRUE(Gone());
    // Lost, the pair stays where it was; won, it is the battle's own.
    EXPECT_EQ(Progress(NinjaRank::SpecialJounin), std::pair(5, 2));
    // Emptying the static and calling what it held wins the battle and leaves nothing behind for a
    // later test.
    std::exchange(BattleSystem::OnBattleFinish, nullptr)();
    EXPECT_EQ(Progress(NinjaRank::SpecialJounin), std::pair(5, 3));
}

TEST_F(PromotionExamTest, AStageWithoutItsWindowIsComingSoon) {
    PlayerData& data = Character(80, 1);
    // Four stages are complete, so stage 5 is next in line and the refusal cannot come from
    // unfinished stages before it.
    ExamProgress::Record(NinjaRank::NinjaTutor, 4, 0, data);
    ASSERT_NE(Open(NinjaRank::NinjaTutor), nullptr);
    EXPECT_FALSE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnStage5")->interactable);
    // The stage's button is disabled, so BeginAt selects the stage directly and Begin itself has
    // to refuse.
    BeginAt(5);
    EXPECT_EQ(Popup(), PromotionExam::kComingSoon);
    EXPECT_FALSE(exam->btnClaimReward->activeSelf()) << "four stages never complete this exam";
}

// A minigame's result, reported twice, is heard once: one record, one save, one close.
TEST_F(PromotionExamTest, MinigamesRecordTheirPassOnceAndFailuresNothing) {
    struct Case {
        NinjaRank rank;
        int level;
        std::pair<int, int> before;
        int stage;
        const char* window;
        std::pair<int, int> afterPass;
    };
    // These are first chapters, so a pass opens the second chapter of the same stage: {1, 1}
    // becomes {1, 2}. The stage number is one more than the completed stages.
    const Case cases[] = {
        {NinjaRank::SpecialJounin, 60, {1, 1}, 2, "MinigameRunner", {1, 2}},
        {NinjaRank::SpecialJounin, 60, {3, 1}, 4, "MinigameFPS", {3, 2}},
        {NinjaRank::SpecialJounin, 60, {4, 1}, 5, "MinigameHeal", {4, 2}},
        {NinjaRank::NinjaTutor, 80, {0, 1}, 1, "WeaponWeights", {0, 2}},
        {NinjaRank::NinjaTutor, 80, {1, 1}, 2, "BodyFigures", {1, 2}},
        {NinjaRank::NinjaTutor, 80, {3, 1}, 4, "ChakraBuildUp", {3, 2}},
    };
    for (const bool pass : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.window) + (pass ? " passed" : " failed"));
            PlayerData& data = Character(c.level);
            ExamProgress::Record(c.rank, c.before.first, c.before.second, data);
            ASSERT_NE(Open(c.rank), nullptr);
            // Cleared after opening, so that the list holds what the stage itself plays.
            dialogues.played.clear();
            // Looked up while still hidden, hence the `true`, because their rounds have to be
            // shortened before the stage begins. The lookups give null for a window that holds
            // another minigame, and the branches below rely on that to tell them apart.
            auto* body = Window(c.window)->GetComponentInChildren<CanvasMinigameBodyFigures>(true);
            auto* chakra = Window(c.window)->GetComponentInChildren<CanvasMinigameChakraBuildUp>(true);
            // The shortest runs: no round at all, or one red tap.
            if (body) body->rounds.clear();
            if (chakra) chakra->stages = {{100, 20, 1}};
            BeginAt(c.stage);
            ASSERT_TRUE(CurtainCovered());
            auto* fps = Window(c.window)->GetComponentInChildren<MinigameFps>(true);
            auto* runner = Window(c.window)->GetComponentInChildren<MinigameRunner>(true);
            auto* heal = Window(c.window)->GetComponentInChildren<MinigameHeal>(true);
            auto* weights = Window(c.window)->GetComponentInChildren<CanvasMinigameWeaponWeight>(true);
            ASSERT_TRUE(fps || runner || body || chakra || heal || weights);
            if (body || chakra) {
                ASSERT_TRUE(Shown(body ? body->gameObject() : chakra->gameObject()));
            }
            if (heal) {
                ASSERT_TRUE(Shown(heal));
            }
            if (weights) {
                ASSERT_TRUE(Shown(weights));
            }
            if (fps) {
                ASSERT_TRUE(Shown(fps));
            }
            if (runner) {
                ASSERT_TRUE(Shown(runner));
            }
            EXPECT_EQ(dialogues.played, std::vector<std::string>{"dlg_exam_trial_intro"});
            EXPECT_FALSE(Shown(wallet)) << "the HUD is hidden during the minigame";
            // Counted once the minigame is up, so that saves made on the way in are not taken for
            // the result's.
            const std::int64_t saves = Saves();
            if ((body || chakra) && pass) {
                engine::GameObject* root = body ? body->gameObject() : chakra->gameObject();
                ASSERT_TRUE(ButtonAt(root, "BtnStart")->Click());
                if (chakra) {
                    // The red one appears only after the start, so the test waits for it before
                    // tapping.
                    ASSERT_TRUE(Until([&] { return chakra->RedOne() != nullptr; }, 10));
                    ASSERT_TRUE(chakra->RedOne()->GetComponent<ui::Button>()->Click());
                }
            } else if (body || chakra) {
                ButtonAt(body ? body->gameObject() : chakra->gameObject(), "BtnGiveUp")->Click();
            } else if (fps && pass) {
                // One hit a stage, every dummy hit as it stands up.
                for (auto& config : fps->stageConfigs) config = {1, 3, 1, 1, 1, 0};
                ButtonAt(fps->gameObject(), "Bg/Instructions/BtnStart")->Click();
                // The limit of 900 frames ends the loop if the run never finishes; the wait for
                // the exam to close then fails instead of the test hanging.
                for (int frame = 0; frame < 900 && fps->playing(); ++frame) {
                    for (Dummy* dummy : fps->Standing()) dummy->Hit();
                    Frames(1);
                }
            } else if (heal && pass) {
                // One short patient a stage, healed as it arrives.
                for (auto& config : heal->stageConfigs) config = {1, 1, 5, 0.2f, 0.2f, 0};
                ButtonAt(heal->gameObject(), "Content/Instruction/BtnStart")->Click();
                // Success closes the exam while the wait below is still polling, so the game is
                // held by a reference that is tested before use.
                engine::Ref<MinigameHeal> live = heal->RefAs(heal);
                ASSERT_TRUE(Until([&] {
                    if (!live || live->finished()) return true;
                    for (MinigameHealNpc* npc : live->Patients()) {
                        CanvasMinigameNpcHeal* panel = npc->canvas;
                        // Gives the panel the entry it expects next, at its current position.
                        // Panels that are done or have no sequence yet are skipped, since there
                        // would be no such entry to read.
                        if (!panel->done() && !panel->sequence().empty()) panel->Heal(panel->sequence()[static_cast<std::size_t>(panel->position())]);
                    }
                    return false;
                }, 60));
            } else if (heal) {
                ButtonAt(heal->gameObject(), "BtnGiveUp")->Click();
            } else if (weights && pass) {
                // One question, answered right.
                weights->roundCount = 1;
                weights->stagesPerRound = 1;
                ButtonAt(weights->gameObject(), "BtnStart")->Click();
                ASSERT_TRUE(Until([&] { return weights->asking(); }, 10));
                // True chooses the left plate. On a tie that is left as well, which also counts as
                // right.
                weights->Choose(weights->leftWeight >= weights->rightWeight);
            } else if (weights) {
                ButtonAt(weights->gameObject(), "BtnGiveUp")->Click();
            } else if (runner && pass) {
                // Short laps with nothing in the way.
                runner->distance = 25;
                runner->obstacles.clear();
                // No button is pressed: the runner advances by itself, and the wait ends when lap
                // 3 stands at 0 metres.
                ASSERT_TRUE(Until([&] { return runner->lap() == 3 && runner->metres() == 0; }, 90));
            } else {
                // Leaving the run is its failure.
                ButtonAt((fps ? fps->gameObject() : runner->gameObject()), fps ? "Bg/BtnGiveUp" : "Content/BtnGiveUp")->Click();
            }
            // The way out has a transition of its own; the exam closes and the HUD returns with
            // it, so both are checked after it.
            ASSERT_TRUE(CurtainCovered());
            ASSERT_TRUE(Until([&] { return Gone(); }, 10));
            Settle();
            EXPECT_TRUE(Shown(wallet));
            EXPECT_EQ(dialogues.played.back(), pass ? "dlg_exam_trial_passed" : "dlg_exam_trial_failed");
            EXPECT_EQ(Progress(c.rank), pass ? c.afterPass : c.before);
            // A save may arrive a little after the screen closes, so a pass waits for it. The
            // exact count below then catches a missing save as well as a second one.
            if (pass) Until([&] { return Saves() > saves; }, 5);
            EXPECT_EQ(Saves(), saves + (pass ? 1 : 0));
            Frames(2);
        }
    }
}

// The fruit slicing trial, played to its end or given up, is heard once: its pass recorded
// and saved once, a failure recording nothing, the screen closed and the HUD back either way.
TEST_F(PromotionExamTest, TheFruitSlicingTrialRecordsItsPassOnceAndAFailureNothing) {
    for (const bool pass : {true, false}) {
        SCOPED_TRACE(pass ? "passed" : "given up");
        PlayerData& data = Character(80);
        // Two stages done, so the trial is stage 3, chapter 1; a pass moves it to {2, 2}.
        ExamProgress::Record(NinjaRank::NinjaTutor, 2, 1, data);
        ASSERT_NE(Open(NinjaRank::NinjaTutor), nullptr);
        dialogues.played.clear();
        BeginAt(3);
        ASSERT_TRUE(CurtainCovered());
        auto* game = Window("FruitNinja")->GetComponentInChildren<MinigameFruitNinja>(true);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(Shown(game) && Shown(game->main)) << "shown behind the curtain, after its opening";
        EXPECT_EQ(dialogues.played, std::vector<std::string>{"dlg_exam_trial_intro"});
        EXPECT_FALSE(Shown(wallet)) << "the HUD is hidden during the minigame";
        // The game keeps a pointer to this source, so it has to live until the exam is gone, which
        // both branches wait for. It and the single short stage are set before the start button is
        // pressed.
        engine::Random seeded(5);
        game->random = &seeded;
        game->stages = {{2, 0.4f, 0.6f, 0}};
        const std::int64_t saves = Saves();
        if (pass) {
            ASSERT_TRUE(ButtonAt(game->gameObject(), "BtnStart")->Click());
            FruitSlicingPlayer player(game);
            // The helper slices until the exam has closed, so the closing itself is the sign that
            // the trial was played to its end.
            ASSERT_TRUE(player.PlayUntil([&] { return Gone(); }, 60));
        } else {
            ASSERT_TRUE(ButtonAt(game->gameObject(), "BtnGiveUp")->Click());
            ASSERT_TRUE(Until([&] { return Gone(); }, 10));
        }
        Settle();
        EXPECT_TRUE(Shown(wallet));
        EXPECT_EQ(dialogues.played.back(), pass ? "dlg_exam_trial_passed" : "dlg_exam_trial_failed");
        EXPECT_EQ(Progress(NinjaRank::NinjaTutor), pass ? std::pair(2, 2) : std::pair(2, 1));
        if (pass) Until([&] { return Saves() > saves; }, 5);
        EXPECT_EQ(Saves(), saves + (pass ? 1 : 0));
        Frames(2);
    }
}

TEST_F(PromotionExamTest, TheChuninResetStartsTheExamAgainAndLeaves) {
    PlayerData& data = Character(20);
    data.chuninExamStage = 3;
    ASSERT_NE(Open(NinjaRank::Chunin), nullptr);
    ASSERT_TRUE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnReset")->Click());
    ASSERT_TRUE(NoticeIs(PromotionExam::kResetQuestion));
    // Refusing must change nothing, and it leaves the screen open for the second try.
    ASSERT_TRUE(Answer(false));
    EXPECT_EQ(Played()->chuninExamStage, 3);
    ASSERT_TRUE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnReset")->Click());
    ASSERT_TRUE(Answer(true));
    EXPECT_EQ(Played()->chuninExamStage, 0);
    ASSERT_TRUE(NoticeIs(PromotionExam::kResetDone));
    // The character is reset at once, but the stored document follows later, so it is waited for
    // separately.
    EXPECT_TRUE(Until([&] { return IntAt(UserPath(), "exam_chunin_stage") == 0; }, 30)) << "saved";
    ASSERT_TRUE(PressYes());
    Frames(2);
    EXPECT_TRUE(Gone()) << "back in the village";
}

TEST_F(PromotionExamTest, TheClaimControlShowsOnlyForACompleteExam) {
    // Four completed stages are one short of the Chunin exam's five, so the claim control has to
    // stay hidden until 5.
    for (const int stage : {4, 5}) {
        PlayerData& data = Character(20);
        data.chuninExamStage = stage;
        ASSERT_NE(Open(NinjaRank::Chunin), nullptr);
        EXPECT_EQ(exam->btnClaimReward->activeSelf(), stage == 5);
        exam->Close();
        Frames(2);
    }
}

TEST_F(PromotionExamTest, SelfRunningTestsCloseTheScreenOnTheirResult) {
    // The weapon selection starts with its window and plays its own result lines.
    for (const bool pass : {true, false}) {
        SCOPED_TRACE(pass ? "weapon selection passed" : "weapon selection failed");
        Character(60);
        ASSERT_NE(Open(NinjaRank::SpecialJounin), nullptr);
        dialogues.played.clear();
        auto* game = exam->exams[0]->GetComponentInChildren<CanvasWeaponSelectionMiniGame>(true);
        ASSERT_NE(game, nullptr);
        // Set before the stage begins, because this game starts together with its window.
        game->maxStage = 1;
        BeginAt(1);
        EXPECT_EQ(dialogues.played, std::vector<std::string>{"dlg_exam_trial_intro"}) << "its own opening, not the exam's";
        dialogues.played.clear();
        ASSERT_TRUE(ButtonAt(game->gameObject(), "BtnBegin")->Click());
        if (pass) {
            ASSERT_TRUE(Until([&] { return game->picking(); }, 20));
            // Picking every listed box passes the single stage, and the others are left alone.
            for (Box* box : game->boxes()) {
                if (game->Listed(box)) box->button->Click();
            }
        } else {
            ButtonAt(game->gameObject(), "BtnGiveUp")->Click();
        }
        ASSERT_TRUE(Until([&] { return Gone(); }, 10));
        Frames(2);
        EXPECT_TRUE(Gone());
        // A pass opens chapter 2. After a failure the untouched chapter 0 reads as 1, so the pair
        // is {0, 1}.
        EXPECT_EQ(Progress(NinjaRank::SpecialJounin), pass ? std::pair(0, 2) : std::pair(0, 1));
        EXPECT_EQ(dialogues.played, std::vector<std::string>{pass ? "dlg_exam_trial_passed" : "dlg_exam_trial_failed"});
    }

    // The tests that record their own pass: the exam only closes, once.
    struct Case {
        NinjaRank rank;
        int level;
        int progress;
        int stage;
    };
    // `progress` counts completed stages and `stage` is the next one, so Jounin with 2 done opens
    // stage 3.
    for (const Case& c : {Case{NinjaRank::Chunin, 20, 0, 1}, Case{NinjaRank::Jounin, 40, 0, 1}, Case{NinjaRank::Jounin, 40, 2, 3}}) {
        SCOPED_TRACE(std::string(ToString(c.rank)) + " stage " + std::to_string(c.stage));
        PlayerData& data = Character(c.level);
        ExamProgress::Record(c.rank, c.progress, 0, data);
        ASSERT_NE(Open(c.rank), nullptr);
        dialogues.played.clear();
        BeginAt(c.stage);
        engine::GameObject* window = exam->exams[static_cast<std::size_t>(c.stage - 1)];
        // The three minigames share no type here, so their result callback is copied into one
        // variable. The copy can be called again after the first call has closed the screen.
        std::function<void()> finish;
        engine::GameObject* carrier = window->child(0);
        if (auto* quiz = carrier->GetComponent<CanvasChuninExamQuiz>()) finish = quiz->OnFinish;
        if (auto* seals = carrier->GetComponent<CanvasJouninExamHandSeals>()) finish = seals->OnFinish;
        if (auto* puzzle = carrier->GetComponent<CanvasKekkaiPuzzle>()) {
            // The puzzle's own opening, whatever it holds, before the puzzle shows.
            const std::vector<std::string> opening =
                puzzle->intro.preDialogues.empty() ? std::vector<std::string>{} : std::vector<std::string>{puzzle->intro.id};
            EXPECT_EQ(dialogues.played, opening);
            EXPECT_TRUE(Shown(puzzle)) << "shown once its opening has ended";
            finish = puzzle->OnFinish;
        }
        // If the window held none of the three, `finish` would be empty and calling it would
        // throw.
        ASSERT_TRUE(finish);
        finish();
        finish();
        EXPECT_TRUE(Gone());
        EXPECT_FALSE(window->activeSelf());
        // Only the callback is run, not the test's own play, so an unchanged count shows that the
        // exam adds no record of its own.
        EXPECT_EQ(Progress(c.rank).first, c.progress) << "their own pass is theirs to record";
        Frames(2);
    }
}

}  // namespace
