// The player-versus-player result panel; the battle screen only shows and hides it.
#pragma once

#include "engine/game_object.h"

class CanvasPvpComplete : public engine::Behaviour {
public:
    void Show() { gameObject()->SetActive(true); }
    void Hide() { gameObject()->SetActive(false); }
};
