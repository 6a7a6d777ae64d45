// The weapon weights trial of the first Ninja Tutor stage: a legend of weapons and their
// weights, two plates loaded from it, and 15 seconds to name the heavier one, 21 times.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "ui/text.h"
#include "ui/widgets.h"

struct WeaponWeightEntry {
    std::string icon;
    int weight = 1;
};

// Every showing is a run that reports through OnFinish exactly once: true after the 7th stage
// of the 3rd round, false when new hearts are declined or cannot be paid, when given up, or
// when left before the end (the object hidden mid-run). Main thread only.
class CanvasMinigameWeaponWeight : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasMinigameWeaponWeight";
    static constexpr const char* kRestoreQuestion =
        "You have ran out of health. Would you like to restore 3 hearts for 150 tokens?";
    static constexpr const char* kNotEnoughTokens = "Insufficient Tokens.";
    static constexpr const char* kRestoreReason = "Ninja tutor exam buy health stage 1 chapter 1.";
    static constexpr int kRestorePrice = 150;
    // Weights run from 1 to this many kilograms, so a legend holds at most this many entries.
    static constexpr int kHeaviest = 12;
    static constexpr int kPlateSlots = 9;

    std::function<void(bool)> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    engine::GameObject* leftPlateGrid = nullptr;
    engine::GameObject* rightPlateGrid = nullptr;
    // One slot per legend entry: child 0 the picture, child 2 the weight.
    engine::GameObject* weaponsGrid = nullptr;
    engine::GameObject* life = nullptr;
    std::string heartFull, heartEmpty;
    engine::GameObject* stageChangePopUp = nullptr;
    ui::Text* stageChangePopUpText = nullptr;
    ui::Text* time = nullptr;
    ui::Text* stage = nullptr;
    ui::Text* round = nullptr;
    ui::Image* feedbackLeft = nullptr;
    ui::Image* feedbackRight = nullptr;
    std::string correct, wrong;
    std::string sfxCorrect, sfxWrong;
    engine::GameObject* complete = nullptr;
    engine::GameObject* failed = nullptr;
    engine::GameObject* startControl = nullptr;
    std::vector<engine::GameObject*> btnChooses;
    std::vector<WeaponWeightEntry> weaponEntries;
    int leftWeight = 0;
    int rightWeight = 0;
    int currentRound = 1;
    int currentStage = 1;
    int secondsPerStage = 15;
    int stagesPerRound = 7;
    int roundCount = 3;
    // The draws of legends and plates; tests hand in a seeded one.
    engine::Random* random = &engine::Random::Shared();

    // The start control; later stages start by themselves.
    void StartGame();
    void Choose(bool left);
    // Ends the run as failed.
    void GiveUp();

    // Weapons on each plate at this round and stage, 1 to 9.
    static int PlateWeaponCount(int round, int stage);
    // The legend entries the weapon catalogue can fill: at most one per slot, per weight and
    // per distinct picture. Fewer than the slots is logged once, as content that cannot be met.
    int LegendSize();
    // Whether an answer is awaited now.
    bool asking() const { return phase_ == Phase::Question; }
    int HeartsLeft() const;

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Phase { Idle, Countdown, Question, Verdict, TimesUp, RoundChange, Offer, Restoring, Ending, Reported };

    engine::Routine Countdown();
    engine::Routine Timer();
    engine::Routine After(double seconds, void (CanvasMinigameWeaponWeight::*then)());
    void SetupStage();
    void BuildWeaponEntries();
    void ShowWeaponEntries();
    void FillPlate(bool left, int count);
    int LoseHeart();
    void RefillHearts();
    void OnTimesUp();
    void NextStage();
    void OfferHeartRestore();
    void Restore();
    void Fail();
    void Decide(bool passed);
    void Deliver(bool passed);
    void ShowChooses(bool on);
    void ShowPopUp(const std::string& text);
    void Restart();

    Phase phase_ = Phase::Idle;
    engine::RoutineId timerRoutine_ = 0;
    engine::RoutineId flow_ = 0;
    int run_ = 0;
    bool delivered_ = true;
    bool decided_ = false;
    bool passed_ = false;
    int loggedShortLegend_ = -1;
};
