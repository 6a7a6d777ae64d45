// The chakra build-up trial of the Ninja Tutor exam: magatama scattered over a grid, the red
// one tapped to fill a meter before the stage's time runs out, and a paid restart of a stage.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "ui/text.h"
#include "ui/widgets.h"

// The settings of one stage, in play order.
struct ChakraBuildUpStage {
    int redClickableValue = 20;  // percent of the meter one red tap adds
    int time = 20;               // seconds
    int maxClickables = 5;       // magatama per scatter, the red one included
};

// One cell's magatama. Its tap goes to the handler of the screen that placed it, and to no
// other: a tap on a cell of a hidden, earlier or destroyed screen reaches nobody else.
class MagatamaClickable : public engine::Behaviour {
public:
    bool isRed = false;
    // Set by the screen that owns the cell; called with isRed.
    std::function<void(bool)> OnClick;

    bool placed() const { return placed_; }
    void RegisterEvent(bool red);
    // Empties the cell: no magatama, no tap.
    void Clear();
    void Click();

private:
    bool placed_ = false;
};

// The minigame. The exam screen shows it by activating its object; every showing is a run
// that reports through OnFinish exactly once: true after the last stage, false when the
// player gives up, declines or cannot pay a restart, or leaves before the end. Main thread only.
class CanvasMinigameChakraBuildUp : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasMinigameChakraBuildUp";
    static constexpr const char* kRetryQuestion =
        "You have failed the exam. Would you like to restart the stage for 150 tokens?";
    static constexpr const char* kNotEnoughTokens = "Insufficient Tokens.";
    static constexpr const char* kRetryReason = "Ninja tutor exam buy retry stage 4 chapter 1.";
    static constexpr int kRetryPrice = 150;

    std::function<void(bool)> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    std::string sfxCorrect, sfxWrong;
    std::string transparent, red, blue, orange;
    ui::Text* timeLeft = nullptr;
    ui::Text* stage = nullptr;
    std::vector<ui::Image*> grid;
    ui::Image* meterValue = nullptr;
    engine::GameObject* stageChangePopUp = nullptr;
    ui::Text* stageChangePopUpText = nullptr;
    engine::GameObject* success = nullptr;
    engine::GameObject* failed = nullptr;
    engine::GameObject* startControl = nullptr;
    std::vector<ChakraBuildUpStage> stages;
    // The source of every scatter; tests hand in a seeded one.
    engine::Random* random = &engine::Random::Shared();

    // The stages a run plays: those whose scatter fits the grid. Each refused one is logged.
    static std::vector<ChakraBuildUpStage> PlayableStages(const std::vector<ChakraBuildUpStage>& stages,
                                                          std::size_t cells);

    // Advances to the next stage; the start control calls it for the first.
    void NextRound();
    void GiveUp();

    int stageIndex() const { return stageIndex_; }
    int secondsLeft() const { return secondsLeft_; }
    // The meter in percent, 0 to 100.
    int meter() const { return meter_; }
    bool playing() const { return phase_ == Phase::Playing; }
    // The magatama on the grid now.
    std::vector<MagatamaClickable*> Placed() const;
    MagatamaClickable* RedOne() const;

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class Phase { Shown, Announcing, Playing, StageEnd, Offer, Restoring, Ending, Reported };

    engine::Routine Intro();
    engine::Routine StageTimer();
    engine::Routine After(double seconds, std::function<void()> then);
    void BeginStage();
    void Scatter();
    void ClearGrid();
    void Place(std::size_t cell, bool isRed);
    void OnMagatamaClicked(MagatamaClickable* cell, bool isRed);
    void EndStage(bool cleared);
    void OfferStageRetry();
    void Retry();
    void Decide(bool passed);
    void Deliver(bool passed);
    void ShowBanner(const std::string& text);
    void ShowMeter();

    std::vector<ChakraBuildUpStage> playable_;
    std::optional<ChakraBuildUpStage> current_;
    int stageIndex_ = -1;
    int secondsLeft_ = 0;
    int meter_ = 0;
    engine::RoutineId stageRoutine_ = 0;
    engine::RoutineId timerRoutine_ = 0;
    Phase phase_ = Phase::Shown;
    int run_ = 0;
    std::optional<bool> decided_;
    bool delivered_ = true;
};
