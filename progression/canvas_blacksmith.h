// The blacksmith building of the village: its interior holds the forge menu.
#pragma once

#include "world/canvas_village_interior.h"

class BlacksmithMenu;

class CanvasBlacksmith : public CanvasVillageInterior {
public:
    static constexpr const char* kTemplate = "CanvasBlacksmith";

    BlacksmithMenu* menu = nullptr;

    // Registers the interior's template (the village opens it by this name).
    static void RegisterTemplate();
};
