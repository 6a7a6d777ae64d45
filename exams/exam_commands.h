// The exams' changes of the own user document that a shared world's server makes again.
#pragma once

#include "backend/balance_commands.h"

// The written exam's answer reveal, at its price fixed in code.
inline constexpr const char* kRevealSale = "quiz_reveal";
FixedSpend::Sale RevealSale();
// Three new hearts of the fruit slicing trial.
inline constexpr const char* kHeartsSale = "fruit_slicing_hearts";
FixedSpend::Sale HeartsSale();
// The chakra build-up trial's stage started again.
inline constexpr const char* kChakraRetrySale = "chakra_build_up_retry";
FixedSpend::Sale ChakraRetrySale();
// Three new hearts of the body figures trial.
inline constexpr const char* kBodyFiguresHeartsSale = "body_figures_hearts";
FixedSpend::Sale BodyFiguresHeartsSale();

// Three new hearts of the weapon weights trial.
inline constexpr const char* kWeaponWeightHeartsSale = "weapon_weight_hearts";
FixedSpend::Sale WeaponWeightHeartsSale();

void RegisterExamCommands();
