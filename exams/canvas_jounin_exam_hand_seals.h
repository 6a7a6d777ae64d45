// The Jounin exam's hand-seal memory test: seven rounds of sequences to repeat from memory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/game_object.h"
#include "ui/geometry.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Sits on the first child of the Jounin exam's first stage window and starts when shown. It
// records its own pass in the save model and saves, then runs `OnFinish`; the exam screen
// closes. Main thread only.
class CanvasJouninExamHandSeals : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasJouninExamHandSeals";
    static constexpr const char* kIntroDialogue = "dlg_jounin_hand_seals_intro";
    static constexpr const char* kPassedDialogue = "dlg_jounin_hand_seals_passed";
    static constexpr const char* kFailedDialogue = "dlg_jounin_hand_seals_failed";
    static constexpr double kCountInStep = 1.0;
    static constexpr double kSealLead = 0.5;
    static constexpr double kVerdictSeconds = 3.0;
    static constexpr int kRoundSeconds = 30;
    // The stage count a pass leaves at least.
    static constexpr int kStagePassed = 1;

    // Where a run stands; the controls a player can press follow from it.
    enum class Phase { Intro, Waiting, CountIn, Showing, Entry, Verdict, Over };

    // Set by the exam screen each time it opens; run once per run, after any pass is recorded.
    std::function<void()> OnFinish;
    // Every seal's picture; the grid's buttons are in the same order.
    std::vector<std::string> handSeals;
    engine::GameObject* mainPanel = nullptr;
    engine::GameObject* gridSelection = nullptr;
    engine::GameObject* guide = nullptr;
    engine::GameObject* questionMark = nullptr;
    engine::GameObject* action = nullptr;
    engine::GameObject* btnBegin = nullptr;
    ui::Text* result = nullptr;
    ui::Text* round = nullptr;
    ui::Text* mistakes = nullptr;
    ui::Text* time = nullptr;
    // The entry slots; child 0 of each is its picture.
    engine::GameObject* selectionSequence = nullptr;
    ui::Image* handSeal = nullptr;
    // The shown seal's name under its picture; the grid's cells carry the same names.
    ui::Text* sealName = nullptr;
    ui::Color correct{0.30f, 0.85f, 0.35f, 1};
    ui::Color wrong{0.92f, 0.26f, 0.22f, 1};
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    // The seals of the current round, in the order shown.
    std::vector<std::string> sequence;
    double sealDisplayTime = 2.0;
    int roundIndex = -1;
    int lastRoundIndex = 6;
    int maxMistakes = 3;
    int timeLeft = kRoundSeconds;
    int mistakeCount = 0;
    std::vector<int> roundSizes{2, 2, 3, 3, 4, 4, 5};

    // btnBegin: the next round's count-in, showing and entry.
    void Begin();
    // A grid button: the seal of that index into the first free slot.
    void SelectHandSeal(int index);
    // The submit control, and the round's time running out.
    void Submit();
    // The cancel control: the entry is cleared.
    void Cancel();
    // The start state of a run.
    void Reset();
    // Draws a round's distinct seals and shows them one at a time, then opens the entry.
    void CreateHandSelOrder(int count);

    // The pictures of the filled slots, in slot order.
    std::vector<std::string> Entry() const;
    Phase phase() const { return phase_; }

    // "CanvasJouninExamHandSeals": the test's layout, its root carrying the component.
    static void RegisterTemplate();
    // "Flame" for a seal picture ".../flame.png": what the player reads under a shown seal.
    static std::string SealName(const std::string& picture);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine CountIn();
    engine::Routine ShowSequence();
    engine::Routine Countdown();
    engine::Routine Verdict();
    void ShowGrid(bool on);
    void HideSlots();
    void ShowTime();
    void RecordPass();
    void Finish(int run);

    Phase phase_ = Phase::Intro;
    engine::RoutineId timer_ = 0;
    // Set when this run's result has gone out; a run delivers one.
    bool delivered_ = false;
    // Counts the showings, so a late callback finds out whether its run is still the current one.
    int run_ = 0;
};
