// The Jounin exam's hand-seal memory test: seven rounds of sequences to repeat from memory.
#pragma once

#include <functional>

#include "data/so_dialogue.h"
#include "engine/game_object.h"

// Sits on the first child of the Jounin exam's first stage window and starts when shown. It
// records its own pass in the save model and saves, then runs `OnFinish`; the exam screen
// closes. Main thread only.
class CanvasJouninExamHandSeals : public engine::Behaviour {
public:
    // Set by the exam screen each time it opens; run once per run, after any pass is recorded.
    std::function<void()> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    // "CanvasJouninExamHandSeals": the test's layout, its root carrying the component.
    static void RegisterTemplate();
};
