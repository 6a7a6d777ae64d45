// The Special Jounin exam's timed jutsu recognition quiz.
#pragma once

#include <functional>

#include "data/so_dialogue.h"
#include "engine/game_object.h"

// The first chapter of the third Special Jounin stage. Reports a pass flag through `OnFinish`;
// the exam screen plays the result dialogue and, on a pass, calls `RecordExamPass`. Main
// thread only.
class MinigameMultipleChoice : public engine::Behaviour {
public:
    // Set by the exam screen each time it opens; true means passed. Run once per run.
    std::function<void(bool)> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    // Shows the quiz's canvas with its instructions.
    void Show();
    // The pass of this stage in the save model: Special Jounin (2, 2).
    void RecordExamPass();

    // "MinigameMultipleChoice": the quiz's layout, its root carrying the component.
    static void RegisterTemplate();
};
