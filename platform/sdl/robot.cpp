// The player robot's step machine: synthetic SDL input, settling checks, screenshots.
#include "sdl/robot.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "ui/layout_check.h"
#include "ui/pointer.h"
#include "ui/text.h"

namespace sdl {
namespace {

// Long enough for a pop-in or a fade to end, so the picture and the check see the screen at rest.
constexpr double kHoldSeconds = 0.6;
// The last byte of SDL's fixed text field stays free for the terminating zero.
constexpr std::size_t kMaxTextEvent = sizeof(SDL_TextInputEvent::text) - 1;
// A drag moves in this many frames, one step each, and rests this many at its end before it
// lets go, so what watches the pointer frame by frame sees it arrive and stay.
constexpr int kDragSteps = 8;
constexpr int kDragRestFrames = 6;

// Flushed line by line, so a reader behind a pipe or a file sees each line at once and nothing is
// lost if the process is killed.
void Say(const std::string& line) {
    std::printf("robot: %s\n", line.c_str());
    std::fflush(stdout);
}

std::string Describe(const std::set<std::string>& names) {
    if (names.empty()) return "(none)";
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : "+") + n;
    return out;
}

// Turns any byte but an ASCII-style letter, digit or '-' into '_' and cuts at 40, so "Play Button"
// becomes "Play_Button". The cast matters: isalnum is undefined for negative char values.
std::string FileSafe(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return out.substr(0, 40);
}

// Where on the control the press lands, as fractions of its width and height. Only clickat
// chooses: "0.25,0.75" gives {0.25, 0.75}. The others take the middle.
ui::Vec2 Share(const ui::RobotStep& step) {
    if (step.action != "clickat") return {0.5f, 0.5f};
    auto comma = step.argument.find(',');
    return {static_cast<float>(std::atof(step.argument.substr(0, comma).c_str())),
            static_cast<float>(std::atof(step.argument.substr(comma + 1).c_str()))};
}
// The log's lines so far: whether one starts with `start`.
bool Printed(const std::filesystem::path& log, const std::string& start) {
    // Read from the top on every call, since the log grows between calls. A log that does not open
    // has no lines and gives false. Only a line's beginning counts: "ready" finds "ready 2" but
    // not "not ready".
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(start, 0) == 0) return true;
    }
    return false;
}
}  // namespace

extern "C" char** environ;

Robot::~Robot() { KillPeer(); }

// Runs this same executable headless as a second player and returns an empty string, or what stood
// in the way. A failing execve is not seen here: the child then ends with 127, which PeerEnded
// reports later.
std::string Robot::StartPeer(const std::filesystem::path& pvpScript) {
    if (peer_ > 0) return "a peer already plays";
    if (!std::filesystem::exists(pvpScript)) return "no pvp script " + pvpScript.string();
    std::error_code ec;
    const std::filesystem::path data = engine::Paths::DataDir() / "peer";
    std::filesystem::create_directories(data, ec);
    const std::filesystem::path log = shotDir_ / "peer.log";
    // Everything the child needs is made before the fork: after it only exec-safe calls.
    std::vector<std::string> args = {std::filesystem::read_symlink("/proc/self/exe", ec).string(), "--headless",
                                     "--pvp-script", pvpScript.string()};
    if (!hooks_.storeFile.empty()) {
        args.push_back("--setting");
        args.push_back("backend_database_file=" + hooks_.storeFile.string());
    }
    // The inherited KV_DATA_DIR is left out before the peer's own is added. With both in the list,
    // a lookup that stops at the first match would find this process's folder.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("KV_DATA_DIR=", 0) != 0) env.emplace_back(*e);
    }
    env.push_back("KV_DATA_DIR=" + data.string());
    // These arrays point into the strings of args and env, so neither vector may change from here
    // to the execve. Both end in a null pointer, as execve demands.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // O_TRUNC keeps the output of a former run from satisfying a peerwait. O_CLOEXEC closes this
    // descriptor in the child at the exec, while the dup2 copies on stdout and stderr do not
    // inherit the flag and stay open.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return "cannot write " + log.string();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // A robot that dies any way at all takes its peer with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after the prctl call. If it died between
        // fork and prctl, the child already has another parent and must leave by itself.
        if (getppid() != parent) _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ::close(out);
    if (pid < 0) return "the peer could not be started";
    peer_ = pid;
    // A script may start another peer after the first has ended, and that one has not been asked
    // to stop yet.
    peerAsked_ = false;
    Say("  peer " + std::to_string(pid) + " plays " + pvpScript.string() + ", its output in " + log.string());
    return "";
}

// Polls without blocking, so the game keeps drawing. The exit code is handed out once: the call
// that reaps the child clears peer_, and later calls give true with -1. A peer ended by a signal
// also gives -1.
bool Robot::PeerEnded(int& exitCode) {
    if (peer_ <= 0) {
        exitCode = -1;
        return true;
    }
    int status = 0;
    if (waitpid(peer_, &status, WNOHANG) != peer_) return false;
    peer_ = -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

// SIGKILL cannot be caught, so the blocking wait ends soon and leaves no zombie. Does nothing
// without a peer, which lets both Finish and the destructor call it.
void Robot::KillPeer() {
    if (peer_ <= 0) return;
    kill(peer_, SIGKILL);
    waitpid(peer_, nullptr, 0);
    Say("  the peer still played and was killed");
    peer_ = -1;
}

// Replaces the script only after everything has parsed. A declarations file that does not exist is
// skipped, but one that is unreadable or malformed stops the load, as playing without it would
// judge the game by the wrong screens or faults.
bool Robot::Load(const std::filesystem::path& script, const std::filesystem::path& shotDir) {
    std::optional<std::string> text = engine::ReadFile(script);
    if (!text) {
        Say("cannot read the script " + script.string());
        return false;
    }
    std::string error;
    // What every script shares: the screens the robot knows, and the faults the game has today.
    ui::RobotScript shared;
    for (const char* name : {"screens.robot", "known_faults.robot"}) {
        const std::filesystem::path file = script.parent_path() / name;
        if (!std::filesystem::exists(file)) continue;
        std::optional<std::string> declarations = engine::ReadFile(file);
        if (!declarations || !shared.AddDeclarations(*declarations, error)) {
            Say("the declarations " + file.string() + " cannot be used: " + (declarations ? error : "unreadable"));
            return false;
        }
    }
    std::optional<ui::RobotScript> parsed = ui::RobotScript::Parse(*text, error, std::move(shared));
    if (!parsed) {
        Say("the script " + script.string() + " cannot be played: " + error);
        return false;
    }
    script_ = std::move(*parsed);
    shotDir_ = shotDir;
    scriptDir_ = script.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(shotDir_, ec);
    // Fault appends to this file, so lines from an earlier run in the same folder would otherwise
    // mix with the new ones.
    std::filesystem::remove(shotDir_ / "faults.txt", ec);
    Say("script " + script.string() + ": " + std::to_string(script_.steps.size()) + " steps, screenshots in " +
        shotDir_.string() + ", " + std::to_string(script_.knownFaults.size()) + " known faults");
    return true;
}

double Robot::Now() const { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

// Measures from phaseStart_, which StartStep and the next() lambda in BeforeFrame set. With a
// timeout of 10, a click may wait 10 seconds for its control and another 10 for the expected
// screens. Code that assigns phase_ directly keeps the old clock running.
bool Robot::Expired() const { return Now() - phaseStart_ > script_.timeout; }

// Does not leave the calling method, so callers return right after it. BeforeFrame stands still
// from then on, and the run is done once TakeShotRequest has handed out the last picture. With
// current_ at 4 that is "05-FAILED.png".
void Robot::Fail(const std::string& why) {
    const ui::RobotStep& step = script_.steps[current_];
    Say("FAILED at step " + std::to_string(current_ + 1) + " (line " + std::to_string(step.line) + ": " + step.action +
        " " + step.target + "): " + why);
    Say("open screens: " + Describe(script_.OpenScreens()));
    DumpTree();
    failed_ = true;
    char name[64];
    std::snprintf(name, sizeof name, "%02zu-FAILED.png", current_ + 1);
    shot_ = shotDir_ / name;
}

// Notes a fault and lets the run go on; Finish turns it into a failure at the end. The same text
// counts once per run, under the step that met it first, so a warning repeated each frame gives
// one line.
void Robot::Fault(const std::string& what) {
    if (!faultsSeen_.insert(what).second) return;
    // Finish reads the log once more when current_ may already be past the last step, hence the
    // clamp. It needs at least one step, which Finish checks.
    const ui::RobotStep& step = script_.steps[std::min(current_, script_.steps.size() - 1)];
    std::string line = "step " + std::to_string(current_ + 1) + " (line " + std::to_string(step.line) + ": " +
                       step.action + " " + step.target + "): " + what;
    Say("FAULT at " + line);
    // Beside the pictures, so the contact sheet marks the steps that met a fault.
    std::ofstream(shotDir_ / "faults.txt", std::ios::app) << line << "\n";
    faults_.push_back(std::move(line));
}

// Judges each log line once, by moving the mark logRead_ to the end. Warnings and errors are
// charged to the step in play when they are read. Excused gets the bare message, without the
// "logged the ..." prefix that Fault records.
void Robot::CheckLog() {
    const std::vector<engine::DebugLog::Line> lines = engine::DebugLog::Since(logRead_);
    logRead_ = engine::DebugLog::Written();
    const ui::RobotStep& step = script_.steps[std::min(current_, script_.steps.size() - 1)];
    for (const engine::DebugLog::Line& l : lines) {
        if (l.level == engine::LogLevel::Info) continue;
        const std::string what =
            std::string(l.level == engine::LogLevel::Error ? "logged the error \"" : "logged the warning \"") +
            l.message + "\"";
        if (!script_.Excused(step, l.message)) Fault(what);
    }
}

void Robot::CheckLayout() {
    const ui::RobotStep& step = script_.steps[current_];
    for (const std::string& finding : ui::LiveLayoutFaults()) {
        if (!script_.Excused(step, finding)) Fault(finding);
    }
}

void Robot::DumpTree() const {
    Say("live objects, topmost root last:");
    for (const std::string& line : ui::DescribeLiveTree()) Say("  " + line);
}

// Fills in a left button event for any type but motion. Pushed events wait in SDL's queue until
// the game polls them. They do not change what SDL_GetMouseState reports, so only code that reads
// events notices them.
void Robot::PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = hooks_.windowId;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = hooks_.windowId;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Down and up go into the queue together, so the key is not held over a frame. Game code has to
// act on the events, not on the keyboard's state.
void Robot::PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = hooks_.windowId;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Returns an empty string when the saved value fits, otherwise the reason. The caller asks again
// each frame until the step's time is up, so a file not yet written is no failure at first.
std::string Robot::CheckSaved() const {
    const ui::RobotStep& step = script_.steps[current_];
    std::optional<std::string> text = engine::ReadFile(engine::Paths::DataDir() / "settings.json");
    if (!text) return "no settings file in the data folder";
    // The false turns exceptions off: text that is no valid JSON comes back as discarded and is
    // reported like any other problem.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "the settings file is not a JSON object";
    auto it = j.find(step.target);
    if (it == j.end()) return "the settings file has no \"" + step.target + "\"";
    // Each value is stored with its type tag: {"t": "i", "v": 0}.
    const nlohmann::json& value = it->is_object() && it->contains("v") ? (*it)["v"] : *it;
    bool negate = step.argument.rfind("!=", 0) == 0;
    // Strips the operator: "!=0", "=0" and "0" all leave "0", and only the first negates.
    std::string wanted = step.argument.substr(negate ? 2 : (step.argument.rfind('=', 0) == 0 ? 1 : 0));
    bool equal;
    if (value.is_number()) {
        // Numbers match within 0.05, so a stored 0.72 passes for a wanted 0.7, while whole numbers
        // must be the same.
        equal = std::fabs(value.get<double>() - std::atof(wanted.c_str())) < 0.05;
    } else {
        // Strings compare without their JSON quotes. Other values compare by their JSON text, so a
        // stored boolean matches "true" or "false".
        equal = (value.is_string() ? value.get<std::string>() : value.dump()) == wanted;
    }
    // With {"v": 0} and "!=0" both flags are true, so the check fails; with {"v": 1} equal is
    // false and it passes.
    if (equal != negate) return "";
    return "\"" + step.target + "\" is " + value.dump() + ", wanted " + step.argument;
}

void Robot::StartStep() {
    started_ = true;
    phase_ = Phase::Start;
    phaseStart_ = Now();
    answered_.clear();
    const ui::RobotStep& step = script_.steps[current_];
    Say("step " + std::to_string(current_ + 1) + ": " + step.action + " " + step.target +
        (step.argument.empty() ? "" : " \"" + step.argument + "\"") + " -> " +
        (step.expectQuit ? std::string("quit") : step.anyScreens ? std::string("*") : Describe(step.expected)));
}

// Call once per frame. Each call moves the current step on by at most one phase, so the game has a
// whole frame to react between a press and its release. A step that cannot go on yet simply
// returns and is tried again in the next frame.
void Robot::BeforeFrame(bool quitRequested) {
    if (done_ || failed_ || idling_) return;
    if (current_ >= script_.steps.size()) {
        done_ = true;
        return;
    }
    if (!started_) StartStep();
    // Built anew each frame from the script's own step, which stays unchanged, so a loop's later
    // rounds get the notes as they stand then.
    const ui::RobotStep step = ui::RobotScript::WithNotes(script_.steps[current_], notes_);
    CheckLog();
    // Remembers that the noted object was away, even for a single frame. The same text coming back
    // then counts as new for the next note step.
    if (!lastNotePath_.empty() && !ui::FindLive(lastNotePath_)) noteGone_ = true;

    std::string error;
    std::set<std::string> open = script_.OpenScreens(&error);
    if (open != lastSeen_) {
        Say("  on screen: " + Describe(open));
        lastSeen_ = open;
    }
    // An error screen fails the step at once instead of letting its time run out, unless the step
    // expects that very screen.
    if (!error.empty() && !step.expected.count(error)) return Fail("the error screen \"" + error + "\" is showing");
    if (quitRequested && !step.expectQuit) return Fail("the game quit");

    // Changes the phase and restarts the clock that Expired reads. Branches that must stay on the
    // clock of their step assign phase_ themselves.
    auto next = [this](Phase phase) {
        phase_ = phase;
        phaseStart_ = Now();
    };
    if (step.action == "loop") return LoopChoose(open);
    if (step.action == "case" || step.action == "end") {
        // The end of a case's steps: back to the loop to see what the game does next.
        current_ = script_.loops[static_cast<std::size_t>(step.loop)].start;
        // Makes the next frame run StartStep for the loop line, which gives the new choice a fresh
        // clock. loopRound_ is kept, so the rounds go on counting.
        started_ = false;
        return;
    }
    // The usual path is Start, Release, Settling, Holding, Shot. Typing, KeyWait and Drag come in
    // for the actions that need them, and TakeShotRequest moves on from Shot to the next step.
    switch (phase_) {
    case Phase::Start:
        if (step.action == "click" || step.action == "refused" || step.action == "type" || step.action == "clickat" ||
            step.action == "clickmost" || step.action == "clickleast") {
            ui::RobotAim aim;
            if (step.action == "clickmost" || step.action == "clickleast") {
                // Weighed anew each frame until the chosen control takes the press.
                const std::optional<std::string> chosen =
                    ui::ChooseByWeight(step.target, step.argument, step.action == "clickmost", aim.problem);
                // Replaces the whole aim, problem included. Without a choice, aim has no point and
                // keeps the reason that ChooseByWeight wrote into it, which Fail prints below.
                if (chosen) aim = ui::AimAt(*chosen);
            } else {
                aim = ui::AimAt(step.target, Share(step), step.action == "refused");
            }
            if (!aim.point) {
                // A control still fading in or loading gets the step's time to become pressable.
                if (Expired()) Fail(aim.problem);
                return;
            }
            SDL_Rect px = hooks_.toWindow(ui::Rect{aim.point->x, aim.point->y, 1, 1});
            // Kept for the Release phase, so the button goes up where it went down even if the
            // control has moved meanwhile.
            aim_ = {px.x, px.y};
            // The motion goes first, so the pointer is already over the control when the press
            // arrives.
            PushMouse(SDL_MOUSEMOTION, aim_.x, aim_.y);
            PushMouse(SDL_MOUSEBUTTONDOWN, aim_.x, aim_.y);
            return next(Phase::Release);
        }
        if (step.action == "drag") {
            ui::RobotAim aim = ui::AimAt(step.target);
            engine::GameObject* onto = ui::FindLive(step.argument);
            // An object that is not live gives an empty rectangle and is treated like one that is
            // not visible: the step waits for it.
            const ui::Rect to = onto ? ui::VisibleRect(onto) : ui::Rect{};
            if (!aim.point || to.w <= 0 || to.h <= 0) {
                if (Expired()) Fail(!aim.point ? aim.problem : "no visible " + step.argument + " to drag onto");
                return;
            }
            SDL_Rect from = hooks_.toWindow(ui::Rect{aim.point->x, aim.point->y, 1, 1});
            SDL_Rect dest = hooks_.toWindow(ui::Rect{to.x + to.w / 2, to.y + to.h / 2, 1, 1});
            aim_ = {from.x, from.y};
            dragTo_ = {dest.x, dest.y};
            dragFrame_ = 0;
            PushMouse(SDL_MOUSEMOTION, aim_.x, aim_.y);
            PushMouse(SDL_MOUSEBUTTONDOWN, aim_.x, aim_.y);
            return next(Phase::Drag);
        }
        if (step.action == "key") {
            // Any other target stands for its first character, since SDL's keycodes for printable
            // ASCII keys are the characters themselves.
            SDL_Keycode key = step.target == "escape"  ? SDLK_ESCAPE
                              : step.target == "enter" ? SDLK_RETURN
                              : step.target == "backspace" ? SDLK_BACKSPACE
                              : step.target == "space"     ? SDLK_SPACE
                                                           : static_cast<SDL_Keycode>(step.target[0]);
            PushKey(key);
            return next(Phase::Settling);
        }
        if (step.action == "keyof") {
            engine::GameObject* o = ui::FindLive(step.target);
            ui::Text* text = o ? o->GetComponent<ui::Text>() : nullptr;
            char letter = 0;
            if (text) {
                // Takes the first letter and skips digits and signs: "7 Gold" presses g. It is
                // lowered because SDL names letter keys by their lower case codes.
                for (char c : text->text) {
                    if (std::isalpha(static_cast<unsigned char>(c))) {
                        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                        break;
                    }
                }
            }
            if (!letter) {
                if (Expired()) Fail(step.target + (text ? " shows no letter" : " is no live text"));
                return;
            }
            PushKey(static_cast<SDL_Keycode>(letter));
            // Remembers the object itself, not its path, since another text may take over the same
            // path once this one is gone.
            pressed_ = o->ref();
            return next(Phase::KeyWait);
        }
        if (step.action == "tap") {
            const bool until = step.argument == "until";
            // Asked before aiming, so no further tap goes out once the expected screens are open,
            // even if targets are still there.
            if (until && open == step.expected) return next(Phase::Settling);
            ui::RobotAim aim = until ? ui::AimAtReadyWorld(step.target) : ui::AimAtWorld(step.target);
            if (!aim.point) {
                // Quick taps wait for the next target to rise, all on the step's one clock.
                if (Expired()) Fail(until ? "expected " + Describe(step.expected) + ", on screen " + Describe(open) : aim.problem);
                return;
            }
            SDL_Rect px = hooks_.toWindow(ui::Rect{aim.point->x, aim.point->y, 1, 1});
            aim_ = {px.x, px.y};
            PushMouse(SDL_MOUSEMOTION, aim_.x, aim_.y);
            PushMouse(SDL_MOUSEBUTTONDOWN, aim_.x, aim_.y);
            if (until) {
                phase_ = Phase::Release;
                return;
            }
            return next(Phase::Release);
        }
        if (step.action == "react") {
            if (open == step.expected) return next(Phase::Settling);
            std::string why;
            const std::optional<ui::RobotReflex> reflex = ui::RobotReflex::Parse(step.target, step.argument, why);
            if (!reflex) return Fail(why);
            const ui::RobotReaction reaction = ui::ReactTo(*reflex, answered_);
            // Nothing near, or its control held back: the next frame looks again, on the step's one clock.
            if (!reaction.object || !reaction.aim.point) {
                if (Expired())
                    Fail(reaction.object ? reaction.aim.problem
                                         : "expected " + Describe(step.expected) + ", on screen " + Describe(open));
                return;
            }
            // Handed to ReactTo in the following frames, so it can tell which objects have already
            // had their press. StartStep empties the list, so this holds for one step only.
            answered_.push_back(reaction.object->ref());
            Say("  " + reaction.object->name() + " comes near: " + reaction.control);
            SDL_Rect px = hooks_.toWindow(ui::Rect{reaction.aim.point->x, reaction.aim.point->y, 1, 1});
            aim_ = {px.x, px.y};
            PushMouse(SDL_MOUSEMOTION, aim_.x, aim_.y);
            PushMouse(SDL_MOUSEBUTTONDOWN, aim_.x, aim_.y);
            // Set without next(), so however many objects come near, the whole step shares one
            // timeout.
            phase_ = Phase::Release;
            return;
        }
        if (step.action == "dump") {
            DumpTree();
            return next(Phase::Settling);
        }
        if (step.action == "wait") return next(Phase::Settling);
        if (step.action == "note" || step.action == "notename") {
            engine::GameObject* o = ui::FindLive(step.target);
            ui::Text* text = o ? o->GetComponent<ui::Text>() : nullptr;
            const std::string seen = !o                           ? std::string()
                                     : step.action == "notename" ? o->name()
                                     : text                      ? text->text
                                                                 : ui::PictureOf(o);
            // A note waits for news: after "12" was noted, the same path must show another text,
            // or have been gone in between. A different path counts at once, and notename takes
            // any name. Empty text is not accepted.
            const bool fresh = !seen.empty() && (step.action == "notename" || seen != lastNoted_ || noteGone_ ||
                                                 lastNotePath_ != step.target);
            if (!fresh) {
                if (Expired()) Fail(step.target + (o ? " shows nothing new" : " is not live"));
                return;
            }
            notes_[step.argument] = seen;
            if (step.action == "note") {
                lastNoted_ = seen;
                lastNotePath_ = step.target;
                noteGone_ = false;
            }
            Say("  noted " + step.argument + " = \"" + seen + "\"");
            return next(Phase::Settling);
        }
        if (step.action == "peer") {
            if (std::string problem = StartPeer(scriptDir_ / step.target); !problem.empty()) return Fail(problem);
            return next(Phase::Settling);
        }
        if (step.action == "peerwait") {
            // Looked up before asking whether the peer ended, so one that printed its line and
            // then quit still satisfies the step.
            if (Printed(shotDir_ / "peer.log", step.argument)) return next(Phase::Settling);
            int code = 0;
            if (PeerEnded(code))
                return Fail("the peer ended (" + std::to_string(code) + ") without printing \"" + step.argument + "\"");
            if (Expired()) Fail("the peer did not print \"" + step.argument + "\"");
            return;
        }
        if (step.action == "peerstop") {
            if (peer_ <= 0 && !peerAsked_) return Fail("no peer plays");
            // SIGTERM is sent once, then the frames that follow poll for the end. The peer must
            // exit with code 0 by itself: one that dies of the signal gives -1 and fails the step.
            if (!peerAsked_) {
                kill(peer_, SIGTERM);
                peerAsked_ = true;
            }
            int code = 0;
            if (PeerEnded(code)) {
                if (code != 0) return Fail("the peer stopped with exit code " + std::to_string(code));
                return next(Phase::Settling);
            }
            if (Expired()) Fail("the peer did not stop");
            return;
        }
        if (step.action == "idle") {
            Say("  idling: the game runs on its own until it quits");
            // From here BeforeFrame returns at once and later steps are not played. The log is
            // read again only in Finish.
            idling_ = true;
            return;
        }
        {
            // The checks are repeated each frame and fail only when the step's time is up. Once
            // they pass, the expected screens must still be open and hold.
            std::string problem;
            if (step.action == "saved") {
                problem = CheckSaved();
            } else if (step.action == "see" || step.action == "gone") {
                bool live = ui::FindLive(step.target) != nullptr;
                if (live != (step.action == "see")) problem = step.target + (live ? " is still live" : " is not live");
            } else if (step.action == "shows") {
                engine::GameObject* o = ui::FindLive(step.target);
                ui::Text* text = o ? o->GetComponent<ui::Text>() : nullptr;
                if (!text) problem = step.target + " is no live text";
                else if (!ui::RobotScript::Shows(text->text, step.argument))
                    problem = step.target + " shows \"" + text->text.substr(0, 200) + "\", not \"" + step.argument + "\"";
            }
            if (!problem.empty()) {
                if (Expired()) Fail(problem);
                return;
            }
        }
        return next(Phase::Settling);
    case Phase::KeyWait: {
        // The pressed text must go (the token it stood on is hit); with "all" the next one
        // of the path is pressed in turn until none is left.
        engine::GameObject* now = ui::FindLive(step.target);
        // The press counts as taken when the path leads to nothing or to another object.
        if (now && now == pressed_.get()) {
            if (Expired()) Fail(step.target + " did not take the key");
            return;
        }
        pressed_ = {};
        // Start presses the next text and restarts the clock through next(), so the timeout
        // applies to each text and not to the whole row.
        if (step.argument == "all" && now) {
            phase_ = Phase::Start;
            return;
        }
        return next(Phase::Settling);
    }
    case Phase::Drag: {
        ++dragFrame_;
        if (dragFrame_ <= kDragSteps) {
            // From x 100 to 180 the pointer moves 10 pixels a frame: 110 in the first, 140 in the
            // fourth, 180 in the eighth. The last step has t at exactly 1 and lands on dragTo_
            // without a rounding gap.
            const double t = static_cast<double>(dragFrame_) / kDragSteps;
            PushMouse(SDL_MOUSEMOTION, aim_.x + static_cast<int>(std::lround((dragTo_.x - aim_.x) * t)),
                      aim_.y + static_cast<int>(std::lround((dragTo_.y - aim_.y) * t)));
            return;
        }
        // Frames 9 to 14 send nothing, and the button goes up in frame 15.
        if (dragFrame_ <= kDragSteps + kDragRestFrames) return;
        PushMouse(SDL_MOUSEBUTTONUP, dragTo_.x, dragTo_.y);
        return next(Phase::Settling);
    }
    case Phase::Release:
        PushMouse(SDL_MOUSEBUTTONUP, aim_.x, aim_.y);
        if ((step.action == "tap" && step.argument == "until") || step.action == "react") {
            // The next target, on the step's own clock.
            phase_ = Phase::Start;
            return;
        }
        return next(step.action == "type" ? Phase::Typing : Phase::Settling);
    case Phase::Typing:
        // Text longer than one event goes out in pieces, all in the same frame and in order. With
        // a 32-byte field, 70 bytes become 31, 31 and 8. Empty text sends no event.
        for (std::size_t at = 0; at < step.argument.size(); at += kMaxTextEvent) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.windowID = hooks_.windowId;
            std::string part = step.argument.substr(at, kMaxTextEvent);
            // Copies no terminator; the zeroed event supplies it.
            std::copy(part.begin(), part.end(), e.text.text);
            SDL_PushEvent(&e);
        }
        return next(Phase::Settling);
    case Phase::Settling:
    case Phase::Holding:
        // Only the failure is decided here. When the game does quit, Finish counts the step as
        // passed.
        if (step.expectQuit) {
            if (Expired()) Fail("the game did not quit");
            return;
        }
        if (open != step.expected && !step.anyScreens) {
            // Screens that change during the hold start it over, but phaseStart_ stays, so a
            // flickering screen cannot stretch the step beyond its timeout.
            if (phase_ == Phase::Holding) phase_ = Phase::Settling;
            else if (Expired()) Fail("expected " + Describe(step.expected) + ", on screen " + Describe(open));
            return;
        }
        if (phase_ == Phase::Settling) {
            phase_ = Phase::Holding;
            holdStart_ = Now();
        } else if (Now() - holdStart_ >= kHoldSeconds) {
            // Checked only now, after the hold, since controls that are still moving would give
            // false findings.
            if (!script_.Covered(open)) CheckLayout();
            char name[112];
            // Steps inside a loop play once per round; each round keeps its own pictures.
            char round[16] = "";
            if (loopRound_ > 0) std::snprintf(round, sizeof round, "r%02d-", loopRound_);
            // For example, step 7 in round 2, a click on "Hud/Play Button", gives
            // "07-r02-click-Play_Button.png". A target without a slash is used whole, because npos
            // + 1 wraps to 0.
            std::snprintf(name, sizeof name, "%02zu-%s%s-%s.png", current_ + 1, round, step.action.c_str(),
                          FileSafe(step.target.substr(step.target.rfind('/') + 1)).c_str());
            shot_ = shotDir_ / name;
            phase_ = Phase::Shot;
        }
        return;
    case Phase::Shot:
        return;
    }
}

// Picks how a loop goes on by comparing the open screens with those of its end and its cases. They
// must match exactly. The end is tried first and then the cases in order, so where two expect the
// same screens the earlier wins.
void Robot::LoopChoose(const std::set<std::string>& open) {
    const ui::RobotStep& step = script_.steps[current_];
    const ui::RobotLoop& loop = script_.loops[static_cast<std::size_t>(step.loop)];
    std::optional<std::size_t> choice;
    if (open == step.expected) choice = loop.end;
    for (std::size_t c : loop.cases) {
        if (!choice && open == script_.steps[c].expected) choice = c;
    }
    if (!choice) {
        // Forgets a choice whose screens went away, so that its hold starts anew when they return.
        loopChoice_.reset();
        if (Expired()) {
            std::string wanted = Describe(step.expected);
            for (std::size_t c : loop.cases) wanted += " or " + Describe(script_.steps[c].expected);
            Fail("expected " + wanted + ", on screen " + Describe(open));
        }
        return;
    }
    // What the game shows must stay a moment: a turn passing by is no turn to play.
    if (loopChoice_ != choice) {
        loopChoice_ = choice;
        holdStart_ = Now();
        return;
    }
    if (Now() - holdStart_ < kHoldSeconds) return;
    loopChoice_.reset();
    started_ = false;
    if (*choice == loop.end) {
        Say("  the loop " + loop.name + " ends after " + std::to_string(loopRound_) + " rounds");
        // Pictures after the loop then carry no round prefix, and the next loop counts from its
        // own first round.
        loopRound_ = 0;
        // Steps over the end line, which would lead back to the start of the loop.
        current_ = loop.end + 1;
        if (current_ >= script_.steps.size()) done_ = true;
        return;
    }
    // Counted before comparing: with maxRounds at 3, three rounds are played and choosing a fourth
    // fails.
    if (++loopRound_ > loop.maxRounds) return Fail("the loop " + loop.name + " ran past " + std::to_string(loop.maxRounds) + " rounds");
    Say("  round " + std::to_string(loopRound_) + ": case " + Describe(script_.steps[*choice].expected));
    // Goes past the case line itself, as playing that line would jump back to the loop. The
    // round's steps run until the next case or end line does so.
    current_ = *choice + 1;
}

// Hands out each requested picture once, and taking it is what moves the script on: without this
// call the robot would stay in the Shot phase. After a failure it ends the run instead.
std::optional<std::filesystem::path> Robot::TakeShotRequest() {
    if (!shot_) return std::nullopt;
    // Moving from an optional leaves it engaged, so the reset below is needed to keep the same
    // picture from being handed out twice.
    std::optional<std::filesystem::path> shot = std::move(shot_);
    shot_.reset();
    if (failed_) {
        done_ = true;
    } else if (phase_ == Phase::Shot) {
        ++current_;
        started_ = false;
        if (current_ >= script_.steps.size()) done_ = true;
    }
    return shot;
}

// Call once after the last frame; the result is 0 for a pass and 1 for a failure. The log is read
// a last time before judging, so that warnings from the final frame count. A run whose steps all
// played still fails if a fault was seen.
int Robot::Finish(bool quitRequested) {
    KillPeer();
    if (!script_.steps.empty()) CheckLog();
    auto listFaults = [this] {
        for (const std::string& f : faults_) Say("  " + f);
    };
    if (failed_) {
        if (!faults_.empty()) Say("and on the way " + std::to_string(faults_.size()) + " faults:");
        listFaults();
        return 1;
    }
    if (idling_) {
        Say("  the game quits while idling");
        if (faults_.empty()) return 0;
        Say("FAILED: " + std::to_string(faults_.size()) + " faults were seen before the idling:");
        listFaults();
        return 1;
    }
    // The frame that asks to quit is the loop's last, so the quit step is judged here.
    if (quitRequested && current_ + 1 == script_.steps.size() && script_.steps[current_].expectQuit) {
        Say("  the game quits");
        // Marks the quit step as played, so the test below does not take it for a run that ended
        // early.
        ++current_;
    }
    if (current_ < script_.steps.size()) {
        Say("FAILED: the run ended at step " + std::to_string(current_ + 1) + " of " +
            std::to_string(script_.steps.size()) + (quitRequested ? " (the game quit)" : ""));
        return 1;
    }
    if (!faults_.empty()) {
        Say("FAILED: all " + std::to_string(script_.steps.size()) + " steps were played, but " +
            std::to_string(faults_.size()) + " faults were seen on the way:");
        listFaults();
        return 1;
    }
    Say("all " + std::to_string(script_.steps.size()) + " steps passed");
    return 0;
}

}  // namespace sdl
