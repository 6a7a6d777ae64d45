// The timed jutsu quiz as a player takes it: the countdown, the answers, the counted-up
// result, the time-out, and the one verdict each run reports.
#include <gtest/gtest.h>

#include <optional>

#include "data/jutsu_manager.h"
#include "engine/time.h"
#include "exam_quiz_world.h"
#include "exams/minigame_multiple_choice.h"
#include "exams/multiple_choice_result.h"
#include "layout_check.h"

using namespace testing_support;

namespace {

class JutsuQuizTest : public ExamQuizWorld {
protected:
    JutsuQuizTest() {
        MinigameMultipleChoice::RegisterTemplate();
        root = content::Instantiate(MinigameMultipleChoice::kTemplate, holder);
        quiz = root->GetComponent<MinigameMultipleChoice>();
        quiz->OnFinish = [this](bool passed) { reports.push_back(passed); };
    }

    void Start() {
        reports.clear();
        quiz->Show();
        Frames(1);
        ASSERT_TRUE(Shown(quiz->instructions));
        ButtonAt(root, "Main/Instructions/BtnBegin")->Click();
        Frames(1);
    }
    std::string Desc() { return Caption(root, "Main/Board/SkillDesc"); }
    // The authored right answer of the shown jutsu, found by its description.
    int Right() {
        for (const SOQuizItemSkill& item : Authored().jutsu) {
            std::optional<SOJutsu> jutsu = JutsuManager::Instance->GetJutsuById(item.jutsu.id);
            if (jutsu && jutsu->desc == Desc()) return item.correctAnswerIndex;
        }
        ADD_FAILURE() << "not an authored jutsu: " << Desc();
        return -1;
    }
    ui::Button* Confirm() { return ButtonAt(root, "Main/Board/BtnConfirm"); }
    void Pick(int choice) {
        ButtonAt(root, "Main/Board/Choice" + std::to_string(choice))->Click();
        Confirm()->Click();
        Frames(1);
    }
    // Answers the first `count` questions, the first `wrong` of them wrongly.
    void AnswerSome(int count, int wrong) {
        for (int i = 0; i < count; ++i) Pick(i < wrong ? (Right() + 1) % 4 : Right());
    }
    bool ResultShown() { return Shown(root->FindChild("Main/Result")); }

    engine::GameObject* root = nullptr;
    MinigameMultipleChoice* quiz = nullptr;
    std::vector<bool> reports;
};

// With ten questions the mark is 8/10: the panel shows the mark, then the score after 3 s,
// then the verdict after 6 s, and reports it once after 9 s.
TEST_F(JutsuQuizTest, EightOfTenPassesAndSevenFailsAfterTheCountUp) {
    const int total = static_cast<int>(Authored().jutsu.size());
    ASSERT_GE(total, 10);
    struct Case {
        int wrong;
        bool passes;
    };
    for (const Case c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{total, false}}) {
        SCOPED_TRACE("wrong " + std::to_string(c.wrong));
        Start();
        AnswerSome(total, c.wrong);
        ASSERT_TRUE(ResultShown());
        const std::string of = "/" + std::to_string(total);
        EXPECT_EQ(Caption(root, "Main/Result/PassingScore"), "Passing Score: " + std::to_string(total - 2) + of);
        EXPECT_FALSE(Shown(root->FindChild("Main/Result/YourScore")));
        Advance(3.05);
        EXPECT_TRUE(Shown(root->FindChild("Main/Result/YourScore")));
        EXPECT_EQ(Caption(root, "Main/Result/YourScore"), "Your Score: " + std::to_string(total - c.wrong) + of);
        EXPECT_FALSE(Shown(root->FindChild("Main/Result/ResultText")));
        Advance(3);
        EXPECT_EQ(Caption(root, "Main/Result/ResultText"), c.passes ? "Passed" : "Failed");
        EXPECT_TRUE(reports.empty());
        Advance(3);
        EXPECT_EQ(reports, std::vector<bool>{c.passes});
        EXPECT_FALSE(ResultShown());
        Advance(200);
        EXPECT_EQ(reports.size(), 1u) << "the stopped countdown reports nothing later";
    }
}

// With two questions or fewer the mark is 0 or below: any run that reaches the result passes.
TEST_F(JutsuQuizTest, TwoQuestionsPassWhateverTheAnswers) {
    quiz->skills.resize(2);
    Start();
    AnswerSome(2, 2);
    Advance(9.1);
    EXPECT_EQ(reports, std::vector<bool>{true});
}

// Running out of time fails the run 3.5 s later, even on the last question with every earlier
// answer right; the result panel never shows.
TEST_F(JutsuQuizTest, TimeRunningOutOnTheLastQuestionFails) {
    const int total = static_cast<int>(Authored().jutsu.size());
    Start();
    const double begun = engine::Time::time();
    auto until = [&](double sinceBegin) { Advance(begun + sinceBegin - engine::Time::time()); };
    EXPECT_EQ(Caption(root, "Main/Board/Time"), "3:00");
    until(1.05);
    EXPECT_EQ(Caption(root, "Main/Board/Time"), "2:59");
    AnswerSome(total - 1, 0);
    EXPECT_EQ(Caption(root, "Main/Board/Scrolls"), std::to_string(total) + "/" + std::to_string(total));
    until(179.9);
    EXPECT_EQ(Caption(root, "Main/Board/Time"), "0:01");
    EXPECT_FALSE(Shown(root->FindChild("Main/TimesUp")));
    until(180.05);
    ASSERT_TRUE(Shown(root->FindChild("Main/TimesUp")));
    for (const std::string& fault : TextFaults(root)) ADD_FAILURE() << fault;
    Pick(Right());
    Advance(3.4);
    EXPECT_TRUE(reports.empty());
    Advance(0.2);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_FALSE(ResultShown());
}

// Confirm waits for a choice on every question, and a double press counts one answer.
TEST_F(JutsuQuizTest, ConfirmNeedsAFreshChoiceEachTime) {
    Start();
    EXPECT_FALSE(Confirm()->CanClick());
    ButtonAt(root, "Main/Board/Choice" + std::to_string(Right()))->Click();
    EXPECT_TRUE(Shown(root->FindChild("Main/Board/Choice" + std::to_string(Right()) + "/Outline")));
    Confirm()->Click();
    Confirm()->Click();
    quiz->ConfirmChoice();
    EXPECT_EQ(quiz->score, 1);
    EXPECT_EQ(quiz->shownCount, 2);
    EXPECT_FALSE(Confirm()->CanClick());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Shown(root->FindChild("Main/Board/Choice" + std::to_string(i) + "/Outline")));
}

// Hiding mid-run reports nothing; the next Show starts over with placeholders.
TEST_F(JutsuQuizTest, HidingEndsTheRunWithoutAReport) {
    Start();
    AnswerSome(3, 0);
    quiz->Hide();
    Advance(200);
    EXPECT_TRUE(reports.empty());
    quiz->Show();
    EXPECT_EQ(Caption(root, "Main/Board/Scrolls"), "0/" + std::to_string(Authored().jutsu.size()));
    EXPECT_EQ(Desc(), "-");
    EXPECT_EQ(Caption(root, "Main/Board/Choice0/Label"), "-");
    EXPECT_EQ(quiz->score, 0);
}

TEST_F(JutsuQuizTest, APassRecordsSpecialJouninStageTwoChapterTwo) {
    quiz->RecordExamPass();
    EXPECT_EQ(saves->data->specialJoninExamStage, 2);
    EXPECT_EQ(saves->data->specialJoninExamSubChapter, 2);
}

// Every authored item names a jutsu of the catalogue with a picture and a description, its
// right answer is that jutsu's name, and what the player reads fits.
TEST_F(JutsuQuizTest, EveryItemShowsAJutsuOfTheCatalogueAndFits) {
    for (const SOQuizItemSkill& item : Authored().jutsu) {
        std::optional<SOJutsu> jutsu = JutsuManager::Instance->GetJutsuById(item.jutsu.id);
        ASSERT_TRUE(jutsu) << item.jutsu.id;
        EXPECT_TRUE(jutsu->icon.Resolve()) << item.jutsu.id;
        EXPECT_FALSE(jutsu->desc.empty()) << item.jutsu.id;
        EXPECT_EQ(item.choices.at(item.correctAnswerIndex), jutsu->name) << item.jutsu.id;
    }
    quiz->Show();
    for (const std::string& fault : TextFaults(root)) ADD_FAILURE() << "instructions: " << fault;
    Start();
    for (std::size_t i = 0; i < Authored().jutsu.size(); ++i) {
        EXPECT_NE(quiz->skillIcon->sprite, quiz->unknownSkill);
        for (const std::string& fault : TextFaults(root)) ADD_FAILURE() << Desc() << ": " << fault;
        Pick(Right());
    }
    Advance(6.1);
    for (const std::string& fault : TextFaults(root)) ADD_FAILURE() << "result: " << fault;
}

}  // namespace
