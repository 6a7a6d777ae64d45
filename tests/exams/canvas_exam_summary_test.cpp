// The exam summary panel: which stage controls are marked, unlocked or kept back, the chapter
// locks, the titles, and when Begin may be pressed.
#include <gtest/gtest.h>

#include "content/template.h"
#include "exams/canvas_exam_summary.h"
#include "exams/exam_catalogue.h"
#include "exams/exam_progress.h"
#include "exams/promotion_exam.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Opens promotion exams from their templates at a chosen progress and checks what the summary
// panel makes of it. Open records the progress before it instantiates the exam, so the panel's
// first refresh already works from it, and then points `summary` at the new panel. The small query
// helpers read that pointer, so a test has to open an exam first. Stages are indexed from 0 here,
// chapters from 1.
class ExamSummaryTest : public GameWorld {
protected:
    ExamSummaryTest() : GameWorld(kServices) {
        ExamCatalogue::Reset();
        PromotionExam::RegisterTemplates();
    }
    // Clears all three progress fields first, so nothing from an earlier opening in the same test
    // remains. Returns null, with `summary` null too, when the template yields no exam; callers
    // check the result before touching the panel.
    PromotionExam* Open(const char* reference, NinjaRank rank, int stage, int chapter) {
        PlayerData& data = Play();
        data.chuninExamStage = data.specialJoninExamStage = data.specialJoninExamSubChapter = 0;
        ExamProgress::Record(rank, stage, chapter, data);
        engine::GameObject* root = content::Instantiate(reference, nullptr);
        PromotionExam* exam = root ? root->GetComponent<PromotionExam>() : nullptr;
        summary = exam ? exam->canvasSummary : nullptr;
        Frames(2);
        return exam;
    }
    bool Marked(int i) const { return CanvasExamSummary::CompletedMark(summary->btnStages[i])->activeSelf(); }
    bool Open(int i) const { return summary->btnStages[i]->interactable; }
    bool Locked(int chapter) const { return CanvasExamSummary::LockIcon(summary->btnSubChapters[chapter - 1])->activeSelf(); }

    CanvasExamSummary* summary = nullptr;
};

TEST_F(ExamSummaryTest, StagesUpToTheProgressAreMarkedAndTheNextOneOpens) {
    PromotionExam* exam = Open("ChuninExam", NinjaRank::Chunin, 2, 0);
    ASSERT_NE(exam, nullptr);
    ASSERT_EQ(summary->btnStages.size(), 5u);
    // Progress 2 marks indexes 0 and 1. One stage more is open, index 2, while 3 and 4 stay shut.
    const bool marked[] = {true, true, false, false, false};
    const bool open[] = {true, true, true, false, false};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(Marked(i), marked[i]);
        EXPECT_EQ(Open(i), open[i]);
        EXPECT_FALSE(CanvasExamSummary::Overlay(summary->btnStages[i])->activeSelf()) << "only a stage to come keeps it";
    }
    EXPECT_EQ(summary->title->text, "Stage 1/5: Written Test");
    ASSERT_TRUE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnStage3")->Click());
    EXPECT_EQ(exam->selectedExam, 2);
    EXPECT_EQ(summary->title->text, "Stage 3/5: Preliminary Duel");
}

TEST_F(ExamSummaryTest, AStageStillToComeStaysLockedInAnyLetterCase) {
    // The labels vary in letter case and word order, and the second lacks "soon"; each must still
    // keep the stage locked.
    for (const char* label : {"Coming Soon", "COMING", "soon coming"}) {
        SCOPED_TRACE(label);
        PromotionExam* exam = Open("ChuninExam", NinjaRank::Chunin, 2, 0);
        ASSERT_NE(exam, nullptr);
        ui::Button* third = summary->btnStages[2];
        // Progress 2 has already opened this stage, so the label and overlay are put in place by
        // hand and the buttons are reset and refreshed to be judged again.
        CanvasExamSummary::Overlay(third)->child(0)->GetComponent<ui::Text>()->text = label;
        CanvasExamSummary::Overlay(third)->SetActive(true);
        exam->ResetStageButtons();
        exam->RefreshStageButtons();
        EXPECT_FALSE(third->interactable);
        EXPECT_TRUE(CanvasExamSummary::Overlay(third)->activeSelf());
        // The stage before it is already passed and must not be caught by the lock.
        EXPECT_TRUE(summary->btnStages[1]->interactable);
        exam->Close();
        Frames(2);
    }
}

TEST_F(ExamSummaryTest, ChaptersUnlockUpToTheProgressAndBeginFollowsThem) {
    // Three stages done makes the fourth the next one, and chapter progress 2 opens chapters 1 and
    // 2 but not 3.
    PromotionExam* exam = Open("SpecialJouninExam", NinjaRank::SpecialJounin, 3, 2);
    ASSERT_NE(exam, nullptr);
    ASSERT_EQ(summary->btnSubChapters.size(), 3u);
    EXPECT_EQ(exam->unlockedSubChapter, 2);
    EXPECT_FALSE(Locked(1));
    EXPECT_FALSE(Locked(2));
    EXPECT_TRUE(Locked(3));
    ASSERT_TRUE(ButtonAt(exam->gameObject(), "CanvasSummary/BtnStage4")->Click());
    struct Case {
        int chapter;
        bool begin;
        const char* title;
    };
    // Chapter 1 comes last on purpose: after locked chapter 3 has switched Begin off, picking an
    // open chapter must switch it on again.
    for (const Case& c : {Case{2, true, "Stage 4-2/6: Offense Battle"}, Case{3, false, "Stage 4/6: Offense"},
                          Case{1, true, "Stage 4/6: Offense"}}) {
        SCOPED_TRACE(c.chapter);
        exam->SelectChapter(c.chapter);
        EXPECT_EQ(exam->btnBegin->interactable, c.begin);
        EXPECT_EQ(summary->title->text, c.title) << "a chapter without its entry shows the stage's own title";
    }
}

TEST_F(ExamSummaryTest, TheThirdChapterShowsOnlyAtTheFinalStage) {
    PromotionExam* exam = Open("SpecialJouninExam", NinjaRank::SpecialJounin, 5, 2);
    ASSERT_NE(exam, nullptr);
    engine::GameObject* third = summary->btnSubChapters[2]->gameObject();
    // Six stages run from index 0 to 5, so only index 5 may show the third chapter.
    for (int stage = 0; stage < 6; ++stage) {
        SCOPED_TRACE(stage);
        exam->SelectExam(stage);
        EXPECT_EQ(third->activeSelf(), stage == 5);
    }
}

// A fresh exam reads chapter 1 as open but locks chapter 2; a finished exam leaves the locks
// as they were built until a stage is picked.
TEST_F(ExamSummaryTest, ChapterLocksAtTheStartAndAtTheEndOfTheExam) {
    PromotionExam* exam = Open("SpecialJouninExam", NinjaRank::SpecialJounin, 0, 0);
    ASSERT_NE(exam, nullptr);
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(Locked(2));
    // A locked chapter can still be selected; what the lock holds back is Begin.
    exam->SelectChapter(2);
    EXPECT_FALSE(exam->btnBegin->interactable);
    exam->Close();
    Frames(2);

    // Progress 6 equals the number of stages, so there is no next stage to open.
    exam = Open("SpecialJouninExam", NinjaRank::SpecialJounin, 6, 0);
    ASSERT_NE(exam, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Marked(i));
    EXPECT_TRUE(Locked(1)) << "the refresh stopped at the last window";
    // Picking a stage works the chapter locks out again, which opens chapter 1.
    exam->SelectExam(1);
    EXPECT_FALSE(Locked(1));
}

}  // namespace
