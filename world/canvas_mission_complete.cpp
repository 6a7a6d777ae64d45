// The mission result panel.
#include "world/canvas_mission_complete.h"

void CanvasMissionComplete::Show() { gameObject()->SetActive(true); }

void CanvasMissionComplete::Hide() { gameObject()->SetActive(false); }

void CanvasMissionComplete::DoubleXpAndGold() { totalGoldReward *= 2; }
