// The exams' minigame stand-ins.
#include "exams/exam_minigame_stand_ins.h"

#include <cmath>
#include <string>
#include <utility>

#include "content/template.h"
#include "exams/exam_progress.h"
#include "exams/stage_dialogue.h"
#include "ui/builder.h"

// ---- The trial ---------------------------------------------------------------------------------

void ExamTapTrial::OnEnable() {
    taps_ = 0;
    // Taken from `seconds` at every show, so a changed time limit applies from the next run on.
    left_ = seconds;
    running_ = true;
    if (target) target->interactable = true;
    if (verdict) verdict->text.clear();
    ShowCounts();
    StartRoutine(Countdown());
}

// A run hidden before its end delivers no result: with the flag cleared, Tap and End both return
// at once.
void ExamTapTrial::OnDisable() { running_ = false; }

void ExamTapTrial::Tap() {
    if (!running_) return;
    ++taps_;
    ShowCounts();
    if (taps_ >= tapsNeeded) End(true);
}

void ExamTapTrial::GiveUp() { End(false); }

void ExamTapTrial::End(bool passed) {
    // The last tap, giving up and the countdown can all arrive here. The first one clears the flag
    // and the rest are ignored, which keeps a run to one result.
    if (!running_) return;
    running_ = false;
    // Stops the countdown, so a run that is already won does not go on counting.
    StopAllRoutines();
    if (target) target->interactable = false;
    if (verdict) verdict->text = passed ? "Passed!" : "Failed!";
    // Comes last, when the run is closed and the verdict written, because the callbacks behind it
    // may hide or reuse this object.
    Report(passed);
}

void ExamTapTrial::ShowCounts() {
    if (counter) counter->text = std::to_string(taps_) + "/" + std::to_string(tapsNeeded);
    // Rounded up, so 5.75 seconds left shows as 6s and 0.25 as 1s; 0s appears only when time is
    // up. Negative rests are shown as 0.
    if (timer) timer->text = std::to_string(static_cast<int>(std::ceil(left_ > 0 ? left_ : 0))) + "s";
}

engine::Routine ExamTapTrial::Countdown() {
    while (left_ > 0) {
        // Time is counted in steps, not measured: 6 seconds take 24 steps. A quarter is exact in
        // binary, so the rest reaches 0 without a rounding error.
        co_await engine::Seconds{0.25};
        left_ -= 0.25;
        ShowCounts();
    }
    End(false);
}

void ExamTapTrial::BuildTrial(engine::GameObject& root, ExamTapTrial& trial, const char* title, bool startHidden) {
    using namespace ui;
    namespace pal = build::palette;
    root.AddComponent<RectTransform>()->Stretch();
    build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;
    auto* frame = build::Panel(&root, "Frame", {0, 0, 1000, 720}, pal::kPanel);
    frame->GetComponent<Image>()->cornerRadius = 18;
    build::Label(frame, "Title", {0, -300, 900, 70}, title, 48)->color = pal::kGold;
    // The hint is fixed when the layout is built, so tapsNeeded and seconds must have their values
    // by then. Fractions are dropped: 6.5 would read as 6 seconds.
    const std::string hint =
        "Tap the target " + std::to_string(trial.tapsNeeded) + " times within " +
        std::to_string(static_cast<int>(trial.seconds)) + " seconds.";
    build::Label(frame, "Hint", {0, -220, 900, 60}, hint, 30)->color = pal::kMuted;
    trial.counter = build::Label(frame, "Counter", {-300, -140, 280, 60}, "", 36);
    trial.timer = build::Label(frame, "Timer", {300, -140, 280, 60}, "", 36);
    trial.target = build::TextButton(frame, "BtnTarget", {0, 60, 300, 300}, "Target", pal::kAccent, 40);
    trial.verdict = build::Label(frame, "Verdict", {-120, 250, 600, 60}, "", 40);
    // The button handlers hold this reference and test it on each click, so a click after the
    // trial is gone does nothing.
    engine::Ref<ExamTapTrial> self = trial.RefAs(&trial);
    trial.target->onClick.AddListener([self] {
        if (ExamTapTrial* t = self.get()) t->Tap();
    });
    // Giving up is the run's one result, a failure: the exam screen then closes as it would.
    auto* giveUp = build::TextButton(frame, "BtnClose", {380, 310, 200, 70}, "Give Up", pal::kButton, 30);
    giveUp->onClick.AddListener([self] {
        if (ExamTapTrial* t = self.get()) t->GiveUp();
    });
    // Done after the layout is complete. Showing the root later triggers OnEnable, which starts
    // the run.
    if (startHidden) root.SetActive(false);
}

// ---- The kinds --------------------------------------------------------------------------------

void CanvasWeaponSelectionMiniGame::Report(bool passed) {
    // The result is delivered only after the dialogue, and the minigame may be gone by then, hence
    // the reference and the test inside.
    engine::Ref<CanvasWeaponSelectionMiniGame> self = RefAs(this);
    PlayStageDialogue(passed ? dlgPassed : dlgFailed, [self, passed] {
        CanvasWeaponSelectionMiniGame* game = self.get();
        if (!game) return;
        // Called through a copy, so the callback may replace the member or destroy the minigame
        // while it runs.
        auto result = passed ? game->OnFinish : game->OnGameOver;
        if (result) result();
    });
}

namespace {

template <typename T>
void RegisterTrial(const char* name, const char* title, bool startHidden) {
    // The builder runs later and keeps the bare title pointer, so pass string literals or other
    // text that lives as long as the program.
    content::Templates::Register(name, [title, startHidden](engine::GameObject& root) {
        auto* trial = root.AddComponent<T>();
        ExamTapTrial::BuildTrial(root, *trial, title, startHidden);
    });
}

}  // namespace

void CanvasMinigameBodyFigures::RegisterTemplate() {
    RegisterTrial<CanvasMinigameBodyFigures>("CanvasMinigameBodyFigures", "Body Figures", true);
}
void CanvasMinigameChakraBuildUp::RegisterTemplate() {
    RegisterTrial<CanvasMinigameChakraBuildUp>("CanvasMinigameChakraBuildUp", "Chakra Build-Up", true);
}
// Shown with its window: it starts by itself.
void CanvasWeaponSelectionMiniGame::RegisterTemplate() {
    RegisterTrial<CanvasWeaponSelectionMiniGame>("CanvasWeaponSelectionMiniGame", "Weapon Selection", false);
}

void RegisterExamMinigameStandIns() {
    using Register = void (*)();
    struct Entry {
        const char* name;
        Register registerTemplate;
    };
    // Each name must equal the one its RegisterTemplate uses, since the lookup below goes by this
    // name.
    static constexpr Entry kStandIns[] = {
        {"CanvasWeaponSelectionMiniGame", &CanvasWeaponSelectionMiniGame::RegisterTemplate},
        {"CanvasMinigameBodyFigures", &CanvasMinigameBodyFigures::RegisterTemplate},
        {"CanvasMinigameChakraBuildUp", &CanvasMinigameChakraBuildUp::RegisterTemplate},
    };
    for (const Entry& entry : kStandIns) {
        // A name that already has a template is left alone, so a full minigame registered earlier
        // keeps its place and a second call changes nothing.
        if (!content::Templates::Find(entry.name)) entry.registerTemplate();
    }
}
