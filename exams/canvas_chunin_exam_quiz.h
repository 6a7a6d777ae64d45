// The Chunin exam's written quiz: every question once, in a shuffled order; all right to pass.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "exams/so_quiz_item.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Sits on the first child of the Chunin exam's first stage window and starts when shown. It
// records its own pass in the save model and saves, then runs `OnFinish`; the exam screen
// closes. Main thread only.
class CanvasChuninExamQuiz : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasChuninExamQuiz";
    static constexpr int kRevealPrice = 40;
    static constexpr const char* kRevealQuestion = "Show correct answer for 40 tokens?";
    static constexpr const char* kNotEnoughTokens = "Insufficient Tokens.";
    static constexpr const char* kRevealReason = "Chunin written exam answer reveal.";
    static constexpr const char* kProcessing = "Processing data...";
    static constexpr const char* kIntroId = "dlg_chunin_quiz_intro";
    static constexpr const char* kPassedId = "dlg_chunin_quiz_passed";
    static constexpr const char* kFailedId = "dlg_chunin_quiz_failed";

    // Set by the exam screen each time it opens; run once per run, after any pass is recorded.
    std::function<void()> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;
    // The authored questions; filled from the quiz catalogue when the quiz first wakes empty.
    std::vector<SOQuizItem> quizItems;

    ui::Text* title = nullptr;
    ui::Text* question = nullptr;
    // Sibling index equals list index equals choice index.
    std::vector<ui::Toggle*> toggles;
    ui::Button* btnProceed = nullptr;
    ui::Button* btnReveal = nullptr;
    engine::GameObject* choicesGrid = nullptr;
    engine::GameObject* beginPanel = nullptr;
    engine::GameObject* quizContent = nullptr;
    // One per answer position; the one at the right answer shows once bought.
    std::vector<engine::GameObject*> correctAnswerArrows;

    int questionIndex = 0;
    // This run's copies, in the shuffled order.
    std::vector<SOQuizItem> questions;
    int correctCount = 0;
    int selectedAnswer = -1;

    void Begin();
    void OnSelect(ui::Toggle* toggle);
    void Proceed();
    void OnRevealClick();
    void Reset();

    // The reveal's price as one purchase command: the balance is tested where it is spent,
    // inside the store's transaction, so two sessions buying at once never take it below 0.
    // A refusal hands over its text; a failed write has shown the error screen already.
    static void SpendReveal(std::function<void()> onPaid, std::function<void(const std::string&)> onRefused);

    // Whether the run ended with every answer right; meaningful once the result shows.
    bool Passed() const { return passed_; }

    // "CanvasChuninExamQuiz": the quiz's layout, its root carrying the component.
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Stage { Intro, Questions, Result, Reported };

    void ShowQuestion();
    void Finish();
    engine::Routine PlayResult();
    // The proceed control's action: answers a question, or ends the run once it reads Finish.
    void OnProceedClick();
    void Report();
    void ShowNextAvailable(bool on);

    Stage stage_ = Stage::Intro;
    bool passed_ = false;
    // Counts runs, so a reveal bought in one run never marks a question of the next.
    int run_ = 0;
    engine::RoutineId resultRoutine_ = 0;
};
