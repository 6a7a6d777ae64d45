// The Special Jounin exam's jutsu recognition quiz.
#include "exams/minigame_multiple_choice.h"

#include <algorithm>

#include "content/template.h"
#include "data/content_catalogue.h"
#include "data/jutsu_manager.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/time.h"
#include "exams/multiple_choice_result.h"
#include "exams/quiz_catalogue.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

namespace {

// Runs a timed quiz as a small state machine: Show resets everything and waits on the
// instructions, Begin shuffles the questions into a queue and starts the clock, and each confirmed
// answer pulls the next question. The run ends either when the queue is empty, which hands the
// score to the result panel, or when the countdown runs out, which fails it whatever the score.
// Both ends lead to Report, which calls OnFinish at most once per run. The stage is checked before
// input is acted on, so late presses change nothing.
std::string Clock(int seconds) {
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

ui::Text* LabelOf(ui::Button* choice) {
    engine::GameObject* object = choice->gameObject();
    // The label is found by position, the outline by name. The template therefore has to add
    // "Outline" to a choice before "Label"; swapped, child 1 would hold no text and this would
    // return null.
    return object->childCount() > 1 ? object->child(1)->GetComponent<ui::Text>() : nullptr;
}

engine::GameObject* OutlineOf(ui::Button* choice) { return choice->gameObject()->FindChild("Outline"); }

}  // namespace

void MinigameMultipleChoice::Awake() {
    if (skills.empty()) {
        if (const QuizCatalogue::Lists* lists = QuizCatalogue::Get()) skills = lists->jutsu;
    }
    if (const ContentCatalogue* catalogue = ContentCatalogue::Instance) {
        // A dialogue that already has an id is kept, and one the catalogue cannot find keeps its
        // present value, so a missing entry never wipes anything.
        if (dlgIntro.id.empty()) dlgIntro = catalogue->GetDialogue(kIntroId).value_or(dlgIntro);
        if (dlgPassed.id.empty()) dlgPassed = catalogue->GetDialogue(kPassedId).value_or(dlgPassed);
        if (dlgFailed.id.empty()) dlgFailed = catalogue->GetDialogue(kFailedId).value_or(dlgFailed);
    }
    // Forwarded rather than copied, so a callback the exam screen sets later still counts once.
    if (result) result->OnFinish = [this](bool passed) { Report(passed); };
    for (std::size_t i = 0; i < choices.size(); ++i) {
        choices[i]->onClick.AddListener([this, i] { SelectChoice(static_cast<int>(i)); });
    }
    if (btnConfirm) btnConfirm->onClick.AddListener([this] { ConfirmChoice(); });
    if (auto* start = instructions ? instructions->FindChild("BtnBegin") : nullptr) {
        if (auto* button = start->GetComponent<ui::Button>()) button->onClick.AddListener([this] { Begin(); });
    }
}

// Can be called in the middle of a run: the old timer and queue go first, so nothing of the last
// run ticks on into this one. Clearing reported_ is what lets OnFinish be called again.
void MinigameMultipleChoice::Show() {
    gameObject()->SetActive(true);
    StopTimer();
    pending.clear();
    stage_ = Stage::Instructions;
    reported_ = false;
    if (main) main->SetActive(true);
    if (result) result->Hide();
    if (timesUp) timesUp->SetActive(false);
    if (instructions) instructions->SetActive(true);
    if (board) board->SetActive(false);
    timeLimit = kTimeLimit;
    score = 0;
    shownCount = 0;
    selectedChoice = -1;
    current = {};
    if (btnConfirm) btnConfirm->interactable = false;
    if (scrolls) scrolls->text = TextFormat::Format("{0}/{1}", 0, skills.size());
    if (time) time->text = Clock(timeLimit);
    // No choice has index -1, so this turns every outline off.
    SetOutline(-1);
    for (ui::Button* choice : choices) {
        if (ui::Text* label = LabelOf(choice)) label->text = "-";
    }
    if (skillDesc) skillDesc->text = "-";
    if (skillIcon) skillIcon->sprite = unknownSkill;
}

// Only the canvas under `main` is hidden and the quiz's own object stays active, so the clean-up
// in OnDisable is called by hand. Leaving this way reports neither a pass nor a fail.
void MinigameMultipleChoice::Hide() {
    if (main) main->SetActive(false);
    OnDisable();
}

void MinigameMultipleChoice::OnDisable() {
    StopTimer();
    pending.clear();
    stage_ = Stage::Idle;
    if (result) result->Hide();
    if (timesUp) timesUp->SetActive(false);
    if (main) main->SetActive(false);
}

void MinigameMultipleChoice::Begin() {
    // A second press on the start button finds the stage already changed, so it can neither
    // reshuffle the queue nor start a second countdown.
    if (stage_ != Stage::Instructions) return;
    stage_ = Stage::Questions;
    if (instructions) instructions->SetActive(false);
    if (board) board->SetActive(true);
    // The catalogue names each jutsu by id; its icon and description are the jutsu's own.
    if (const JutsuManager* jutsu = JutsuManager::Instance) {
        for (SOQuizItemSkill& skill : skills) {
            // An id the manager does not know leaves the authored jutsu in place; ShowNext then
            // falls back on the placeholder icon or the question text where those fields are
            // blank.
            if (auto found = jutsu->GetJutsuById(skill.jutsu.id)) skill.jutsu = *found;
        }
    }
    // The authored order stays as it is, so a seed alone fixes a run's order.
    std::vector<SOQuizItemSkill> order = skills;
    GameUtility::Shuffle(order);
    pending.assign(order.begin(), order.end());
    ShowNext();
    // With no questions at all, ShowNext has already set the stage to Ended and opened the result,
    // so no clock may start behind it.
    if (stage_ == Stage::Questions) timer = StartRoutine(Countdown());
}

void MinigameMultipleChoice::ShowNext() {
    // Reached on the confirm after the last question. The timer has to stop here, or the countdown
    // would later put its time's up panel over the result and report a fail.
    if (pending.empty()) {
        stage_ = Stage::Ended;
        StopTimer();
        if (board) board->SetActive(false);
        if (result) result->Show(score, static_cast<int>(skills.size()));
        return;
    }
    current = std::move(pending.front());
    pending.pop_front();
    if (skillIcon) skillIcon->sprite = current.jutsu.icon.IsSet() ? current.jutsu.icon.reference : unknownSkill;
    if (skillDesc) skillDesc->text = current.jutsu.desc.empty() ? current.question : current.jutsu.desc;
    ++shownCount;
    if (scrolls) scrolls->text = TextFormat::Format("{0}/{1}", shownCount, skills.size());
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Buttons beyond the question's answers are hidden: with three answers, the fourth button
        // goes inactive and its label returns to "-".
        const bool used = i < current.choices.size();
        choices[i]->gameObject()->SetActive(used);
        if (ui::Text* label = LabelOf(choices[i])) label->text = used ? current.choices[i] : "-";
    }
}

void MinigameMultipleChoice::SelectChoice(int index) {
    // The index is checked against the current question's answers, not the number of buttons. A
    // choice can be changed freely until it is confirmed.
    if (stage_ != Stage::Questions || index < 0 || index >= static_cast<int>(current.choices.size())) return;
    selectedChoice = index;
    SetOutline(index);
    if (btnConfirm) btnConfirm->interactable = true;
}

void MinigameMultipleChoice::ConfirmChoice() {
    if (stage_ != Stage::Questions || selectedChoice < 0) return;
    SetOutline(-1);
    if (btnConfirm) btnConfirm->interactable = false;
    // The score has to be taken before selectedChoice is cleared and before ShowNext replaces
    // `current`.
    if (current.correctAnswerIndex == selectedChoice) ++score;
    // A second confirm needs a new choice: the answer counted once.
    selectedChoice = -1;
    ShowNext();
}

engine::Routine MinigameMultipleChoice::Countdown() {
    // Each tick waits for its own second from the start, so frame lateness never adds up
    // into a longer limit.
    const double start = engine::Time::time();
    remainingTime = timeLimit;
    while (remainingTime >= 1) {
        if (time) time->text = Clock(remainingTime);
        // With a limit of 180, the first tick is due at start + 1 and the second at start + 2. If
        // the first wait ends 0.05 s late, the next one lasts 0.95 s; a tick already past waits 0
        // s.
        const double tick = start + (timeLimit - remainingTime + 1);
        co_await engine::Seconds{std::max(0.0, tick - engine::Time::time())};
        --remainingTime;
    }
    // Set before the time's up panel appears, so a choice or confirm during its 3.5 seconds is
    // ignored.
    stage_ = Stage::Ended;
    SetOutline(-1);
    if (btnConfirm) btnConfirm->interactable = false;
    if (board) board->SetActive(false);
    if (timesUp) timesUp->SetActive(true);
    co_await engine::Seconds{kTimesUpSeconds};
    // Cleared before reporting because this routine is the timer: if the callback hides the quiz,
    // StopTimer then finds 0 and does not try to stop the routine it is being called from.
    timer = 0;
    Report(false);
}

// An id of 0 means no countdown is running, so calling this twice does no harm.
void MinigameMultipleChoice::StopTimer() {
    if (timer) StopRoutine(timer);
    timer = 0;
}

void MinigameMultipleChoice::Report(bool passed) {
    if (reported_) return;
    // Set before the callback runs, so a report made from inside OnFinish returns at once.
    reported_ = true;
    stage_ = Stage::Ended;
    if (OnFinish) OnFinish(passed);
}

void MinigameMultipleChoice::SetOutline(int index) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (engine::GameObject* outline = OutlineOf(choices[i])) outline->SetActive(static_cast<int>(i) == index);
    }
}

void MinigameMultipleChoice::RecordExamPass() {
    SaveManager* saves = SaveManager::Instance;
    // Without a loaded save the pass is silently not recorded.
    if (!saves || !saves->data) return;
    saves->data->specialJoninExamStage = 2;
    saves->data->specialJoninExamSubChapter = 2;
}

void MinigameMultipleChoice::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* mainPanel = build::Panel(&root, "Main", {0, 0, 1400, 900}, pal::kPanel);
        mainPanel->GetComponent<Image>()->cornerRadius = 18;
        // The question area, shown only while questions run, so the panels over it never
        // cover a control.
        auto* boardNode = build::Fill(mainPanel, "Board");
        auto* scrollsText = build::Label(boardNode, "Scrolls", {190, 50, 300, 60}, "0/0", 36, TextAlign::MiddleLeft, {0, 0});
        scrollsText->color = pal::kGold;
        auto* timeText = build::Label(boardNode, "Time", {-190, 50, 300, 60}, "3:00", 36, TextAlign::MiddleRight, {1, 0});
        timeText->color = pal::kGold;
        build::Label(boardNode, "Heading", {0, 50, 700, 60}, "Name the Jutsu", 40, TextAlign::MiddleCenter, {0.5f, 0})
            ->color = pal::kText;
        auto* icon = build::Panel(boardNode, "SkillIcon", {0, -260, 180, 180}, Color{1, 1, 1, 1})->GetComponent<Image>();
        icon->preserveAspect = true;
        auto* desc = build::Label(boardNode, "SkillDesc", {0, -100, 1200, 120}, "-", 32);
        desc->autoSize = true;
        desc->minSize = 18;
        desc->color = pal::kMuted;
        std::vector<Button*> buttons;
        for (int i = 0; i < 4; ++i) {
            // The four choices form two columns and two rows: 0 is at (-310, 50), 1 at (310, 50),
            // 2 at (-310, 190) and 3 at (310, 190). At 590 by 120 each, that leaves gaps of 30
            // across and 20 down.
            const float x = i % 2 == 0 ? -310.f : 310.f;
            const float y = i < 2 ? 50.f : 190.f;
            auto* cell = build::Panel(boardNode, "Choice" + std::to_string(i), {x, y, 590, 120}, pal::kPanelLight);
            cell->GetComponent<Image>()->cornerRadius = 12;
            auto* outline = build::Fill(cell, "Outline", -6);
            auto* glow = outline->AddComponent<Image>();
            glow->color = Color{pal::kGold.r, pal::kGold.g, pal::kGold.b, 0.35f};
            glow->cornerRadius = 14;
            // The glow lies within the button's own object and must not take the pointer from it.
            glow->raycastTarget = false;
            outline->SetActive(false);
            auto* label = build::Label(cell, "Label", {0, 0, 550, 104}, "-", 30);
            label->autoSize = true;
            label->minSize = 16;
            buttons.push_back(cell->AddComponent<Button>());
        }
        auto* confirm = build::TextButton(boardNode, "BtnConfirm", {0, 345, 340, 90}, "Confirm", pal::kAccent, 36);
        confirm->interactable = false;

        auto* guide = build::Panel(mainPanel, "Instructions", {0, 0, 1400, 900}, pal::kPanel);
        guide->GetComponent<Image>()->cornerRadius = 18;
        build::Label(guide, "Heading", {0, -240, 1200, 90}, "Jutsu Recognition", 52)->color = pal::kGold;
        // The 3 minutes are typed out here and in the clock's "3:00", apart from kTimeLimit, so a
        // new limit means changing these texts too.
        auto* rules = build::Label(guide, "Rules", {0, -40, 1100, 220},
                                   "Name each jutsu from its icon and description. You have 3 minutes; "
                                   "at most two wrong answers still pass.",
                                   34);
        rules->autoSize = true;
        rules->color = pal::kMuted;
        build::TextButton(guide, "BtnBegin", {0, 220, 320, 96}, "Start", pal::kAccent, 36);

        auto* over = build::Panel(mainPanel, "TimesUp", {0, 0, 1400, 900}, pal::kShade);
        build::Label(over, "Text", {0, 0, 900, 140}, "Time's Up!", 72)->color = pal::kAccent;
        over->SetActive(false);

        auto* panel = build::Panel(mainPanel, "Result", {0, 0, 1400, 900}, pal::kPanel);
        panel->GetComponent<Image>()->cornerRadius = 18;
        auto* passing = build::Label(panel, "PassingScore", {0, -200, 1000, 80}, "", 40);
        passing->color = pal::kMuted;
        auto* yours = build::Label(panel, "YourScore", {0, -60, 1000, 90}, "", 48);
        auto* verdict = build::Label(panel, "ResultText", {0, 120, 1000, 140}, "", 80);
        verdict->color = pal::kGold;
        // This `board` is the result component, which goes into quiz->result; the question area is
        // boardNode, which goes into quiz->board.
        auto* board = panel->AddComponent<MultipleChoiceResult>();
        board->passingScore = passing;
        board->yourScore = yours;
        board->result = verdict;
        panel->SetActive(false);
        // Only the main panel starts hidden; the root that carries the quiz stays active, and Show
        // brings the panel up.
        mainPanel->SetActive(false);

        auto* quiz = root.AddComponent<MinigameMultipleChoice>();
        quiz->main = mainPanel;
        quiz->board = boardNode;
        quiz->scrolls = scrollsText;
        quiz->time = timeText;
        quiz->instructions = guide;
        quiz->skillIcon = icon;
        quiz->skillDesc = desc;
        quiz->btnConfirm = confirm;
        quiz->result = board;
        quiz->timesUp = over;
        quiz->choices = std::move(buttons);
    });
}
