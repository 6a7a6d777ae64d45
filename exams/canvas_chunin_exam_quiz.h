// The Chunin exam's written quiz: every question once, in a shuffled order; all right to pass.
#pragma once

#include <functional>

#include "data/so_dialogue.h"
#include "engine/game_object.h"

// Sits on the first child of the Chunin exam's first stage window and starts when shown. It
// records its own pass in the save model and saves, then runs `OnFinish`; the exam screen
// closes. Main thread only.
class CanvasChuninExamQuiz : public engine::Behaviour {
public:
    // Set by the exam screen each time it opens; run once per run, after any pass is recorded.
    std::function<void()> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    // "CanvasChuninExamQuiz": the quiz's layout, its root carrying the component.
    static void RegisterTemplate();
};
