// The game's scenes: "Launcher" (content download) and "Game" (the main scene).
#pragma once

// Registers the scene builders and the templates they use; call once at program start.
void RegisterScenes();
