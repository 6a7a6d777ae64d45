// The action-time scheduler: meters that fill by agility and hand out turns.
#pragma once

#include <vector>

#include "engine/game_object.h"

class CanvasATBMeter;
class Character;

// One entry per fighter of the stage, pets included.
struct AtbEntry {
    Character* character = nullptr;
    // May be null: a fighter without a meter widget still gets its turns.
    CanvasATBMeter* meter = nullptr;
    // Meter units gained per second, 20 to 150.
    float fillRate = 0;
    // 0 to 100; the turn comes at 100.
    float fill = 0;
};

// One per battle screen (`BattleSystem::atbSystem`). Meters fill on scaled frame time, so the
// battle speed speeds them up. While a fighter acts every meter stands still; Resume starts
// them again after `duration` seconds. Main thread only.
class ATBSystem : public engine::Behaviour {
public:
    static constexpr float duration = 1.5f;
    static constexpr float kSlowestRate = 20;
    static constexpr float kFastestRate = 150;
    static constexpr float kFullMeter = 100;

    std::vector<AtbEntry> atbCharacters;
    // No meter fills while set; set whenever the scheduler is enabled, until the meters start.
    bool isPausedx = true;
    float maxAgility = 0;
    // The player-like fighters' AgiUp boosts are added once per battle, at the first stage.
    bool agilityBoostsApplied = false;

    // Builds the entries from the roster and runs the meters (a live battle only signals).
    void StartAllAtbMeters();
    // Starts the meters again after `duration`, unless a resume is already waiting.
    void Resume();
    // How many times an action has asked the battle to go on (every Resume call counts, a
    // waiting one included); an action that began at one count and still sees it has not ended.
    unsigned long resumeRequests() const { return resumeRequests_; }
    void Pause() { isPausedx = true; }
    // Stops a waiting resume, then pauses.
    void Cancel();
    void ResumeMeters();
    // The meters show 0; the entries keep their fills.
    void ResetMeterFills();
    void ResetMeter(Character* fighter);
    // A pet's entry is found by its pet instance id, any other by identity.
    void RemoveCharacter(Character* fighter);
    void ShowAllPlayerWeapons();
    void PauseAllATBMeters() {}
    void ResumeAllATBMeters() {}
    // The fighter that acted last acts again at once in its Titan form; false when it may not
    // (or its form cannot be cast), and the meters then run on.
    bool TryCastTitanMode();

    // The rate of a fighter of this agility against the fastest. With no positive agility on
    // the field the ratio has no meaning; every fighter then fills at the fastest rate (equal
    // agilities fill equally, and the battle keeps its pace), a negative one at the slowest.
    static float FillRate(float agility, float maxAgility);
    // One frame of filling: every entry gains dt x rate in roster order until one is full; that
    // one takes the turn (pauses, becomes WhosTurn, its OnMeterFull runs, its fill returns to
    // 0) and the walk ends; a fighter without a turn handler skips its turn. Does not
    // allocate. Returns the fighter given the turn, or null.
    Character* FillMeters(double dt);
    bool resumeWaiting() const { return resumeWaiting_; }

protected:
    void Awake() override;
    void OnEnable() override { isPausedx = true; }
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine ResumeAfterDuration();
    engine::RoutineId resumeRoutine_ = 0;
    bool resumeWaiting_ = false;
    unsigned long resumeRequests_ = 0;
};
