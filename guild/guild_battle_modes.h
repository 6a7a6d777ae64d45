// The battle hooks of the guild's kinds: wars, village raids, bandits, invasions, the map.
#pragma once

// Registers the rows; safe to call again (each hook is replaced by itself).
void RegisterGuildBattleModes();
