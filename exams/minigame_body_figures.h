// The body figures trial of the Ninja Tutor exam: figures slide one by one between two doors,
// then the player picks them from a grid in the order they came, in 15 seconds a round.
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

// One round: how many pictures the answer grid shows, how many figures slide past and how
// long one slide takes.
struct BodyFiguresRound {
    int selectionCount = 4;
    int slideCount = 2;
    float slideTime = 1;
};

// The minigame. The exam screen shows it by activating its object; every showing is a run
// that reports through OnFinish exactly once: true after the last round, false when the
// player gives up, declines or cannot pay for new hearts, or leaves before the end. Hearts
// and the slide's side outlast a showing, as the screen keeps them. Main thread only.
class CanvasMinigameBodyFigures : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasMinigameBodyFigures";
    static constexpr const char* kRestoreQuestion =
        "You have ran out of health. Would you like to restore 3 hearts for 150 tokens?";
    static constexpr const char* kNotEnoughTokens = "Insufficient Tokens.";
    static constexpr const char* kRestoreReason = "Ninja tutor exam buy health stage 2 chapter 1.";
    static constexpr int kRestorePrice = 150;
    static constexpr int kHearts = 3;
    static constexpr int kAnswerSeconds = 15;

    std::function<void(bool)> OnFinish;
    SODialogue dlgIntro, dlgPassed, dlgFailed;

    ui::Vec2 doorLeft{}, doorRight{};
    engine::GameObject* slider = nullptr;
    ui::Image* bodyFigure = nullptr;
    ui::Text* sliderNumber = nullptr;
    // Answer cells: child 0 the figure picture, child 1 the badge with its text.
    std::vector<engine::GameObject*> selectionGrid;
    // The row of hearts (exams/minigame_hearts.h).
    engine::GameObject* life = nullptr;
    engine::GameObject* stageChangePopUp = nullptr;
    ui::Text* stageChangeText = nullptr;
    ui::Text* time = nullptr;
    ui::Text* roundText = nullptr;
    engine::GameObject* startControl = nullptr;
    engine::GameObject* success = nullptr;
    engine::GameObject* failed = nullptr;
    engine::GameObject* clickBlocker = nullptr;
    std::vector<std::string> bodies;
    std::vector<BodyFiguresRound> rounds;
    engine::Random* random = &engine::Random::Shared();

    // The rounds a run plays: those whose draws can be made from `distinctBodies` pictures on
    // `cells` cells. Each refused one is logged.
    static std::vector<BodyFiguresRound> PlayableRounds(const std::vector<BodyFiguresRound>& rounds,
                                                        std::size_t distinctBodies, std::size_t cells);

    void AdvanceRound();
    // The answer cell's control: picks the cell, or clears every pick when it is chosen.
    void Select(engine::GameObject* cell);
    void GiveUp();

    int currentRound() const { return currentRound_; }
    int secondsLeft() const { return secondsLeft_; }
    bool answering() const { return phase_ == Phase::Answering; }
    bool sliding() const { return phase_ == Phase::Sliding; }
    int slideSide() const { return slideSide_; }
    const std::vector<std::string>& slidSequence() const { return slid_; }
    // The picture in a shown cell, and the shown cells.
    static const std::string& FigureOf(const engine::GameObject* cell);
    std::vector<engine::GameObject*> ShownCells() const;
    int HeartsLeft() const;
    int LoseHeart();

    static void RegisterTemplate();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Phase { Shown, Announcing, Sliding, Answering, Won, TimeUp, Offer, Restoring, Ending, Reported };

    engine::Routine Intro();
    engine::Routine AnswerTimer();
    engine::Routine After(double seconds, std::function<void()> then);
    void SetupRound();
    void SlideFigure(std::size_t n);
    void ClearSelections();
    void CheckSelections();
    void TimeUp();
    void OfferHeartRestore();
    void Restore();
    void Decide(bool passed);
    void Deliver(bool passed);
    void ShowBanner(const std::string& text);
    void ShowRound();
    void ShowGrid(bool on);

    std::vector<BodyFiguresRound> playable_;
    std::vector<std::string> distinct_;
    std::vector<std::string> slid_;
    std::vector<std::pair<engine::GameObject*, std::string>> selections_;
    int currentRound_ = 0;
    int secondsLeft_ = 0;
    int slideSide_ = 0;
    std::optional<BodyFiguresRound> round_;
    engine::RoutineId timerRoutine_ = 0;
    engine::TweenId slide_ = 0;
    Phase phase_ = Phase::Shown;
    int run_ = 0;
    std::optional<bool> decided_;
    bool delivered_ = true;
};
