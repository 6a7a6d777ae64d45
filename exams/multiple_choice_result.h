// The jutsu recognition quiz's result panel: the score counted up, then the verdict.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "ui/text.h"

// On the panel object it shows and hides. Its routine runs on the panel, so hiding the panel
// mid-count ends the run without a report. Main thread only.
class MultipleChoiceResult : public engine::Behaviour {
public:
    static constexpr double kStepSeconds = 3;
    // At most this many wrong answers pass.
    static constexpr int kAllowedMistakes = 2;

    std::function<void(bool)> OnFinish;
    std::string passedSfx = "audio/sfx/victory.wav";
    ui::Text* passingScore = nullptr;
    ui::Text* yourScore = nullptr;
    ui::Text* result = nullptr;
    bool passed = false;

    void Show(int score, int total);
    void Hide();

private:
    engine::Routine CountUp();
};
