// The player robot: plays the game in its own window from a script of steps (ui/robot_script.h),
// through SDL events at the screen positions of named widgets, and checks and photographs
// each step.
#pragma once

#include <SDL.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/geometry.h"
#include "ui/robot_script.h"

namespace sdl {

// Each step: its input (mouse presses and releases, typed text, keys) goes into SDL's own
// event queue, so the window's event handling, the pointer and the game take it as a
// player's; then the robot waits until exactly the expected screens are open and have stayed
// so for a moment, and has that frame saved as a PNG. A step fails on an error screen, on a
// target that is missing, covered or disabled, or when the screens do not settle in time
// (a stuck overlay, a panel that does not close); the first such failure ends the run.
// What the robot sees on the way fails its step too but lets the run go on, so one run
// names every such fault: a warning or error in the log, and, once a step has settled, a
// covered control or an overflowing text on any open panel (see ui/robot_script.h for the
// ones a step expects and the known ones). Each is reported once, at the step that met it
// first, and the run then ends failed.
//
// Main thread only; the window calls it once per frame before the frame runs.
class Robot {
public:
    struct Hooks {
        // Canvas rectangle to window pixels.
        std::function<SDL_Rect(const ui::Rect&)> toWindow;
        Uint32 windowId = 0;
        // The store file a peer game shares with the window; empty when the environment names
        // a shared database, which the peer then inherits.
        std::filesystem::path storeFile;
    };

    ~Robot();

    // Reads the script; false (with the reason printed) when it cannot be used.
    bool Load(const std::filesystem::path& script, const std::filesystem::path& shotDir);
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Before a frame: sends the input of the current step, or checks whether it has settled.
    void BeforeFrame(bool quitRequested);
    // After a frame is drawn, before it is shown: where to save it, if a step wants a picture.
    std::optional<std::filesystem::path> TakeShotRequest();
    // The frame loop has ended (the game quit, or the robot stopped it); the exit code.
    int Finish(bool quitRequested);

    bool done() const { return done_; }
    // The robot plays its steps (not done, failed nor idling): the window then draws every
    // frame, as its waits and screenshots count frames drawn.
    bool steering() const { return !done_ && !failed_ && !idling_; }

private:
    enum class Phase { Start, Release, Drag, Typing, KeyWait, Settling, Holding, Shot };

    void StartStep();
    // A loop step: waits for its own screens or a case's, then goes past the loop or into the case.
    void LoopChoose(const std::set<std::string>& open);
    bool Expired() const;
    void Fail(const std::string& why);
    void PushMouse(Uint32 type, int x, int y);
    void PushKey(SDL_Keycode key);
    std::string CheckSaved() const;
    // The log lines written since the last look, and the layout of the open panels.
    void CheckLog();
    void CheckLayout();
    void Fault(const std::string& what);
    void DumpTree() const;
    double Now() const;
    // The peer game (see ui/robot_script.h): an empty problem once started; and whether it has
    // ended, with its exit code (-1 for a signal).
    std::string StartPeer(const std::filesystem::path& pvpScript);
    bool PeerEnded(int& exitCode);
    void KillPeer();

    Hooks hooks_;
    ui::RobotScript script_;
    std::filesystem::path shotDir_;
    std::filesystem::path scriptDir_;
    pid_t peer_ = -1;
    bool peerAsked_ = false;
    std::size_t current_ = 0;
    Phase phase_ = Phase::Start;
    bool started_ = false;
    double phaseStart_ = 0;
    double holdStart_ = 0;
    SDL_Point aim_{};
    // A drag's destination and how many frames of it have gone.
    SDL_Point dragTo_{};
    int dragFrame_ = 0;
    std::optional<std::filesystem::path> shot_;
    bool done_ = false;
    bool failed_ = false;
    bool idling_ = false;
    std::set<std::string> lastSeen_;
    // The key of this text was pressed (keyof); the step waits for it to go.
    engine::Ref<engine::GameObject> pressed_;
    std::optional<std::size_t> loopChoice_;
    // What a `react` step has pressed a control for: each thing is answered once.
    std::vector<engine::Ref<engine::GameObject>> answered_;
    // What `note` steps kept, by name; and the last text noted, with whether its target has
    // gone since (then the same text shown again is new).
    std::map<std::string, std::string> notes_;
    std::string lastNotePath_;
    std::string lastNoted_;
    bool noteGone_ = false;
    int loopRound_ = 0;
    std::uint64_t logRead_ = 0;
    std::vector<std::string> faults_;
    std::set<std::string> faultsSeen_;
};

}  // namespace sdl
