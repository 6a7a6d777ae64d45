// The Chunin exam's written quiz.
#include "exams/canvas_chunin_exam_quiz.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "backend/command_path.h"
#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"
#include "content/template.h"
#include "data/content_catalogue.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "exams/exam_commands.h"
#include "exams/quiz_catalogue.h"
#include "exams/stage_dialogue.h"
#include "shell/confirmation_panel.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Runs a written quiz from its opening dialogue to one reported result. The stage goes from Intro
// through Questions and Result to Reported, and the handlers test it before acting. Begin shuffles
// a copy of the questions, ShowQuestion, OnSelect and Proceed repeat for each one, and Finish
// shows the score, after which PlayResult brings back the button that leads to Report. Every
// enabling raises run_, and delayed callbacks compare it with the value they captured, so one from
// an earlier showing cannot change the present one. Disabling the screen resets it.
void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// Begin passes 3, and 1 is passed when the questions end, by Finish or, if the screen goes in the
// middle of them, by Reset. A new way out of the questions needs the same call.
void SortFunds(int order) {
    if (CanvasFunds::Instance) CanvasFunds::Instance->ChangeSortOrder(order);
}

}  // namespace

// Posts the purchase and takes one of three ways out: a refusal calls onRefused, a failed write
// calls neither callback and only lowers the overlay, and anything else calls onPaid. The caller
// raises the overlay beforehand, and its two callbacks must lower it themselves.
void CanvasChuninExamQuiz::SpendReveal(std::function<void()> onPaid, std::function<void(const std::string&)> onRefused) {
    const int price = kRevealPrice;
    const std::string reason = kRevealReason;
    auto command = std::make_shared<const FixedSpend>(FirebaseManager::OwnUserId(), kRevealSale, RevealSale());
    CommandPath::Post(command, [price, reason, onPaid = std::move(onPaid),
                                onRefused = std::move(onRefused)](const CommandResult& answer) {
        if (answer.status == CommandResult::Status::Refused) return onRefused(answer.reason);
        // A failed write has shown the error screen already.
        if (answer.status == CommandResult::Status::Failed) return HideLoading();
        // The shown balance comes from what the command wrote, not from subtracting the price
        // here. If the answer has no token field, display and log are skipped but onPaid still
        // runs.
        const docdb::Document balances = UserChangeCommand::WrittenBalances(answer.result);
        if (const docdb::Value* token = docdb::FindField(balances, "token")) {
            if (CanvasFunds::Instance) CanvasFunds::Instance->SetToken(token->ToInt32());
            // Only a price above the threshold is logged, as a negative change together with the
            // balance after it.
            if (price > CanvasFunds::kLoggedTokenChange && FirebaseManager::Instance) {
                FirebaseManager::Instance->AddUserLog(reason, CanvasFunds::kTokenLogType, -price, token->ToInt32());
            }
        }
        onPaid();
    });
}

// Fills in only what is still empty, so questions and dialogues assigned beforehand take
// precedence. The toggles and buttons must be assigned by now, because their listeners are added
// here.
void CanvasChuninExamQuiz::Awake() {
    if (quizItems.empty()) {
        if (const QuizCatalogue::Lists* lists = QuizCatalogue::Get()) quizItems = lists->chunin;
    }
    if (const ContentCatalogue* catalogue = ContentCatalogue::Instance) {
        // If the catalogue lacks the dialogue, value_or keeps the present one.
        if (dlgIntro.id.empty()) dlgIntro = catalogue->GetDialogue(kIntroId).value_or(dlgIntro);
        if (dlgPassed.id.empty()) dlgPassed = catalogue->GetDialogue(kPassedId).value_or(dlgPassed);
        if (dlgFailed.id.empty()) dlgFailed = catalogue->GetDialogue(kFailedId).value_or(dlgFailed);
    }
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        ui::Toggle* toggle = toggles[i];
        // The listener's bool does not say which toggle changed, so the toggle is captured and
        // OnSelect reads its state.
        toggle->onValueChanged.AddListener([this, toggle](bool) { OnSelect(toggle); });
    }
    if (btnProceed) btnProceed->onClick.AddListener([this] { OnProceedClick(); });
    if (btnReveal) btnReveal->onClick.AddListener([this] { OnRevealClick(); });
    // This button has no field and is found by name, so the name must match the one the template
    // gives it.
    if (auto* begin = beginPanel ? beginPanel->FindChild("BtnBegin") : nullptr) {
        if (auto* button = begin->GetComponent<ui::Button>()) button->onClick.AddListener([this] { Begin(); });
    }
}

void CanvasChuninExamQuiz::OnEnable() {
    ++run_;
    stage_ = Stage::Intro;
    passed_ = false;
    if (beginPanel) beginPanel->SetActive(false);
    if (quizContent) quizContent->SetActive(false);
    const int run = run_;
    auto self = RefAs(this);
    PlayStageDialogue(dlgIntro, [self, run] {
        CanvasChuninExamQuiz* quiz = self.get();
        // The dialogue can end after the screen was closed, reopened or moved on. If run 4 was
        // closed and run 5 is showing, the end of run 4's dialogue finds 4 != 5 and leaves the
        // begin panel hidden.
        if (!quiz || quiz->run_ != run || !quiz->IsActiveAndEnabled() || quiz->stage_ != Stage::Intro) return;
        if (quiz->beginPanel) quiz->beginPanel->SetActive(true);
    });
}

void CanvasChuninExamQuiz::OnDisable() { Reset(); }

// Refusing an empty list here is what lets ShowQuestion read the first question without a check.
void CanvasChuninExamQuiz::Begin() {
    if (stage_ != Stage::Intro || quizItems.empty()) return;
    stage_ = Stage::Questions;
    if (beginPanel) beginPanel->SetActive(false);
    SortFunds(3);
    if (quizContent) quizContent->SetActive(true);
    if (btnReveal) btnReveal->gameObject()->SetActive(true);
    // The authored order stays as it is, so a seed alone fixes a run's order.
    questions = quizItems;
    GameUtility::Shuffle(questions);
    questionIndex = 0;
    correctCount = 0;
    ShowQuestion();
}

// Needs questionIndex to be within questions; Begin and Proceed see to that before calling.
void CanvasChuninExamQuiz::ShowQuestion() {
    const SOQuizItem& item = questions[questionIndex];
    if (quizContent) GameUtility::PopIn(quizContent);
    // No toggle has index -1, so nothing carries over from the previous question.
    selectedAnswer = -1;
    if (btnProceed) btnProceed->interactable = false;
    // The index counts from zero: index 0 of 10 questions reads "Question 1 / 10".
    if (title) title->text = TextFormat::Format("Question {0} / {1}", questionIndex + 1, questions.size());
    if (question) question->text = item.question;
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        // With three choices and four toggles, the fourth toggle is hidden and its label blanked.
        // Choices beyond the number of toggles are not shown.
        const bool used = i < item.choices.size();
        toggles[i]->gameObject()->SetActive(used);
        // The label is taken by position: the template adds the check mark first and the label
        // second, and that order must stay.
        if (auto* label = toggles[i]->gameObject()->child(1)->GetComponent<ui::Text>()) {
            label->text = used ? item.choices[i] : "";
        }
    }
    // Takes away the arrow a reveal may have left on the previous question.
    for (engine::GameObject* arrow : correctAnswerArrows) arrow->SetActive(false);
}

void CanvasChuninExamQuiz::OnSelect(ui::Toggle* toggle) {
    if (stage_ != Stage::Questions) return;
    if (toggle->isOn()) {
        // The position in the grid serves as the answer's number and is compared with
        // correctAnswerIndex, so the grid may hold nothing but the toggles, in choice order.
        selectedAnswer = toggle->gameObject()->siblingIndex();
        // One answer at a time: the others go off quietly, as a toggle group's do.
        for (ui::Toggle* other : toggles) {
            if (other != toggle) other->SetIsOn(false, false);
        }
        if (btnProceed) btnProceed->interactable = true;
        return;
    }
    // Reached when a toggle goes off. selectedAnswer keeps its old value, which does no harm
    // because Proceed also requires a toggle to be on, and switching one on sets it again.
    bool anyOn = false;
    for (ui::Toggle* other : toggles) anyOn = anyOn || other->isOn();
    if (btnProceed) btnProceed->interactable = anyOn;
}

// One button serves two stages: it submits an answer during the questions and reports at the
// result. In the other stages a press does nothing.
void CanvasChuninExamQuiz::OnProceedClick() {
    if (stage_ == Stage::Questions) return Proceed();
    if (stage_ == Stage::Result) Report();
}

void CanvasChuninExamQuiz::Proceed() {
    if (stage_ != Stage::Questions || questionIndex >= static_cast<int>(questions.size())) return;
    bool anyOn = false;
    for (ui::Toggle* toggle : toggles) anyOn = anyOn || toggle->isOn();
    // Looks at the toggles because selectedAnswer still holds the last choice after its toggle was
    // switched off.
    if (!anyOn) return;
    // Scored before the index moves on, while it still points to the question being answered.
    if (questions[questionIndex].correctAnswerIndex == selectedAnswer) ++correctCount;
    for (ui::Toggle* toggle : toggles) toggle->SetIsOn(false, false);
    ++questionIndex;
    // With 10 questions, answering index 9 makes the index 10, which is no longer below 10, so the
    // quiz finishes.
    if (questionIndex < static_cast<int>(questions.size())) return ShowQuestion();
    Finish();
}

void CanvasChuninExamQuiz::Finish() {
    stage_ = Stage::Result;
    if (title) title->text = "Result";
    // Only the grid is hidden, since the score is written into the question label of the same
    // content panel. Reset undoes these changes for the next run.
    if (choicesGrid) choicesGrid->SetActive(false);
    if (btnProceed) btnProceed->gameObject()->SetActive(false);
    if (btnReveal) btnReveal->gameObject()->SetActive(false);
    // Every answer must be right: 9 of 10 fails. Without the empty test, 0 of 0 would count as a
    // pass.
    passed_ = !questions.empty() && correctCount == static_cast<int>(questions.size());
    if (question) {
        question->text = TextFormat::Format("You got {0} out of {1}.", correctCount, questions.size());
        question->alignment = ui::TextAlign::MiddleCenter;
    }
    // The stage is already Result, so Reset will not make this call a second time.
    SortFunds(1);
    // The handle is kept so that Reset can stop the routine during its wait.
    resultRoutine_ = StartRoutine(PlayResult());
}

engine::Routine CanvasChuninExamQuiz::PlayResult() {
    co_await engine::Seconds{1};
    // Read after the wait, yet still the run that was finished, because disabling the screen stops
    // the routine.
    const int run = run_;
    auto self = RefAs(this);
    PlayStageDialogue(passed_ ? dlgPassed : dlgFailed, [self, run] {
        CanvasChuninExamQuiz* quiz = self.get();
        // The routine is over by the time the dialogue ends, so Reset can no longer stop this step
        // and it has to check the run and stage itself.
        if (!quiz || quiz->run_ != run || quiz->stage_ != Stage::Result || !quiz->btnProceed) return;
        if (auto* caption = quiz->btnProceed->gameObject()->FindChild("Text")) {
            if (auto* text = caption->GetComponent<ui::Text>()) text->text = "Finish";
        }
        quiz->btnProceed->interactable = true;
        quiz->btnProceed->gameObject()->SetActive(true);
    });
}

void CanvasChuninExamQuiz::Report() {
    // The run's one result: a second press of Finish finds the stage moved on.
    stage_ = Stage::Reported;
    if (btnProceed) btnProceed->interactable = false;
    // A failed run saves nothing and finishes at once, without the overlay.
    if (!passed_) {
        if (OnFinish) OnFinish();
        return;
    }
    auto self = RefAs(this);
    const int run = run_;
    auto record = [self, run] {
        // The pass is the player's even when the screen went while the overlay was up.
        if (SaveManager* saves = SaveManager::Instance; saves && saves->data) {
            saves->data->chuninExamStage = 1;
            saves->SaveGame();
        }
        CanvasChuninExamQuiz* quiz = self.get();
        // Unlike the save, OnFinish depends on the same run still being current.
        if (quiz && quiz->run_ == run && quiz->OnFinish) quiz->OnFinish();
    };
    if (GameManager::Instance) {
        GameManager::Instance->ShowLoading(1.0, {}, record, kProcessing);
    } else {
        // Without a game manager there is no overlay to wait for, so the pass is recorded
        // directly.
        record();
    }
}

// Remembers the run and the question at the press, since both the confirmation and the payment
// answer later.
void CanvasChuninExamQuiz::OnRevealClick() {
    if (stage_ != Stage::Questions || !OverlayManager::Instance) return;
    const int run = run_;
    const int index = questionIndex;
    auto self = RefAs(this);
    OverlayManager::Instance->ShowConfirmation(kRevealQuestion, [self, run, index] {
        // If the screen has gone before the player confirms, nothing is spent.
        if (!self) return;
        if (GameManager::Instance) GameManager::Instance->ShowLoading("");
        SpendReveal(
            [self, run, index] {
                CanvasChuninExamQuiz* quiz = self.get();
                // The arrows are shared by all questions, so one bought for index 2 must not
                // appear at index 3, where it would mark that question's choice.
                if (quiz && quiz->run_ == run && quiz->stage_ == Stage::Questions && quiz->questionIndex == index) {
                    const int right = quiz->questions[index].correctAnswerIndex;
                    // An answer index without an arrow, such as 4 when there are four arrows,
                    // shows none instead of reading past the end.
                    if (right >= 0 && right < static_cast<int>(quiz->correctAnswerArrows.size())) {
                        quiz->correctAnswerArrows[right]->SetActive(true);
                    }
                }
                HideLoading();
            },
            [](const std::string& reason) {
                HideLoading();
                if (OverlayManager::Instance) {
                    // A refusal that gives no reason falls back to the text about missing tokens.
                    OverlayManager::Instance->ShowConfirmation(reason.empty() ? kNotEnoughTokens : reason, {}, {}, false,
                                                               NoticeTone::Error);
                }
            });
    });
}

// Puts back what a run changed, so that the next enabling starts from the intro. The reveal button
// is not restored here; Begin switches it on.
void CanvasChuninExamQuiz::Reset() {
    if (resultRoutine_) StopRoutine(resultRoutine_);
    resultRoutine_ = 0;
    // Must come before the stage is set to Intro, as the old stage tells whether the questions
    // were still running.
    if (stage_ == Stage::Questions) SortFunds(1);
    stage_ = Stage::Intro;
    questionIndex = 0;
    correctCount = 0;
    selectedAnswer = -1;
    questions.clear();
    for (ui::Toggle* toggle : toggles) toggle->SetIsOn(false, false);
    if (quizContent) quizContent->SetActive(false);
    // From here on, the changes made by Finish and PlayResult are undone: the hidden grid and
    // button, the "Finish" caption and the centred question text.
    if (choicesGrid) choicesGrid->SetActive(true);
    if (btnProceed) {
        btnProceed->gameObject()->SetActive(true);
        btnProceed->interactable = false;
        if (auto* caption = btnProceed->gameObject()->FindChild("Text")) {
            if (auto* text = caption->GetComponent<ui::Text>()) text->text = "Proceed";
        }
    }
    if (question) question->alignment = ui::TextAlign::MiddleLeft;
}

void CanvasChuninExamQuiz::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* frame = build::Panel(&root, "Frame", {0, 0, 1400, 880}, pal::kPanel);
        frame->GetComponent<Image>()->cornerRadius = 18;

        auto* begin = build::Node(frame, "BeginPanel", {0, 0, 1300, 780});
        build::Label(begin, "Heading", {0, -200, 1200, 90}, "Chunin Written Exam", 52)->color = pal::kGold;
        auto* rules = build::Label(begin, "Rules", {0, -40, 1100, 160},
                                   "Answer every question. Only a perfect score passes.", 34);
        rules->color = pal::kMuted;
        rules->autoSize = true;
        build::TextButton(begin, "BtnBegin", {0, 200, 320, 96}, "Begin", pal::kAccent, 36);

        auto* content = build::Node(frame, "QuizContent", {0, 0, 1300, 820});
        auto* titleText = build::Label(content, "Title", {0, -360, 1200, 70}, "Question 1 / 1", 40);
        titleText->color = pal::kGold;
        auto* questionText = build::Label(content, "Question", {0, -220, 1220, 190}, "", 34, TextAlign::MiddleLeft);
        questionText->autoSize = true;
        questionText->minSize = 18;
        auto* grid = build::Node(content, "ChoicesGrid", {0, 90, 1240, 380});
        std::vector<Toggle*> toggles;
        std::vector<engine::GameObject*> arrows;
        for (int i = 0; i < 4; ++i) {
            // Two columns and two rows: i = 2 is even and not below 2, giving x = -315 and y = 95,
            // the first cell of the second row.
            const float x = i % 2 == 0 ? -315.f : 315.f;
            const float y = i < 2 ? -95.f : 95.f;
            auto* cell = build::Panel(grid, "Toggle" + std::to_string(i), {x, y, 600, 170}, pal::kPanelLight);
            cell->GetComponent<Image>()->cornerRadius = 12;
            auto* check = build::Panel(cell, "Checkmark", {40, 0, 40, 40}, pal::kAccent, {0, 0.5f});
            check->GetComponent<Image>()->cornerRadius = 20;
            auto* label = build::Label(cell, "Label", {310, 0, 420, 150}, "", 30, TextAlign::MiddleLeft, {0, 0.5f});
            label->autoSize = true;
            label->minSize = 16;
            auto* arrow = build::Label(cell, "CorrectArrow", {-38, 0, 60, 60}, ">", 44, TextAlign::MiddleCenter, {1, 0.5f});
            arrow->color = pal::kGold;
            auto* toggle = cell->AddComponent<Toggle>();
            toggle->graphic = check;
            check->SetActive(false);
            arrow->gameObject()->SetActive(false);
            // Both lists grow together, so arrow i belongs to toggle i; the reveal relies on this
            // when it picks an arrow by answer index.
            toggles.push_back(toggle);
            arrows.push_back(arrow->gameObject());
        }
        auto* proceed = build::TextButton(content, "BtnProceed", {330, 350, 340, 96}, "Proceed", pal::kAccent, 36);
        proceed->interactable = false;
        // The 40 is written into the caption, not taken from kRevealPrice, so a new price has to
        // be changed in both places.
        auto* reveal = build::TextButton(content, "BtnReveal", {-330, 350, 460, 96}, "Reveal: <color=#39B7FF>40 Tokens</color>",
                                             pal::kButton, 32);
        // Both panels start hidden: the end of the intro dialogue shows the begin panel, and Begin
        // shows the questions.
        content->SetActive(false);
        begin->SetActive(false);

        auto* quiz = root.AddComponent<CanvasChuninExamQuiz>();
        quiz->title = titleText;
        quiz->question = questionText;
        quiz->toggles = std::move(toggles);
        quiz->correctAnswerArrows = std::move(arrows);
        quiz->btnProceed = proceed;
        quiz->btnReveal = reveal;
        quiz->choicesGrid = grid;
        quiz->beginPanel = begin;
        quiz->quizContent = content;
    });
}
