// The player's own fighter: for now the part the shell sets outside battles.
#pragma once

#include "shell/game_utility.h"

// The fighter itself comes with the battle engine. Main thread only.
class Player {
public:
    // The player's last-online time, set from the user document when it is loaded.
    static inline GameUtility::DateTime lastOnline{};
};
