// The Special Jounin exam's timed jutsu recognition quiz.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "exams/so_quiz_item.h"
#include "ui/text.h"
#include "ui/widgets.h"

class MultipleChoiceResult;

// The first chapter of the third Special Jounin stage. Reports a pass flag through `OnFinish`;
// the exam screen plays the result dialogue and, on a pass, calls `RecordExamPass`. Main
// thread only.
class MinigameMultipleChoice : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "MinigameMultipleChoice";
    static constexpr int kTimeLimit = 180;
    static constexpr double kTimesUpSeconds = 3.5;
    static constexpr const char* kIntroId = "dlg_jutsu_quiz_intro";
    static constexpr const char* kPassedId = "dlg_jutsu_quiz_passed";
    static constexpr const char* kFailedId = "dlg_jutsu_quiz_failed";

    // Set by the exam screen each time it opens; true means passed. Run once per run.
    std::function<void(bool)> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    std::string unknownSkill = "pictures/catalogue/jutsu/empty.png";
    engine::GameObject* main = nullptr;
    // Under `main`: the counter, the clock, the jutsu and the answers.
    engine::GameObject* board = nullptr;
    ui::Text* scrolls = nullptr;
    ui::Text* time = nullptr;
    engine::GameObject* instructions = nullptr;
    ui::Image* skillIcon = nullptr;
    ui::Text* skillDesc = nullptr;
    ui::Button* btnConfirm = nullptr;
    MultipleChoiceResult* result = nullptr;
    engine::GameObject* timesUp = nullptr;
    // Child 1 of each holds its label; child "Outline" is its highlight.
    std::vector<ui::Button*> choices;
    // The authored questions; filled from the quiz catalogue when the quiz first wakes empty.
    std::vector<SOQuizItemSkill> skills;

    SOQuizItemSkill current;
    int selectedChoice = -1;
    std::deque<SOQuizItemSkill> pending;
    int shownCount = 0;
    int timeLimit = kTimeLimit;
    int score = 0;
    int remainingTime = 0;
    engine::RoutineId timer = 0;

    // Shows the quiz's canvas with its instructions: a new run.
    void Show();
    void Hide();
    void Begin();
    void SelectChoice(int index);
    void ConfirmChoice();
    // The pass of this stage in the save model: Special Jounin (2, 2).
    void RecordExamPass();

    // "MinigameMultipleChoice": the quiz's layout, its root carrying the component.
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    enum class Stage { Idle, Instructions, Questions, Ended };

    void ShowNext();
    void StopTimer();
    void Report(bool passed);
    engine::Routine Countdown();
    void SetOutline(int index);

    Stage stage_ = Stage::Idle;
    bool reported_ = false;
};
