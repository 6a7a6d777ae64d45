// The healing trial of the fifth Special Jounin stage: patients arrive at free beds, each with
// a sequence of medical icons to enter before its clock runs out.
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

// A patient's sequence and clock. Each icon button calls Heal with its icon's picture; the
// panel raises exactly one of its two events, then takes no more input. Main thread only.
class CanvasMinigameNpcHeal : public engine::Behaviour {
public:
    std::function<void()> onClockTimesUp;
    std::function<void()> onHealFinish;
    // The icon pictures; an icon is its picture's name.
    std::vector<std::string> icons;
    // Each icon's name, shown in a cell's "Caption" (its second child) when there is one.
    std::vector<std::string> iconNames;
    // Its fill shows the share of the clock left.
    ui::Image* clockFill = nullptr;
    // One cell per position; a cell's first child shows the icon.
    engine::GameObject* grid = nullptr;
    std::string clickSound = "audio/sfx/button_tap.wav";
    engine::Random* random = &engine::Random::Shared();

    void SetSequenceCount(int count);
    void SetClock(float seconds);
    // Builds the sequence and starts the clock; the patient calls it once, on arrival.
    void Begin();
    void Heal(const std::string& iconName);

    const std::vector<std::string>& sequence() const { return sequence_; }
    // The grid's cell of a position. The cells stand in the grid last position first, so the
    // topmost one still shown is always the one to enter next (as a finger, or a robot, finds it).
    engine::GameObject* Cell(int position) const;
    int position() const { return position_; }
    bool done() const { return done_; }

private:
    engine::Routine Clock();
    void Finish(bool healed);
    std::vector<std::string> sequence_;
    int position_ = 0;
    int count_ = 3;
    float seconds_ = 10;
    engine::RoutineId clock_ = 0;
    bool done_ = false;
};

// A patient on a bed: healed or dead, it shows so, leaves its bed 1 s later and tells the
// minigame once. Main thread only.
class MinigameHealNpc : public engine::Behaviour {
public:
    std::function<void()> onHealFinish;
    std::function<void()> onHealFail;
    CanvasMinigameNpcHeal* canvas = nullptr;
    ui::Image* picture = nullptr;
    // Sounds: 0 arrival, 1 healed, 2 died.
    std::vector<std::string> clips{"audio/sfx/button_tap.wav", "audio/sfx/heal.wav", "audio/sfx/hit.wav"};
    // The pictures of its three looks: waiting, healed, died.
    std::string waiting, healed, died;

    // Lies down on its bed: its sound, its look, and its panel's sequence and clock, at once,
    // so no frame shows an empty panel. The minigame calls it once it has set the patient up.
    void Arrive();
    // Healed or died already: it is on its way out.
    bool leaving() const { return leaving_; }
    // Left at least a second ago: the bed counts as free from then on.
    bool gone() const;

private:
    void Leave(bool wasHealed);
    engine::Routine RemoveAfter(bool wasHealed);
    bool leaving_ = false;
    double leftAt_ = 0;
};

// A kind of patient: its object's name and its three looks.
struct HealPatientKind {
    std::string name;
    std::string waiting, healed, died;
};

// The minigame. Shown by the exam screen (Show); every showing is a run that reports through
// OnFinish exactly once: true after the last stage or an accepted autocomplete, false at the
// third death, when given up, or when left before the end (the object hidden mid-run). Hearts
// carry over between stages and are never refilled. Main thread only.
class MinigameHeal : public engine::Behaviour {
public:
    struct StageConfig {
        int goalNpcHealedCount = 3;
        int sequenceCount = 3;
        float secondsNpcToHeal = 8;
        float minSecSpawn = 1;
        float maxSecSpawn = 2;
        float doubleSpawnChance = 0;
    };

    static constexpr const char* kTemplate = "MinigameHeal";
    static constexpr const char* kSlowDevice =
        "Your device is performing low on this exam. Would you like to autocomplete this chapter?";
    // Below this averaged frame rate the run offers to complete itself.
    static constexpr int kSlowFps = 24;

    std::function<void(bool)> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    engine::GameObject* content = nullptr;
    // The beds; a bed is free while it has no child.
    engine::GameObject* spawnPointsParent = nullptr;
    ui::Text* npcHealed = nullptr;
    ui::Text* stageLabel = nullptr;
    engine::GameObject* wellDone = nullptr;
    engine::GameObject* failed = nullptr;
    engine::GameObject* success = nullptr;
    std::string heartEmpty;
    engine::GameObject* life = nullptr;
    engine::GameObject* instruction = nullptr;
    std::vector<HealPatientKind> npcs;
    std::vector<std::string> icons;
    // What each icon is called, shown under it in a patient's sequence; on a keyboard the key
    // of a name's first letter (A, B or C) enters that icon for the patient on the rightmost
    // occupied bed, the topmost of the field.
    std::vector<std::string> iconNames;
    std::vector<StageConfig> stageConfigs;
    // The draws of arrivals and sequences; tests hand in a seeded one.
    engine::Random* random = &engine::Random::Shared();

    void Show();
    // The instruction's start control; also each stage's start and an empty field's restart.
    void Begin();
    // Ends the run as failed.
    void GiveUp();
    // The pass of this stage: Special Jounin (4, 2).
    void RecordExamPass();

    int stageIndex() const { return stage_; }
    int healed() const { return healed_; }
    // The run's result is decided: its banner shows, or it has reported.
    bool finished() const { return phase_ == Phase::Ending || phase_ == Phase::Reported; }
    // The patients on the beds, in bed order, leaving ones included.
    std::vector<MinigameHealNpc*> Patients() const;

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class Phase { Shown, Asking, Playing, StageClear, Ending, Reported };

    void StartArrivals();
    void StopArrivals();
    engine::Routine Arrivals();
    engine::Routine CheckEmptyField();
    engine::Routine ClearBanner();
    engine::Routine EndAfter(bool passed);
    void Place();
    void OnHealed();
    void OnDied();
    void NextStage();
    void Decide(bool passed);
    void Deliver(bool passed);
    void RemovePatients();
    void RefreshLabels();
    bool FieldEmpty() const;
    const StageConfig& Config() const;

    int stage_ = 0;
    int healed_ = 0;
    engine::RoutineId arrivals_ = 0;
    Phase phase_ = Phase::Shown;
    int run_ = 0;
    bool delivered_ = true;
    bool decided_ = false;
    bool passed_ = false;
};
