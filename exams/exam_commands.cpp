// The exams' sales and their decoders.
#include "exams/exam_commands.h"

#include "exams/canvas_chunin_exam_quiz.h"
#include "exams/minigame_body_figures.h"
#include "exams/minigame_chakra_build_up.h"
#include "exams/minigame_fruit_ninja.h"
#include "exams/minigame_weapon_weight.h"

// Ties each paid reveal, retry or heart refill to its price and its "not enough" text, both taken
// from the minigame's own class so that the screen and the sale cannot drift apart.
// RegisterExamCommands files them under the ids from the header.
FixedSpend::Sale RevealSale() {
    return {"token", CanvasChuninExamQuiz::kRevealPrice, CanvasChuninExamQuiz::kNotEnoughTokens};
}

FixedSpend::Sale HeartsSale() {
    return {"token", MinigameFruitNinja::kRestorePrice, MinigameFruitNinja::kNotEnoughTokens};
}

FixedSpend::Sale ChakraRetrySale() {
    return {"token", CanvasMinigameChakraBuildUp::kRetryPrice, CanvasMinigameChakraBuildUp::kNotEnoughTokens};
}

FixedSpend::Sale BodyFiguresHeartsSale() {
    return {"token", CanvasMinigameBodyFigures::kRestorePrice, CanvasMinigameBodyFigures::kNotEnoughTokens};
}

FixedSpend::Sale WeaponWeightHeartsSale() {
    return {"token", CanvasMinigameWeaponWeight::kRestorePrice, CanvasMinigameWeaponWeight::kNotEnoughTokens};
}

// Has to run before a sale is looked up by its id. A new sale needs its id, its function and a
// line here.
void RegisterExamCommands() {
    FixedSpend::RegisterSale(kRevealSale, RevealSale());
    FixedSpend::RegisterSale(kHeartsSale, HeartsSale());
    FixedSpend::RegisterSale(kChakraRetrySale, ChakraRetrySale());
    FixedSpend::RegisterSale(kBodyFiguresHeartsSale, BodyFiguresHeartsSale());
    FixedSpend::RegisterSale(kWeaponWeightHeartsSale, WeaponWeightHeartsSale());
}
