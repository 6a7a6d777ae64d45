// The player robot's script and eyes: the table of steps it plays, the screens it knows, and
// how it finds a widget by name and judges whether a player could press it. The window's
// robot (sdl/robot.h) turns the steps into real input; this part needs no window.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "ui/geometry.h"

namespace ui {

// A script is a table, one step a line, columns separated by '|':
//
//   action | target | argument | expected screens [| expected log lines]
//
// Above the steps, lines declare the screens the robot knows, by name and object path:
//
//   screen  NAME PATH    a screen or panel
//   overlay NAME PATH    a loading shade or transition: never left up after a step
//   error   NAME PATH    an error screen: the run fails the moment one shows
//   timeout SECONDS      how long a step may take to settle (default 30)
//   known_fault TEXT     a fault the game has today, which no step fails on: a log line or
//                        a layout finding that holds TEXT
//
// The declarations every script shares may come from a file of their own (the robot reads
// screens.robot and known_faults.robot beside its script).
//
// Every warning or error the game logs while a step plays fails that step, unless the step's
// fifth column holds a part of it (several parts separated by ';') or it is a known fault; so
// does, once the step has settled, a control on any open panel that a press at its centre
// does not reach, or a text that does not fit its box (ui/layout_check.h), unless an overlay is
// still up over the screens then (a `*` step may settle under a lifting curtain). The fifth column
// excuses such a layout finding the same way, where the step means it (a list blocked while
// a place is chosen).
//
// Actions: `wait` (no input), `click` (the centre of the target), `refused` (the centre of
// a target that is drawn switched off, which must say why it refuses), `clickat` (the point at
// the argument's "fx,fy" share of the target's rectangle), `type` (click the target, then
// type the argument), `key` (target escape, enter, backspace or space), `saved` (the settings file
// in the data folder holds the target key with the argument's value, "=V" or "!=V"), `see`
// and `gone` (the target is live, or is not: a tick mark, a warning), `shows` (the target's
// text holds the argument; "!TEXT": does not hold TEXT, as a total that must not be 0), `dump` (print the live object tree). Expected screens: names
// joined by '+', exactly the declared screens and overlays that must be open once the step
// has settled; `quit` means the game must have asked to quit; `-` means whatever the step
// before expected; `*` checks nothing (for finding one's way while writing a script).
//
// `idle` (the last step, outside loops) lets the game be: from then on the robot sends and checks nothing,
// the window runs as it does for a player who looks away, and the run passes when the game
// quits or is ended from outside (what measures an idle screen's cost).
//
// More actions: `key` also takes one letter a to z as its target; `keyof` presses the key of
// the first letter the target text shows (with the argument `all`, again for every next
// live target of the path, until none is left); `tap` presses the screen point over the
// middle of a world object's hit area (a fighter), which no control may cover (with the
// argument `until`, it taps every match whose hit area takes a tap as soon as it does, a
// frame apart, until the step's screens are open: a player quick at a game of moving
// targets); `react` presses a control the moment a world object comes near another (below);
// `drag` presses
// the target (a control or a Draggable), carries the pointer in small steps to the centre of
// the object the argument names, holds it there a moment and lets go.
//
// A player quick at a game of dodging answers each thing that comes at them with its move:
//
//   react | OBJECT > CONTROL; OBJECT > CONTROL ... | NEAR DISTANCE | screens
//
// presses a rule's CONTROL (a path as `click` takes) as soon as a live match of its OBJECT (a
// world path, where every object of a name counts, not only the topmost) comes within
// DISTANCE world units of the object NEAR names, once for each match, until the step's
// screens are open. A control the game holds back (covered, disabled) is
// pressed the first frame it takes the press again, while the match is still near.
//
// A player remembers what a screen showed: `note | TEXT PATH | NAME` waits until the target
// shows a new text (another than the last one noted, or the target went away and came back)
// and keeps it as NAME; from then on "{NAME}" in a later step's target or argument stands for
// it (a memory test's sequence, entered again by the buttons named after what was shown).
// A target with no text of its own that shows a picture is noted by the picture's name (its
// file name without folder and extension: "kunai"). `notename | PATH | NAME` keeps the name
// of the path's first live match: the one a player keeps an eye on as it moves.
//
// A path segment "NAMES~PICTURES" matches only a live object that shows one of the pictures
// (a list "a,b"), itself or by a live part; "NAMES~!PICTURES" one that shows none of them;
// each further "~" adds a condition: "Grid/*~{figure}" is the cell with the noted figure,
// "Board/*~open~!{a},{b}" an open box with neither. The first segment takes no pictures.
//
// A player weighs what they see against a legend: `clickmost | CONTROL=PICTURES ; CONTROL=PICTURES
// | LEGEND PATH` clicks the control of the group whose pictures add up to most, each worth the
// first number shown by the legend entry (a live match of LEGEND PATH) showing the same picture;
// `clickleast` the least (the first group on a tie).
//
// A second, headless game may play beside the window (a live match's other side):
//
//   peer     | FILE |      | screens   starts it on the pvp script FILE (beside this script), on
//                                      the window's store, with the data folder DATA/peer
//   peerwait |      | LINE | screens   waits until its output has a line starting with LINE
//   peerstop |      |      | screens   asks it to stop (it deletes the room it holds), waits
//                                      until it has ended well
//
// Its output stays in the screenshots' folder as peer.log; a peer still running when the run
// ends is killed. A peerwait fails at the step's timeout or when the peer ends without the line.
//
// Loops play what a game decides as it goes (whose turn, which stage): a block
//
//   loop | NAME | MAX ROUNDS | screens that end the loop
//   case | NAME |            | screens that choose this case
//   ...the case's steps...
//   case | NAME |            | screens of another case
//   ...
//   end  | NAME |            | *
//
// waits until the open screens have settled on the loop's own screens (then it goes past
// `end`) or on one case's screens (then it plays that case's steps and comes back to
// `loop`), at most MAX ROUNDS cases in all. Loops do not nest.
struct RobotScreen {
    enum class Kind { Screen, Overlay, Error };
    std::string name;
    std::string path;
    Kind kind = Kind::Screen;
};

struct RobotStep {
    int line = 0;
    // Of a loop, case or end step: its loop in RobotScript::loops; -1 for any other.
    int loop = -1;
    std::string action;
    std::string target;
    std::string argument;
    std::set<std::string> expected;
    bool expectQuit = false;
    bool anyScreens = false;
    // Parts of the warnings and errors this step is meant to cause.
    std::vector<std::string> expectedLogs;
};

struct RobotLoop {
    std::string name;
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<std::size_t> cases;
    int maxRounds = 0;
};

struct RobotScript {
    std::vector<RobotScreen> screens;
    std::vector<RobotStep> steps;
    std::vector<RobotLoop> loops;
    double timeout = 30;
    std::vector<std::string> knownFaults;

    // The script, or nullopt with the first fault (and its line) in `error`. Its steps may
    // name the screens `declared` holds (a file every script shares), besides its own.
    static std::optional<RobotScript> Parse(const std::string& text, std::string& error);
    static std::optional<RobotScript> Parse(const std::string& text, std::string& error, RobotScript declared);
    // A text of comments and declarations only (screens, known faults, a timeout), added to
    // this script's; false with the first fault (and its line) in `error`.
    bool AddDeclarations(const std::string& text, std::string& error);
    // One declaration line; what is wrong with it, or empty.
    std::string Declare(const std::string& line);
    // Whether a fault found during the step is one it expects or a known one.
    bool Excused(const RobotStep& step, const std::string& fault) const;

    // The step with every "{NAME}" of its target and argument replaced by the text noted
    // under NAME; names never noted stay as written.
    static RobotStep WithNotes(const RobotStep& step, const std::map<std::string, std::string>& notes);

    // Whether a `shows` step's argument fits a text: holds it, or with a leading '!' holds
    // not what follows.
    static bool Shows(const std::string& text, const std::string& argument);

    // Whether one of `open` is an overlay (a curtain, a loading cover): what it covers, it
    // covers on purpose, so the layout is not checked until it has gone.
    bool Covered(const std::set<std::string>& open) const;
    // The declared screens open now; the first open error screen goes to `errorShown`.
    std::set<std::string> OpenScreens(std::string* errorShown = nullptr) const;
};

// Targets are object name paths "a/b/c": the first name is the topmost live object of that
// name anywhere in the world (in drawing order), the rest are live children below it; "*"
// is any live child and "a,b" any live child of one of those names. Null when nothing matches.
engine::GameObject* FindLive(const std::string& path);
// "root/child/.../object" of an object.
std::string PathOf(const engine::GameObject* object);

// A picture's name: its file name without folders and extension.
std::string PictureName(const std::string& sprite);
// The name of the picture a live object's own image shows, or empty.
std::string PictureOf(const engine::GameObject* object);

// A clickmost/clickleast target's groups, or nullopt unless two or more "CONTROL=PICTURES".
struct WeighedGroup {
    std::string control;
    std::string pictures;
};
std::optional<std::vector<WeighedGroup>> WeighedGroups(const std::string& target);
// The control of the group whose pictures weigh most (or least) by the legend; nullopt with
// the `problem` when a group shows no picture or one the legend does not give.
std::optional<std::string> ChooseByWeight(const std::string& target, const std::string& legend, bool most,
                                          std::string& problem);

// Where a player would press the target: the point at `share` of its visible rectangle, if
// the topmost widget there is the target's own control and that control takes input now.
// Otherwise `problem` says what is wrong (missing, hidden, covered by what, disabled). With
// `switchedOff` the control must instead be off and drawn so: a press a player makes to
// learn why it is refused.
struct RobotAim {
    std::optional<Vec2> point;
    std::string problem;
};
RobotAim AimAt(const std::string& path, Vec2 share = {0.5f, 0.5f}, bool switchedOff = false);
// Where a player would tap the world object: the canvas point over the middle of its hit area
// (its own or a child's) through the main camera, if no control takes the pointer there.
RobotAim AimAtWorld(const std::string& path);
// The same for the first match of the path whose hit area takes a tap now (a target that
// has risen), passing over the ones still rising or already struck.
RobotAim AimAtReadyWorld(const std::string& path);

// A `react` step's rules, read from its target and argument.
struct RobotReflex {
    struct Rule {
        std::string object;
        std::string control;
    };
    std::vector<Rule> rules;
    std::string near;
    float distance = 0;

    // The reflex, or nullopt with what is wrong in `error`.
    static std::optional<RobotReflex> Parse(const std::string& target, const std::string& argument, std::string& error);
};
// The press a reflex makes now: the first rule's match within reach that is not among
// `answered`, with the aim at its control (no point while the control takes no press). No
// object when nothing unanswered is near, or NEAR is not live.
struct RobotReaction {
    engine::GameObject* object = nullptr;
    std::string control;
    RobotAim aim;
};
RobotReaction ReactTo(const RobotReflex& reflex, const std::vector<engine::Ref<engine::GameObject>>& answered);

// One line per live object below the roots, indented by depth, with its rectangle, its
// controls and the start of its text: what a script writer needs to name a widget.
std::vector<std::string> DescribeLiveTree();

}  // namespace ui
