// The SDL2 window front end: draws the world, turns mouse and keys into input, plays sound.
#pragma once

#include <string>

#include "sdl/font_paths.h"

namespace engine {
class Engine;
}

namespace sdl {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Korvalemish";
    // When set, frame `frames` is saved as a PNG there and the loop ends.
    std::string screenshotPath;
    // 0: run until quit.
    int frames = 0;
    // When set, the player robot plays this script (see sdl/robot.h) and the exit code is
    // its verdict; its screenshots go to robotShots.
    std::string robotScript;
    std::string robotShots;
    // The store file a peer game of the robot's shares (empty: none, or a shared database).
    std::string robotStoreFile;
    // The font files (DejaVu Sans by default; KV_FONT and KV_FONT_BOLD override).
    FontPaths fonts = DefaultFontPaths();
};

// Runs the frame loop in a window until the game quits (or the screenshot is taken).
// Returns the process exit code.
int RunWindow(engine::Engine& engine, const WindowOptions& options);

}  // namespace sdl
