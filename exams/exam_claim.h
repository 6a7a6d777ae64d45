// The end of an exam: the completion test and the claim that promotes the character.
#pragma once

#include "data/ninja_rank.h"

class PlayerData;
class PromotionExam;

class ExamClaim {
public:
    // The exam of `rank` has all its stages recorded in `data`.
    static bool IsComplete(NinjaRank rank, const PlayerData& data);
    // The exam screen's claim control.
    static void Claim(PromotionExam& exam);
};
