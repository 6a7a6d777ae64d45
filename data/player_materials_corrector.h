// The repair of saves that filed the white fur material under the scroll category.
#pragma once

#include "data/so_material.h"
#include "engine/game_object.h"

// Sits on the same object as PlayerMaterials. Main thread only.
class PlayerMaterialsCorrector : public engine::Behaviour {
public:
    // Authored: the white fur, whose own category is not "scroll".
    SOMaterial whiteFur;

    // Moves a "scroll" entry of the white fur to its own category, logs and saves once;
    // a save without such an entry is left alone. The village screen runs it when it starts.
    void MoveWhiteFurs();
};
