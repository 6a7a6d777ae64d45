// The end of an exam: the completion test and the claim that promotes the character.
#pragma once

#include <optional>

#include "data/division_type.h"
#include "data/ninja_rank.h"

class CanvasDivisionSelection;
class PlayerData;
class Promotion;
class PromotionExam;

// The claim's steps chain through their completions: division choice (Special Jounin),
// confirmation, device check, ceremony, then one command that grants everything, the save
// and the announcements. The panels it needs are built under the exam screen's object, so
// they go when the screen closes. Main thread only.
class ExamClaim {
public:
    static constexpr const char* kNotFinished = "You have to finish the exam.";
    static constexpr const char* kConfirmStart = "Once you claim your reward. You'll be promoted to ";
    static constexpr const char* kConfirmEnd = ".\nClaim now?";
    static constexpr const char* kChatLine = "{0} has been promoted to {1}!";
    static constexpr const char* kPromoted = "You have been been promoted to {0}!\n";
    static constexpr const char* kLevelCap = "Level cap has been raised.";
    static constexpr const char* kClaimed = "You have claimed the rewards.";

    // The exam of `rank` has all its stages recorded in `data`.
    static bool IsComplete(NinjaRank rank, const PlayerData& data);
    // The exam screen's claim control.
    static void Claim(PromotionExam& exam);

    // The claim's later steps, in their order.
    static void OnDivisionChosen(PromotionExam& exam, DivisionType division);
    static void ConfirmPromotion(PromotionExam& exam, std::optional<DivisionType> division);
    static void OnPromotionConfirmed(PromotionExam& exam, std::optional<DivisionType> division);
    static void ShowPromotionPanel(PromotionExam& exam, std::optional<DivisionType> division);
    static void GrantPromotion(PromotionExam& exam, std::optional<DivisionType> division);

    // The exam screen's panels, built on first use.
    static CanvasDivisionSelection* DivisionPanel(PromotionExam& exam);
    static Promotion* PromotionPanel(PromotionExam& exam);
};
