// One mercenary row of the tavern: its look, level and prices, and the hire.
#pragma once

#include <functional>
#include <string>

#include "data/resource_manager.h"
#include "engine/game_object.h"
#include "progression/user_charge.h"
#include "ui/text.h"
#include "ui/widgets.h"

// A hire takes both prices in one write of the user document that tests the stored balances
// itself; only after that write has succeeded does the mercenary join the team (and the save).
// A refused or failed spend changes nothing. Main thread only.
class TavernRecruitEntry : public engine::Behaviour {
public:
    static constexpr const char* kTeamFull = "Your team is full";
    static constexpr const char* kTeamFullAtHire = "Your team is full.";
    static constexpr const char* kLevelTooLow = "Your level must be higher to recruit this mercenary.";
    static constexpr const char* kQuestionPrefix = "Would you like to recruit ";
    static constexpr const char* kAlreadyInTeam = " is already in your team.";
    static constexpr const char* kInsufficientFunds = "Insufficient Funds.";
    static constexpr const char* kJoined = " is now on your team.";
    static constexpr const char* kReasonPrefix = "tavern recruit ";

    // Raised after a hire (and when the mercenary turns out to be hired already); the tavern
    // rebuilds its list with it.
    static inline std::function<void()> OnRecruit;

    ui::Image* icon = nullptr;
    ui::Image* element = nullptr;
    ui::Text* name = nullptr;
    ui::Text* level = nullptr;
    ui::Text* goldCost = nullptr;
    ui::Text* tokenCost = nullptr;
    ui::Button* btnRecruit = nullptr;
    AllyNpcEntry ally;

    static TavernRecruitEntry* Create(engine::GameObject* parent);

    void SetData(const AllyNpcEntry& entry);
    // The row's button: the team and level checks, then the question.
    void Recruit();

    // The spend of a hire planned from the stored document: both prices when the balances
    // cover them (a zero price spends nothing of that currency), else the funds refusal; a
    // team already full (`teamSize` as the save held it) refuses after the funds test.
    static user_charge::Plan PlanHire(const docdb::Document& stored, int goldPrice, int tokenPrice, int teamSize);

    // Forgets a hire whose write never answered (the device check stops a session that lost
    // its device); the tavern calls it each time it opens.
    static void ForgetPendingHire() { hiring_ = false; }

private:
    static void ConfirmRecruit(const AllyNpcEntry& ally);
    // One hire at a time: the question and the write of a second one wait for the first.
    static inline bool hiring_ = false;
};
