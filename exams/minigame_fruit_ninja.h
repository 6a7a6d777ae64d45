// The fruit slicing trial of the Ninja Tutor exam: targets and bombs thrown up from both
// sides in stages, tapped before they fall away, three hearts and a paid restore.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/transform2d.h"
#include "physics/physics2d.h"
#include "ui/text.h"
#include "ui/widgets.h"

// The settings of one stage, in play order.
struct FruitNinjaStage {
    int totalTarget = 5;
    float spawnDelayMin = 1;
    float spawnDelayMax = 2;
    float bombFrequency = 0;
};

// One thrown target or bomb: a picture on a round body under the minigame's field. It goes
// away by itself 6 s after it was made, or once it has fallen below or flown past the sides
// of the view, whichever is first, and with it its body and its handlers.
class PhysObject : public engine::Behaviour {
public:
    bool isBomb = false;
    bool isLeft = false;
    physics::Body2D* body = nullptr;
    // Seconds from creation to removal, the line below which a falling object is gone, and
    // how far from the middle an object is past either side.
    double lifetime = 6;
    float outOfSightY = -7.5f;
    float outOfSightX = 10.6f;

    // Raised by Click with the tapped object's isBomb; the minigame sets it when it starts
    // and clears it when it stops.
    static inline std::function<void(bool)> OnClick;

    // The throw of the rules: a random spin and turn, an upward push toward the other side,
    // and a doubled gravity.
    void Throw(engine::Random& random);
    // Removes the object and raises OnClick once; a second tap in the same frame does nothing.
    void Click();
    bool clicked() const { return clicked_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine Expire();
    bool clicked_ = false;
};

// What a thrown object is made from: its object's name (one with "bomb" in it is a bomb),
// its picture and its round size in world units.
struct PhysObjectTemplate {
    std::string name;
    std::string sprite;
    float radius = 0.6f;
    float mass = 100;
};

// The minigame. Shown by the exam screen (its `main` first, then its own object); every
// showing is a run that reports through OnFinish exactly once: true after the last stage,
// false when the player gives up, declines or cannot pay for new hearts, or leaves before
// the end (the screen closed or the object hidden mid-run). Main thread only.
class MinigameFruitNinja : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "MinigameFruitNinja";
    static constexpr const char* kRestoreQuestion =
        "You have ran out of health. Would you like to restore 3 hearts for 150 tokens?";
    static constexpr const char* kNotEnoughTokens = "Insufficient Tokens.";
    static constexpr const char* kRestoreReason = "Ninja tutor exam buy health stage 3 chapter 1.";
    static constexpr int kRestorePrice = 150;
    static constexpr int kHearts = 3;
    // The bomb share a stage may have: with every throw a bomb, no target would ever come
    // and the stage could never end.
    static constexpr float kMostBombs = 0.9f;

    std::function<void(bool)> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    engine::GameObject* main = nullptr;
    engine::GameObject* bombClicked = nullptr;
    std::string bombSound;
    // The row of hearts (exams/minigame_hearts.h).
    engine::GameObject* life = nullptr;
    engine::GameObject* stageChangePopUp = nullptr;
    ui::Text* stageChangePopUpText = nullptr;
    ui::Text* targetCount = nullptr;
    ui::Text* stage = nullptr;
    engine::GameObject* failed = nullptr;
    engine::GameObject* complete = nullptr;
    engine::GameObject* startControl = nullptr;
    std::vector<PhysObjectTemplate> physObjects;
    std::vector<PhysObjectTemplate> bombs;
    std::vector<engine::Vec2> spawnPointsLeft, spawnPointsRight;
    std::vector<FruitNinjaStage> stages;
    // Where thrown objects live: its world steps them, its camera maps the taps.
    engine::GameObject* field = nullptr;
    physics::PhysicsWorld2D* physicsWorld = nullptr;
    engine::Camera2D* camera = nullptr;
    // The source of every throw; tests hand in a seeded one.
    engine::Random* random = &engine::Random::Shared();

    // Advances to the next stage; the start control calls it for the first.
    void NextRound();
    // Ends the run as failed.
    void GiveUp();

    int stageIndex() const { return stageIndex_; }
    int thrown() const { return thrown_; }
    int hits() const { return hits_; }
    bool inputActive() const { return inputActive_; }
    int HeartsLeft() const;
    // Empties the first full heart; the full hearts left.
    int LoseHeart();
    // The live thrown objects under the field.
    std::vector<PhysObject*> Thrown() const;

    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class Phase { Shown, Announcing, Playing, StageEnd, OutOfHealth, Restoring, Ending, Reported };

    engine::Routine Round();
    engine::Routine Banner(std::string text, double seconds);
    engine::Routine Flash();
    engine::Routine EndAfter(bool passed);
    void Throw();
    void OnTap(bool isBomb);
    void ShowTargets();
    void OutOfHealth();
    void Restore();
    void Fail();
    void Decide(bool passed);
    void Deliver(bool passed);
    void ClearField();
    void RefillHearts();
    void ShowBanner(const std::string& text);

    int stageIndex_ = -1;
    int thrown_ = 0;
    int hits_ = 0;
    std::optional<FruitNinjaStage> current_;
    engine::RoutineId throwRoutine_ = 0;
    bool inputActive_ = false;
    Phase phase_ = Phase::Shown;
    // Each showing is a run; answers that come back for an earlier run do nothing.
    int run_ = 0;
    std::optional<bool> decided_;
    bool delivered_ = true;
};
