// The player robot: plays the game in its own window from a script of steps, through SDL
// events at the screen positions of named widgets, and checks and photographs each step.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/geometry.h"

namespace sdl {

// A script is a table, one step a line, columns separated by '|':
//
//   action | target | argument | expected screens
//
// Above the steps, lines declare the screens the robot knows, by name and object path:
//
//   screen  NAME PATH    a screen or panel
//   overlay NAME PATH    a loading shade or transition: never left up after a step
//   error   NAME PATH    an error screen: the run fails the moment one shows
//   timeout SECONDS      how long a step may take to settle (default 30)
//
// Actions: `wait` (no input), `click` (the centre of the target), `clickat` (the point at
// the argument's "fx,fy" share of the target's rectangle), `type` (click the target, then
// type the argument), `key` (escape, enter, backspace), `saved` (the settings file in the
// data folder holds the target key with the argument's value, "=V" or "!=V"), `see` and
// `gone` (the target is live, or is not: a tick mark, a warning), `shows` (the target's text
// holds the argument), `dump`
// (print the live object tree). Expected screens: names joined by '+', exactly the declared
// screens and overlays that must be open once the step has settled; `quit` means the game
// must have asked to quit; `-` means whatever the last step expected; `*` checks nothing
// (for finding one's way while writing a script, with `dump`).
//
// Targets are object name paths "a/b/c": the first name is the topmost live object of that
// name anywhere in the world, the rest are live children below it; "*" is any live child.
//
// Main thread only; the window calls it once per frame before the frame runs.
class Robot {
public:
    struct Hooks {
        // Canvas rectangle to window pixels.
        std::function<SDL_Rect(const ui::Rect&)> toWindow;
        Uint32 windowId = 0;
    };

    // Reads the script; false (with the reason logged) when it cannot be used.
    bool Load(const std::filesystem::path& script, const std::filesystem::path& shotDir);
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Before a frame: sends the input of the current step, or checks whether it has settled.
    void BeforeFrame(bool quitRequested);
    // After a frame is drawn, before it is shown: where to save it, if a step wants a picture.
    std::optional<std::filesystem::path> TakeShotRequest();
    // The frame loop has ended (the game quit, or the robot stopped it).
    int Finish(bool quitRequested);

    bool done() const { return done_; }

private:
    enum class Kind { Screen, Overlay, Error };
    struct Declared {
        std::string name;
        std::string path;
        Kind kind;
    };
    struct Step {
        int line = 0;
        std::string action;
        std::string target;
        std::string argument;
        std::set<std::string> expected;
        bool expectQuit = false;
        bool anyScreens = false;
    };
    enum class Phase { Start, Release, Typing, Settling, Holding, Shot };

    bool Parse(const std::string& text);
    void StartStep();
    bool Aim(ui::Vec2 share);
    void Fail(const std::string& why);
    void PushMouse(Uint32 type, int x, int y);
    void PushKey(SDL_Keycode key);
    std::set<std::string> OpenScreens(std::string* errorShown) const;
    std::string CheckSaved() const;
    std::string Describe(const std::set<std::string>& names) const;
    void DumpTree() const;
    double Now() const;

    Hooks hooks_;
    std::vector<Declared> declared_;
    std::vector<Step> steps_;
    std::filesystem::path shotDir_;
    double timeout_ = 30;
    std::size_t current_ = 0;
    Phase phase_ = Phase::Start;
    double phaseStart_ = 0;
    double holdStart_ = 0;
    SDL_Point aim_{};
    std::optional<std::filesystem::path> shot_;
    bool done_ = false;
    bool failed_ = false;
    std::set<std::string> lastSeen_;
};

// The topmost live object of the path (see Robot), or null.
engine::GameObject* FindLive(const std::string& path);
// "root/child/.../object" of a live object.
std::string PathOf(const engine::GameObject* object);

}  // namespace sdl
