// The challenge board: fixed battles with a level gate, used up for the day when started.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/so_challenge.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "world/mission_data.h"

// One row of the board. A row whose challenge is done shows its check mark, greys its enemy
// and takes no press. Starting asks first; the start is claimed in one transaction of the
// user document that refuses an id already claimed today, so two presses or two processes on
// one store start a challenge once between them. Only after the claim (and the save of the
// done list) does the battle start; a failed claim changes nothing and the row stays open.
// Main thread only.
class ChallengeSlot : public engine::Behaviour {
public:
    static constexpr const char* kLevelRequired = "Level required: {0}";
    static constexpr const char* kAlreadyDone = "This challenge is already done for today.";
    // The user document's list of the ids claimed since the last daily reset.
    static constexpr const char* kClaimedField = "completed_challenges";

    ui::Text* title = nullptr;
    ui::Text* levelReq = nullptr;
    ui::Text* xp = nullptr;
    ui::Text* tp = nullptr;
    ui::Image* battleback = nullptr;
    ui::Image* enemySprite = nullptr;
    engine::GameObject* checkmark = nullptr;
    ui::Button* button = nullptr;
    std::function<void(const SOChallenge&)> onStart;
    SOChallenge challenge;

    void SetData(const SOChallenge& entry, std::function<void(const SOChallenge&)> start);
    // Bound to the row's button.
    void Click();
    void RefreshDone();
    bool done() const;

    // A row under the parent, `index` from the top.
    static ChallengeSlot* Create(engine::GameObject* parent, int index);

private:
    void MarkDoneAndStart();
    void MarkDoneLocally();
    bool starting_ = false;
};

class CanvasDailyChallenge : public engine::Behaviour {
public:
    static constexpr const char* kGrade = "Challenge";
    static constexpr const char* kPlayerFighter = "objects/player/main";

    std::vector<SOChallenge> challenges;
    // Holds the rows.
    engine::GameObject* grid = nullptr;
    ui::Button* btnBack = nullptr;
    // Runs when the board's back control hides it.
    std::function<void()> onBack;

    // Shown: one row per challenge, in order; hidden: no rows.
    void Show(bool shown);
    std::vector<ChallengeSlot*> Rows() const;
    void StartChallenge(const SOChallenge& challenge);

    // The mission a challenge runs as: its XP and TP, no gold, difficulty-free, and with the
    // player in every stage that does not name one (the catalogue lists the enemies only).
    static MissionData MissionOf(const SOChallenge& challenge);

    // The board (hidden) under the parent, its challenges from the content catalogue.
    static CanvasDailyChallenge* Create(engine::GameObject* parent);
};
