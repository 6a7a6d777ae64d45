// The battle hooks of player versus player: the arena's opponent, live matches, the vs panel.
#pragma once

// Registers the rows; safe to call again (each hook is replaced by itself).
void RegisterPvpBattleModes();
