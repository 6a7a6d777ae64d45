// The exams' changes of the own user document that a shared world's server makes again.
#pragma once

#include "backend/balance_commands.h"

// The written exam's answer reveal, at its price fixed in code.
inline constexpr const char* kRevealSale = "quiz_reveal";
FixedSpend::Sale RevealSale();
// Three new hearts of the fruit slicing trial.
inline constexpr const char* kHeartsSale = "fruit_slicing_hearts";
FixedSpend::Sale HeartsSale();

// Three new hearts of the weapon weights trial.
inline constexpr const char* kWeaponWeightHeartsSale = "weapon_weight_hearts";
FixedSpend::Sale WeaponWeightHeartsSale();

void RegisterExamCommands();
