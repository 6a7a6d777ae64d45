// The end of an exam.
#include "exams/exam_claim.h"

#include "data/player_data.h"
#include "exams/promotion_exam.h"

bool ExamClaim::IsComplete(NinjaRank rank, const PlayerData& data) {
    switch (rank) {
        case NinjaRank::Chunin:
            return data.chuninExamStage == 5;
        case NinjaRank::Jounin:
            return data.joninExamStage == 5;
        case NinjaRank::SpecialJounin:
            return data.specialJoninExamStage == 6;
        case NinjaRank::NinjaTutor:
            return data.ninjaTutorExamStage == 6;
        default:
            return false;
    }
}

void ExamClaim::Claim(PromotionExam&) {}
