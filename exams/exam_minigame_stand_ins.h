// Least playable forms of the exams' skill minigames: tap the target enough times in time.
#pragma once

#include <functional>

#include "data/so_dialogue.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Every minigame of the exams runs one trial until its own game takes its place: a target to
// tap `tapsNeeded` times within `seconds`. A run starts each time the minigame's object is
// shown and delivers exactly one result, through the callbacks of its kind below; it never
// closes the exam screen. Main thread only.
class ExamTapTrial : public engine::Behaviour {
public:
    int tapsNeeded = 10;
    double seconds = 6;
    ui::Button* target = nullptr;
    ui::Text* counter = nullptr;
    ui::Text* timer = nullptr;
    ui::Text* verdict = nullptr;

    int taps() const { return taps_; }
    bool running() const { return running_; }
    // The target, as a tap on it.
    void Tap();
    // Ends the run as failed.
    void GiveUp();

    // The trial's layout on `root`, which carries the trial already.
    static void BuildTrial(engine::GameObject& root, ExamTapTrial& trial, const char* title, bool startHidden);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The run's one result.
    virtual void Report(bool passed) = 0;

private:
    void End(bool passed);
    void ShowCounts();
    engine::Routine Countdown();
    int taps_ = 0;
    double left_ = 0;
    bool running_ = false;
};

// The minigames that report a pass flag; the exam screen plays the result dialogue.
class ExamFlagTrial : public ExamTapTrial {
public:
    // Set by the exam screen each time it opens; true means passed.
    std::function<void(bool)> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    void Show() { gameObject()->SetActive(true); }

protected:
    void Report(bool passed) override {
        if (OnFinish) OnFinish(passed);
    }
};

// The Ninja Tutor minigames: the exam screen shows them by activating their objects and
// writes their pass itself.
class CanvasMinigameBodyFigures : public ExamFlagTrial {
public:
    static void RegisterTemplate();
};

class CanvasMinigameChakraBuildUp : public ExamFlagTrial {
public:
    static void RegisterTemplate();
};

// The weapon selection of the first Special Jounin stage: it starts when its window shows and
// plays its own dialogues around the run.
class CanvasWeaponSelectionMiniGame : public ExamTapTrial {
public:
    std::function<void()> OnFinish;
    std::function<void()> OnGameOver;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    static void RegisterTemplate();

protected:
    void Report(bool passed) override;
};

// Every template above, each registered once.
void RegisterExamMinigameStandIns();
