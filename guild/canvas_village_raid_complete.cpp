// The village raid result panel.
#include "guild/canvas_village_raid_complete.h"

void CanvasVillageRaidComplete::Show() { gameObject()->SetActive(true); }

void CanvasVillageRaidComplete::Hide() { gameObject()->SetActive(false); }
