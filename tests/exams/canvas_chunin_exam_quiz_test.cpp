// The written quiz as a player sits it: the intro, every question once, the reveal bought
// with tokens, and the one result a run reports.
#include <gtest/gtest.h>

#include <set>

#include "exam_quiz_world.h"
#include "exams/canvas_chunin_exam_quiz.h"
#include "layout_check.h"

using namespace testing_support;

namespace {

class ChuninQuizTest : public ExamQuizWorld {
protected:
    ChuninQuizTest() {
        CanvasChuninExamQuiz::RegisterTemplate();
        window = content::Instantiate(CanvasChuninExamQuiz::kTemplate, holder);
        quiz = window->GetComponent<CanvasChuninExamQuiz>();
        quiz->OnFinish = [this] { ++finished; };
        window->SetActive(false);
    }

    // Shown as the exam screen shows it; through the intro and the begin panel.
    void Start() {
        window->SetActive(true);
        Frames(2);
        TapThroughDialogue();
        ASSERT_TRUE(Shown(quiz->beginPanel));
        ButtonAt(window, "Frame/BeginPanel/BtnBegin")->Click();
        Frames(2);
        ASSERT_TRUE(Shown(quiz->quizContent));
    }
    std::string Question() { return Caption(window, "Frame/QuizContent/Question"); }
    std::string Title() { return Caption(window, "Frame/QuizContent/Title"); }
    // The right answer of the shown question, as authored.
    int Right() {
        for (const SOQuizItem& item : Authored().chunin) {
            if (item.question == Question()) return item.correctAnswerIndex;
        }
        ADD_FAILURE() << "not an authored question: " << Question();
        return -1;
    }
    ui::Toggle* ToggleAt(int i) {
        return window->FindChild("Frame/QuizContent/ChoicesGrid/Toggle" + std::to_string(i))->GetComponent<ui::Toggle>();
    }
    ui::Button* Proceed() { return ButtonAt(window, "Frame/QuizContent/BtnProceed"); }
    void Choose(int choice) {
        ASSERT_TRUE(ToggleAt(choice)->Click());
        ASSERT_TRUE(Proceed()->Click());
        Frames(1);
    }
    // Answers every question, the first `wrong` of them wrongly.
    void AnswerAll(int wrong) {
        const int total = static_cast<int>(Authored().chunin.size());
        for (int i = 0; i < total; ++i) {
            const int right = Right();
            Choose(i < wrong ? (right + 1) % 4 : right);
        }
    }
    // Through the result dialogue, to the Finish control.
    void ToFinish() {
        Advance(1.1);
        Frames(2);
        TapThroughDialogue();
        ASSERT_TRUE(Shown(Proceed()->gameObject()));
        ASSERT_EQ(Caption(window, "Frame/QuizContent/BtnProceed/Text"), "Finish");
    }
    std::vector<std::string> Arrows() {
        std::vector<std::string> shown;
        for (int i = 0; i < 4; ++i) {
            if (Shown(quiz->correctAnswerArrows[i])) shown.push_back(std::to_string(i));
        }
        return shown;
    }

    engine::GameObject* window = nullptr;
    CanvasChuninExamQuiz* quiz = nullptr;
    int finished = 0;
};

// Only a perfect score passes; a pass writes stage 1 whatever the stage was, saves and then
// reports, and pressing Finish again reports nothing more.
TEST_F(ChuninQuizTest, OnlyEveryAnswerRightPassesAndARunReportsOnce) {
    const int total = static_cast<int>(Authored().chunin.size());
    ASSERT_GE(total, 10);
    struct Case {
        int wrong;
        int stageBefore;
        bool passes;
    };
    for (const Case c : {Case{0, 0, true}, Case{1, 0, false}, Case{total, 0, false}, Case{0, 3, true}}) {
        SCOPED_TRACE("wrong " + std::to_string(c.wrong) + " from stage " + std::to_string(c.stageBefore));
        finished = 0;
        saves->data->chuninExamStage = c.stageBefore;
        const auto savedBefore = SavedGame().first;
        Start();
        AnswerAll(c.wrong);
        EXPECT_EQ(Title(), "Result");
        EXPECT_EQ(Question(), "You got " + std::to_string(total - c.wrong) + " out of " + std::to_string(total) + ".");
        EXPECT_FALSE(Shown(quiz->choicesGrid));
        EXPECT_FALSE(Shown(quiz->btnReveal->gameObject()));
        ToFinish();
        EXPECT_EQ(quiz->Passed(), c.passes);
        Proceed()->Click();
        Proceed()->Click();
        quiz->Proceed();
        Advance(1.2);
        Settle();
        Frames(3);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(saves->data->chuninExamStage, c.passes ? 1 : c.stageBefore);
        if (c.passes) {
            EXPECT_TRUE(Until([&] { return SavedGame().first > savedBefore; }, 30)) << "a pass saves";
        } else {
            EXPECT_EQ(SavedGame().first, savedBefore) << "a failure records nothing";
        }
        window->SetActive(false);
    }
}

// Every question comes once; the same seed gives the same order, another seed another.
TEST_F(ChuninQuizTest, EveryQuestionComesOnceInTheOrderTheSeedGives) {
    auto order = [this](std::uint64_t seed) {
        GameUtility::Random().Seed(seed);
        Start();
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < Authored().chunin.size(); ++i) {
            seen.push_back(Question());
            EXPECT_EQ(Title(), "Question " + std::to_string(i + 1) + " / " + std::to_string(Authored().chunin.size()));
            Choose(0);
        }
        window->SetActive(false);
        return seen;
    };
    const auto first = order(7);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), Authored().chunin.size());
    EXPECT_EQ(order(7), first);
    EXPECT_NE(order(8), first);
}

// Proceed waits for a chosen answer on every question; the answers exclude one another, and
// taking back the only one disables Proceed again.
TEST_F(ChuninQuizTest, ProceedNeedsAChosenAnswer) {
    Start();
    for (int q = 0; q < 2; ++q) {
        EXPECT_FALSE(Proceed()->CanClick()) << "question " << q;
        ToggleAt(1)->Click();
        EXPECT_TRUE(Proceed()->CanClick());
        ToggleAt(2)->Click();
        EXPECT_FALSE(ToggleAt(1)->isOn());
        EXPECT_EQ(quiz->selectedAnswer, 2);
        ToggleAt(2)->Click();
        EXPECT_FALSE(Proceed()->CanClick()) << "the only chosen answer taken back";
        Choose(3);
    }
    EXPECT_EQ(quiz->questionIndex, 2);
}

// The reveal is bought on the command path: each purchase spends 40 and marks the right
// answer; a balance short of 40 is refused where it is spent and marks nothing.
TEST_F(ChuninQuizTest, TheRevealSpendsFortyTokensEachTime) {
    struct Case {
        int balance;
        int buys;
        int left;
        bool marked;
    };
    for (const Case c : {Case{100, 1, 60, true}, Case{100, 2, 20, true}, Case{39, 1, 39, false}, Case{40, 1, 0, true}}) {
        SCOPED_TRACE("balance " + std::to_string(c.balance) + ", buys " + std::to_string(c.buys));
        SetBalance("token", c.balance);
        Start();
        for (int i = 0; i < c.buys; ++i) {
            ButtonAt(window, "Frame/QuizContent/BtnReveal")->Click();
            Frames(2);
            EXPECT_EQ(Popup(), "Show correct answer for 40 tokens?");
            ASSERT_TRUE(Answer(true));
            ASSERT_TRUE(Until([this] { return !LoadingShown(); }));
            Settle();
            Frames(2);
        }
        if (!c.marked) {
            EXPECT_TRUE(NoticeIs("Insufficient Tokens."));
            DismissPopup();
        }
        EXPECT_FALSE(LoadingShown());
        EXPECT_EQ(Balance("token"), c.left);
        EXPECT_EQ(Arrows(), c.marked ? std::vector<std::string>{std::to_string(Right())} : std::vector<std::string>{});
        Choose(Right());
        EXPECT_EQ(Arrows(), std::vector<std::string>{}) << "the mark is the bought question's only";
        window->SetActive(false);
    }
}

// A reveal whose write fails shows the error screen, spends nothing and marks nothing.
TEST_F(ChuninQuizTest, AFailedRevealWriteMarksNothing) {
    SetBalance("token", 100);
    Start();
    store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
    ButtonAt(window, "Frame/QuizContent/BtnReveal")->Click();
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(Until([this] { return ErrorShown(); }));
    Settle();
    EXPECT_EQ(ShownCode(), CodeOf(ErrorCode::FBFS_CantUpdateUser));
    EXPECT_EQ(Balance("token"), 100);
    EXPECT_EQ(Arrows(), std::vector<std::string>{});
}

// Declining the reveal spends nothing; hiding the quiz mid-run starts the next run afresh.
TEST_F(ChuninQuizTest, HidingResetsTheRunAndDecliningTheRevealSpendsNothing) {
    SetBalance("token", 100);
    Start();
    ButtonAt(window, "Frame/QuizContent/BtnReveal")->Click();
    ASSERT_TRUE(Answer(false));
    Settle();
    EXPECT_EQ(Balance("token"), 100);
    Choose(Right());
    Choose(Right());
    window->SetActive(false);
    EXPECT_EQ(quiz->questionIndex, 0);
    EXPECT_EQ(quiz->correctCount, 0);
    Start();
    EXPECT_EQ(Title(), "Question 1 / " + std::to_string(Authored().chunin.size()));
    EXPECT_EQ(finished, 0);
}

// Every authored question and its answers fit their boxes as the player reads them.
TEST_F(ChuninQuizTest, EveryQuestionFitsItsBoxes) {
    window->SetActive(true);
    Frames(2);
    TapThroughDialogue();
    for (const std::string& fault : TextFaults(window)) ADD_FAILURE() << "begin: " << fault;
    window->SetActive(false);
    Start();
    for (std::size_t i = 0; i < Authored().chunin.size(); ++i) {
        Advance(1);
        for (const std::string& fault : TextFaults(window)) ADD_FAILURE() << Question() << ": " << fault;
        Choose(Right());
    }
    ToFinish();
    for (const std::string& fault : TextFaults(window)) ADD_FAILURE() << "result: " << fault;
}

}  // namespace
