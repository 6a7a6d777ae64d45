// The Special Jounin exam's jutsu recognition quiz.
#include "exams/minigame_multiple_choice.h"

#include "content/template.h"
#include "data/save_manager.h"
#include "ui/builder.h"

void MinigameMultipleChoice::Show() { gameObject()->SetActive(true); }

void MinigameMultipleChoice::RecordExamPass() {
    SaveManager* saves = SaveManager::Instance;
    if (!saves || !saves->data) return;
    saves->data->specialJoninExamStage = 2;
    saves->data->specialJoninExamSubChapter = 2;
}

void MinigameMultipleChoice::RegisterTemplate() {
    content::Templates::Register("MinigameMultipleChoice", [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->Stretch();
        root.AddComponent<MinigameMultipleChoice>();
    });
}
