// The exams' sales and their decoders.
#include "exams/exam_commands.h"

#include "exams/canvas_chunin_exam_quiz.h"

FixedSpend::Sale RevealSale() {
    return {"token", CanvasChuninExamQuiz::kRevealPrice, CanvasChuninExamQuiz::kNotEnoughTokens};
}

void RegisterExamCommands() { FixedSpend::RegisterSale(kRevealSale, RevealSale()); }
