// The battle hooks of the village's own kinds: missions (the common row), expeditions, the tower.
#pragma once

// Registers the rows; safe to call again (each hook is replaced by itself).
void RegisterWorldBattleModes();
