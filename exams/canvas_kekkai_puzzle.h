// The Jounin exam's barrier code-breaking puzzle: four barriers, ten guesses each.
#pragma once

#include <functional>

#include "data/so_dialogue.h"
#include "engine/game_object.h"

// The third Jounin stage (window "Part3"). The exam screen plays `intro`, then activates the
// puzzle; the puzzle records its own pass and saves, then runs `OnFinish`, on which the exam
// screen hides the window and the puzzle and closes. Main thread only.
class CanvasKekkaiPuzzle : public engine::Behaviour {
public:
    // Set by the exam screen each time it opens; run once per run, after any pass is recorded.
    std::function<void()> OnFinish;
    SODialogue intro, passed, failed;

    // "CanvasKekkaiPuzzle": the puzzle's layout, its root carrying the component.
    static void RegisterTemplate();
};
