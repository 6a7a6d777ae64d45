// The live PvP turn timer; the battle only hides it.
#pragma once

#include "engine/game_object.h"

class CanvasPvpTimer : public engine::Behaviour {
public:
    void Hide() { gameObject()->SetActive(false); }
};
