// The village invasion panel: released with its asset when it closes.
#pragma once

#include "hub/hub_screen.h"

// The village fills its load handle when it opens it (HubScreen keeps and releases it).
class CanvasVillageInvasion : public HubScreen {};
