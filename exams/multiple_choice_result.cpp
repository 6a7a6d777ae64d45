// The jutsu recognition quiz's result panel.
#include "exams/multiple_choice_result.h"

#include "data/text_format.h"
#include "shell/audio_manager.h"

// Both score lines are filled here, but the player's score and the verdict start hidden so that
// CountUp can reveal them a step apart. With 10 questions the mark is 10 - 2 = 8, so 8 passes and
// 7 fails.
void MultipleChoiceResult::Show(int score, int total) {
    const int mark = total - kAllowedMistakes;
    if (yourScore) yourScore->text = TextFormat::Format("Your Score: {0}/{1}", score, total);
    if (passingScore) passingScore->text = TextFormat::Format("Passing Score: {0}/{1}", mark, total);
    passed = score >= mark;
    if (yourScore) yourScore->gameObject()->SetActive(false);
    if (result) result->gameObject()->SetActive(false);
    gameObject()->SetActive(true);
    // The panel has to be active before its routine starts. Stopping the old routine first keeps a
    // second Show from leaving two counts that would both report.
    StopAllRoutines();
    StartRoutine(CountUp());
}

void MultipleChoiceResult::Hide() { gameObject()->SetActive(false); }

engine::Routine MultipleChoiceResult::CountUp() {
    co_await engine::Seconds{kStepSeconds};
    if (yourScore) yourScore->gameObject()->SetActive(true);
    co_await engine::Seconds{kStepSeconds};
    if (result) {
        result->text = passed ? "Passed" : "Failed";
        result->gameObject()->SetActive(true);
    }
    if (passed && AudioManager::Instance) AudioManager::Instance->PlaySfx(passedSfx, 1, 0);
    co_await engine::Seconds{kStepSeconds};
    const bool verdict = passed;
    // Hidden first: the report may close the whole exam screen, and the panel with it.
    Hide();
    if (OnFinish) OnFinish(verdict);
}
