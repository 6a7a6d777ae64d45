// The weapon selection trial of the Special Jounin exam: boxes that show their weapons, close
// and move, then are opened to find the weapons on a list, with three hearts and no purchase.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/so_dialogue.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "ui/text.h"
#include "ui/widgets.h"

// One box on the board. Its opening goes to the handler of the screen that made it, and to
// no other: a box of an earlier or destroyed screen reaches nobody else.
class Box : public engine::Behaviour {
public:
    // Set by the screen that made the box; called with the box.
    std::function<void(Box*)> OnOpen;
    ui::Button* button = nullptr;
    // The closed box's picture, under the control; the open box takes its place.
    ui::Image* lid = nullptr;
    engine::GameObject* openBox = nullptr;
    ui::Image* weapon = nullptr;
    engine::GameObject* wrong = nullptr;
    engine::GameObject* check = nullptr;
    // Clips of a move, a listed weapon and an unlisted one.
    std::vector<std::string> sfxs;

    void Click();
    void Close();
    void Pulsate(bool on);
    void EnableClick(bool on);
    void PlayMove(engine::Random& random);
    void PlayCorrect();
    void PlayWrong();
    void SetWeaponSprite(const std::string& picture);
    const std::string& GetWeaponName() const;
    void ShowIsCorrect(bool correct);
    bool opened() const { return openBox && openBox->activeSelf(); }
};

// The minigame. It starts when its window shows, plays its own dialogues, and reports every
// showing once: OnFinish after the last stage's passed lines, OnGameOver after the failed
// lines once the third heart is lost, the player gives up, or leaves before the end. Main
// thread only.
class CanvasWeaponSelectionMiniGame : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasWeaponSelectionMiniGame";
    static constexpr int kHearts = 3;

    std::function<void()> OnFinish;
    std::function<void()> OnGameOver;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    int maxStage = 3;
    // The board's points, each holding at most one box.
    std::vector<engine::GameObject*> spawnPoints;
    // Tracker slots: child 0 the weapon picture, child 1 the found mark.
    std::vector<engine::GameObject*> weaponsTracker;
    // The row of hearts (exams/minigame_hearts.h), named "HeartGrid".
    engine::GameObject* heartGrid = nullptr;
    std::string successSprite, failedSprite;
    ui::Text* stage = nullptr;
    ui::Text* time = nullptr;
    engine::GameObject* stageClear = nullptr;
    ui::Image* result = nullptr;
    engine::GameObject* beginControl = nullptr;
    std::vector<std::string> weaponSprites;
    std::vector<std::string> boxSounds;
    engine::Random* random = &engine::Random::Shared();

    // A stage's numbers: t runs from 0 in the first stage to 1 in the last.
    struct StageNumbers {
        int boxes;
        int memoriseSeconds;
        float moveDuration;
    };
    static StageNumbers NumbersOf(int stage, int maxStage);
    // Why the board cannot play `maxStage` stages (too few weapons, points or slots), or empty.
    static std::string ContentFault(std::size_t distinctWeapons, std::size_t points, std::size_t slots, int maxStage);

    // The begin control: sets the stage up.
    void Begin();
    void GiveUp();

    int currentStage() const { return currentStage_; }
    int foundCount() const { return foundCount_; }
    float moveDuration() const { return moveDuration_; }
    bool picking() const { return phase_ == Phase::Picking; }
    bool refused() const { return !fault_.empty(); }
    const std::vector<Box*>& boxes() const { return boxes_; }
    const std::vector<std::string>& weaponsToFind() const { return toFind_; }
    bool Listed(const Box* box) const;
    int HeartsLeft() const;
    int LoseHeart();

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Phase { Intro, Placing, Shuffling, Picking, StageClear, Ending, Reported };

    engine::Routine StageSetup();
    engine::Routine MemoriseTimer(int seconds);
    engine::Routine ShuffleBoxes();
    engine::Routine End(bool passed);
    void OnBoxOpened(Box* box);
    void ClearBoxes();
    void Report(bool passed);

    std::vector<Box*> boxes_;
    std::vector<std::string> toFind_;
    std::string fault_;
    int currentStage_ = 1;
    int foundCount_ = 0;
    float moveDuration_ = 0.8f;
    bool placed_ = false;
    Phase phase_ = Phase::Intro;
    int run_ = 0;
    bool reported_ = true;
};
