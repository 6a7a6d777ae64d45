// The player robot's script parser, widget lookup and press judgement.
#include "ui/robot_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <sstream>

#include "engine/camera2d.h"
#include "engine/engine.h"
#include "engine/hit_area.h"
#include "engine/transform2d.h"
#include "ui/drag_drop.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace ui {
namespace {

// Reads the script a robot player follows, finds the widgets and world objects its steps name, and
// judges where a press on them would land. Parse turns each line into a declaration or a checked
// step and stops at the first bad one. Path lookups go through FindEveryLive, which starts at the
// topmost object of the first name and works down. The aiming functions pass what it finds to
// HitTest and return a point or the reason there is none; ReactTo and ChooseByWeight build on the
// same lookups. Nothing here presses: the caller acts on the results.
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(Trim(part));
    // getline reports no part after a trailing separator, so it is added here: "a|b|" gives three
    // parts, the last one empty. Callers that count columns rely on it. An empty string gives no
    // parts at all.
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}

constexpr const char* kKnownFault = "known_fault";

// An object waiting for its destruction can still be in the tree, so being active is not enough.
bool Live(const engine::GameObject* o) { return o && o->activeInHierarchy() && !o->destroyPending(); }

// Reverse drawing order: later children and later siblings are on top.
engine::GameObject* TopmostNamed(engine::GameObject* o, const std::string& name) {
    if (!Live(o)) return nullptr;
    for (std::size_t i = o->childCount(); i-- > 0;) {
        if (auto* found = TopmostNamed(o->child(i), name)) return found;
    }
    // The object itself is asked after its children, so a nested object wins over a parent of the
    // same name.
    return o->name() == name ? o : nullptr;
}

bool IsAncestorOrSelf(const engine::GameObject* ancestor, const engine::GameObject* o) {
    for (; o; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

// The first component found in this order decides. An object with none of them, such as a plain
// ScrollRect, counts as interactable.
bool ControlInteractable(const engine::GameObject* o) {
    if (auto* b = o->GetComponent<Button>()) return IsInteractable(o, b->interactable);
    if (auto* t = o->GetComponent<Toggle>()) return IsInteractable(o, t->interactable);
    if (auto* f = o->GetComponent<InputField>()) return IsInteractable(o, f->interactable);
    if (auto* d = o->GetComponent<Dropdown>()) return IsInteractable(o, d->interactable);
    if (auto* s = o->GetComponent<Slider>()) return IsInteractable(o, s->interactable);
    if (auto* d = o->GetComponent<Draggable>()) return IsInteractable(o, d->interactable);
    return true;
}

// The action words Parse accepts; any other word ends the parse with an error. A new action has to
// be added here, and in NeedsTarget when it works without a target.
const std::set<std::string>& Actions() {
    static const std::set<std::string> actions{"wait", "click", "refused", "clickat", "type", "key",  "keyof", "tap",
                                               "drag",    "saved", "see", "gone",    "shows",   "dump", "loop", "case",  "end",
                                               "idle", "peer", "peerwait", "peerstop", "note", "react", "notename",
                                               "clickmost", "clickleast"};
    return actions;
}

// For loop, case and end the target is the name of the loop, so they need one too.
bool NeedsTarget(const std::string& action) {
    return action != "wait" && action != "dump" && action != "idle" && action != "peerwait" && action != "peerstop";
}

// Adds one line per live object, indented two spaces per level. An object that is not live takes
// its whole subtree out of the listing.
void Describe(const engine::GameObject* o, int depth, std::vector<std::string>& out) {
    if (!Live(o)) return;
    Rect r = WorldRectOf(o);
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += o->name();
    char box[96];
    std::snprintf(box, sizeof box, "  [%.0f,%.0f %.0fx%.0f]", r.x, r.y, r.w, r.h);
    line += box;
    if (o->GetComponent<Button>()) line += " button";
    if (o->GetComponent<Toggle>()) line += " toggle";
    if (o->GetComponent<Slider>()) line += " slider";
    if (o->GetComponent<InputField>()) line += " field";
    if (o->GetComponent<Dropdown>()) line += " dropdown";
    if (auto* t = o->GetComponent<Text>(); t && !t->text.empty()) line += " \"" + t->text.substr(0, 50) + "\"";
    out.push_back(std::move(line));
    for (std::size_t i = 0; i < o->childCount(); ++i) Describe(o->child(i), depth + 1, out);
}
}  // namespace

// Adds one declaration to the script and returns an empty string, or returns the reason it was
// refused. Parse and AddDeclarations put the line number in front of that reason.
std::string RobotScript::Declare(const std::string& line) {
    std::istringstream words(line);
    std::string word, name, path, extra;
    words >> word;
    if (word == kKnownFault) {
        // The whole rest of the line is the text, inner spaces included, so it is taken before the
        // line is split into words.
        std::string text = Trim(line.substr(word.size()));
        if (text.empty()) return "a known fault needs the text of its line";
        knownFaults.push_back(std::move(text));
        return "";
    }
    words >> name >> path >> extra;
    if (word == "timeout") {
        char* end = nullptr;
        timeout = std::strtod(name.c_str(), &end);
        // A second word lands in path, so "timeout 5 s" is refused as well as "timeout 5s".
        if (name.empty() || *end != '\0' || timeout <= 0 || !path.empty()) return "a timeout in seconds";
        return "";
    }
    RobotScreen::Kind kind;
    if (word == "screen") kind = RobotScreen::Kind::Screen;
    else if (word == "overlay") kind = RobotScreen::Kind::Overlay;
    else if (word == "error") kind = RobotScreen::Kind::Error;
    else return "unknown declaration";
    if (name.empty() || path.empty() || !extra.empty()) return "a name and an object path";
    // Names are unique across screens, overlays and errors together, because a step refers to them
    // by name alone.
    bool taken = std::any_of(screens.begin(), screens.end(), [&](const RobotScreen& s) { return s.name == name; });
    if (taken) return "\"" + name + "\" is declared twice";
    screens.push_back({name, path, kind});
    return "";
}

std::optional<RobotScript> RobotScript::Parse(const std::string& text, std::string& error) {
    return Parse(text, error, RobotScript{});
}

// Keeps the screens, known faults and timeout of `declared` and lets the text add to them, so
// declarations can be shared between scripts; a name declared in both is an error. Steps and loops
// start empty. On failure `error` holds the reason and nothing is returned.
std::optional<RobotScript> RobotScript::Parse(const std::string& text, std::string& error, RobotScript declared) {
    RobotScript script = std::move(declared);
    script.steps.clear();
    script.loops.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    std::set<std::string> previous;
    // Index of the loop being read, or -1 outside one. One number is enough because loops do not
    // nest.
    int openLoop = -1;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        auto bad = [&](const std::string& why) -> std::optional<RobotScript> {
            error = "line " + std::to_string(lineNo) + ": " + why + ": " + line;
            return std::nullopt;
        };
        // A bar tells a step from a declaration. Declarations may stand between steps, but a
        // screen has to be declared before the first step that expects it.
        if (line.find('|') == std::string::npos) {
            if (std::string why = script.Declare(line); !why.empty()) return bad(why);
            continue;
        }
        std::vector<std::string> cols = Split(line, '|');
        if (cols.size() != 4 && cols.size() != 5)
            return bad("four columns: action | target | argument | expected (and the expected log lines)");
        if (!script.steps.empty() && script.steps.back().action == "idle") return bad("nothing comes after idle");
        RobotStep step;
        step.line = lineNo;
        step.action = cols[0];
        step.target = cols[1];
        step.argument = cols[2];
        if (!Actions().count(step.action)) return bad("unknown action \"" + step.action + "\"");
        if (NeedsTarget(step.action) && step.target.empty()) return bad("a target");
        const bool letter = step.target.size() == 1 && step.target[0] >= 'a' && step.target[0] <= 'z';
        if (step.action == "key" && step.target != "escape" && step.target != "enter" && step.target != "backspace" &&
            step.target != "space" && !letter)
            return bad("key escape, enter, backspace or space, or one letter a to z");
        if (step.action == "keyof" && !step.argument.empty() && step.argument != "all")
            return bad("keyof takes no argument or \"all\"");
        if (step.action == "tap" && !step.argument.empty() && step.argument != "until")
            return bad("tap takes no argument or \"until\"");
        // Parsed only to report a malformed rule with its line number; the step keeps the two
        // texts, not the reflex.
        if (step.action == "react") {
            std::string why;
            if (!RobotReflex::Parse(step.target, step.argument, why)) return bad(why);
        }
        if (step.action == "loop") {
            if (openLoop >= 0) return bad("loops do not nest");
            char* end = nullptr;
            long rounds = std::strtol(step.argument.c_str(), &end, 10);
            if (step.argument.empty() || *end != '\0' || rounds < 1) return bad("a loop takes its most rounds");
            for (const RobotLoop& l : script.loops) {
                if (l.name == step.target) return bad("the loop \"" + step.target + "\" is declared twice");
            }
            openLoop = static_cast<int>(script.loops.size());
            // The step is appended at the end of this pass, so steps.size() is already its own
            // index: a loop written as the third step gets 2. The case and end steps below use the
            // same count.
            script.loops.push_back({step.target, script.steps.size(), 0, {}, static_cast<int>(rounds)});
            step.loop = openLoop;
        } else if (step.action == "case" || step.action == "end") {
            // The loop's name has to be repeated on its case and end lines, and it is compared
            // with the open loop only.
            if (openLoop < 0 || script.loops[static_cast<std::size_t>(openLoop)].name != step.target)
                return bad(step.action + " outside the loop \"" + step.target + "\"");
            RobotLoop& l = script.loops[static_cast<std::size_t>(openLoop)];
            step.loop = openLoop;
            if (step.action == "case") {
                l.cases.push_back(script.steps.size());
            } else {
                if (l.cases.empty()) return bad("a loop needs a case");
                l.end = script.steps.size();
                openLoop = -1;
            }
        }
        // Nothing may follow idle, so a loop still open here could never reach its end.
        if (step.action == "idle" && openLoop >= 0) return bad("idle inside the loop");
        if ((step.action == "type" || step.action == "saved" || step.action == "shows" || step.action == "clickat" ||
             step.action == "drag" || step.action == "peerwait" || step.action == "note" || step.action == "notename" ||
             step.action == "clickmost" || step.action == "clickleast") &&
            step.argument.empty())
            return bad("an argument");
        // ChooseByWeight splits the target again when it is used; trying it here reports a
        // malformed group with its line number.
        if ((step.action == "clickmost" || step.action == "clickleast") && !WeighedGroups(step.target))
            return bad("two or more groups \"CONTROL=PICTURES ; CONTROL=PICTURES\"");
        if (step.action == "clickat") {
            std::vector<std::string> xy = Split(step.argument, ',');
            bool ok = xy.size() == 2;
            for (std::size_t i = 0; ok && i < 2; ++i) {
                char* end = nullptr;
                double v = std::strtod(xy[i].c_str(), &end);
                // strtod also stops at the terminator when the text is empty, so emptiness is
                // asked separately. The range test refuses "nan" too, since its comparisons are
                // false.
                ok = !xy[i].empty() && *end == '\0' && v >= 0 && v <= 1;
            }
            if (!ok) return bad("clickat takes shares \"fx,fy\" between 0 and 1");
        }
        const std::string& expected = cols[3];
        if (expected == "quit") {
            step.expectQuit = true;
        } else if (expected == "*") {
            step.anyScreens = true;
        } else if (expected == "-") {
            // "-" copies the set of the step before, so the first step has nothing to copy.
            if (script.steps.empty()) return bad("the first step cannot say \"-\"");
            step.expected = previous;
        } else if (expected.empty()) {
            return bad("the expected screens (\"-\" for the same as before)");
        } else {
            // "Main+Menu" expects both screens. They go into a set, so their order and a repeated
            // name make no difference.
            for (const std::string& name : Split(expected, '+')) {
                bool known = std::any_of(script.screens.begin(), script.screens.end(),
                                         [&](const RobotScreen& s) { return s.name == name; });
                if (!known) return bad("undeclared screen \"" + name + "\"");
                step.expected.insert(name);
            }
        }
        if (cols.size() == 5) {
            for (std::string& part : Split(cols[4], ';')) {
                // Empty parts are skipped, so a trailing ';' does no harm, but a column with no
                // part left is an error.
                if (!part.empty()) step.expectedLogs.push_back(std::move(part));
            }
            if (step.expectedLogs.empty()) return bad("an empty fifth column: the parts of the expected log lines");
        }
        previous = step.expected;
        script.steps.push_back(std::move(step));
    }
    if (script.steps.empty()) {
        error = "the script has no steps";
        return std::nullopt;
    }
    if (openLoop >= 0) {
        error = "the loop \"" + script.loops[static_cast<std::size_t>(openLoop)].name + "\" has no end";
        return std::nullopt;
    }
    return script;
}

// Returns a copy of the step with each {name} in target and argument replaced by its note: with
// cell = 7, "Slot{cell}/Mark" becomes "Slot7/Mark". The step itself stays as it is, so it can be
// filled again with other notes.
RobotStep RobotScript::WithNotes(const RobotStep& step, const std::map<std::string, std::string>& notes) {
    RobotStep out = step;
    auto fill = [&notes](std::string& text) {
        for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
            const std::size_t close = text.find('}', open);
            if (close == std::string::npos) return;
            auto note = notes.find(text.substr(open + 1, close - open - 1));
            if (note == notes.end()) {
                // An unknown name keeps its braces, and the search goes on behind them.
                open = close + 1;
                continue;
            }
            text.replace(open, close - open + 1, note->second);
            // Going past the inserted text keeps braces inside a note from being filled in turn; a
            // note holding its own name in braces would otherwise never end.
            open += note->second.size();
        }
    };
    fill(out.target);
    fill(out.argument);
    return out;
}

// A leading '!' turns the question round: "!Lost" holds while the text does not contain "Lost". A
// lone '!' never holds, because the empty text is found in every string.
bool RobotScript::Shows(const std::string& text, const std::string& argument) {
    if (!argument.empty() && argument[0] == '!') return text.find(argument.substr(1)) == std::string::npos;
    return text.find(argument) != std::string::npos;
}

// Works on this script directly, so the lines before a refused one stay declared when it returns
// false.
bool RobotScript::AddDeclarations(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string why = line.find('|') == std::string::npos ? Declare(line) : "declarations only, no steps";
        if (!why.empty()) {
            error = "line " + std::to_string(lineNo) + ": " + why + ": " + line;
            return false;
        }
    }
    return true;
}

// A fault is excused when it contains one of the step's expected log parts or one of the known
// faults. Both are plain substrings with case respected, so a short part excuses more than a long
// one.
bool RobotScript::Excused(const RobotStep& step, const std::string& fault) const {
    auto holds = [&fault](const std::string& part) { return fault.find(part) != std::string::npos; };
    return std::any_of(step.expectedLogs.begin(), step.expectedLogs.end(), holds) ||
           std::any_of(knownFaults.begin(), knownFaults.end(), holds);
}

// `open` holds screen names as OpenScreens returns them; true when at least one of them is
// declared as an overlay.
bool RobotScript::Covered(const std::set<std::string>& open) const {
    return std::any_of(screens.begin(), screens.end(), [&open](const RobotScreen& s) {
        return s.kind == RobotScreen::Kind::Overlay && open.count(s.name);
    });
}

std::set<std::string> RobotScript::OpenScreens(std::string* errorShown) const {
    std::set<std::string> open;
    for (const RobotScreen& s : screens) {
        if (!FindLive(s.path)) continue;
        open.insert(s.name);
        // Reports the first open error screen in declaration order. The string has to come in
        // empty, because one that is already filled is left alone.
        if (s.kind == RobotScreen::Kind::Error && errorShown && errorShown->empty()) *errorShown = s.name;
    }
    return open;
}

namespace {
// "*" fits every name and "a,b" fits either of the two; anything else has to be equal.
bool NameMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "*") return true;
    if (pattern.find(',') == std::string::npos) return pattern == name;
    for (const std::string& one : Split(pattern, ',')) {
        if (one == name) return true;
    }
    return false;
}

// The pictures an object shows: its own and its live parts'.
void PicturesShown(const engine::GameObject* o, std::set<std::string>& out) {
    if (!Live(o)) return;
    if (auto* image = o->GetComponent<Image>(); image && !image->sprite.empty()) out.insert(PictureName(image->sprite));
    for (std::size_t i = 0; i < o->childCount(); ++i) PicturesShown(o->child(i), out);
}

// A segment "NAMES~PICTURES" also asks that the object shows one of the pictures ("a,b"), or
// with "~!" none of them; each further "~" adds a condition.
bool SegmentMatches(const std::string& segment, const engine::GameObject* o) {
    const std::vector<std::string> parts = Split(segment, '~');
    if (!NameMatches(parts[0], o->name())) return false;
    if (parts.size() == 1) return true;
    std::set<std::string> shown;
    PicturesShown(o, shown);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string wanted = parts[i];
        const bool none = !wanted.empty() && wanted[0] == '!';
        if (none) wanted.erase(0, 1);
        const std::vector<std::string> names = Split(wanted, ',');
        const bool any =
            std::any_of(names.begin(), names.end(), [&shown](const std::string& n) { return shown.count(n) > 0; });
        // Refuses both failures at once: a wanted picture that is absent and a forbidden one that
        // is present. "Cell~star~!lock" takes a Cell that shows star and does not show lock.
        if (any == none) return false;
    }
    return true;
}

// The live child paths below `from` for names[i..], topmost first, into `out` (only the first
// when `first`): "*" and a list of names "a,b" try every live child that fits, so
// "Grid/*/Mark" finds the one cell that shows its mark; a plain name follows only the
// topmost child of that name, unless `everyNamed` (all the things of a kind in a field).
void LiveBelow(engine::GameObject* from, const std::vector<std::string>& names, std::size_t i,
               std::vector<engine::GameObject*>& out, bool first, bool everyNamed = false) {
    // Every name is used up, so this object is the end of a full path.
    if (i == names.size()) {
        out.push_back(from);
        return;
    }
    // Conditions after '~' also make several children worth trying, since the topmost child of the
    // name may be the one that fails them.
    const bool several = everyNamed || names[i] == "*" || names[i].find(',') != std::string::npos ||
                         names[i].find('~') != std::string::npos;
    for (std::size_t c = from->childCount(); c-- > 0;) {
        engine::GameObject* child = from->child(c);
        if (!Live(child) || !SegmentMatches(names[i], child)) continue;
        const std::size_t before = out.size();
        LiveBelow(child, names, i + 1, out, first, everyNamed);
        // A longer list means that this branch reached the end of the path; a branch that leads
        // nowhere lets the next child be tried.
        if (first && out.size() > before) return;
        // A plain name commits to its topmost child even when the rest of the path is not found
        // below it.
        if (!several) return;
    }
}

// The first name may sit at any depth under any root, while each later name is a direct child of
// the one before. "Panel/List/Row" thus finds a Panel anywhere, but Row only directly inside List.
std::vector<engine::GameObject*> FindEveryLive(const std::string& path, bool first, bool everyNamed = false) {
    std::vector<engine::GameObject*> out;
    if (!engine::Engine::Exists() || path.empty()) return out;
    std::vector<std::string> names = Split(path, '/');
    engine::GameObject* found = nullptr;
    std::vector<engine::GameObject*> roots = engine::Engine::Current().RootsInDrawOrder();
    // Roots are tried from the top of the drawing order down. The first name is compared literally
    // here, so "*", lists and '~' conditions work only from the second name on.
    for (auto it = roots.rbegin(); it != roots.rend() && !found; ++it) found = TopmostNamed(*it, names[0]);
    if (found) LiveBelow(found, names, 1, out, first, everyNamed);
    return out;
}
}  // namespace

// "icons/star.png" gives "star". Without a slash rfind returns npos, and adding 1 wraps to 0,
// which keeps the name from its start; without a dot the name is kept to its end.
std::string PictureName(const std::string& sprite) {
    std::string name = sprite.substr(sprite.rfind('/') + 1);
    return name.substr(0, name.rfind('.'));
}

// Looks at the object's own image only, unlike PicturesShown, and gives an empty string when it
// shows none.
std::string PictureOf(const engine::GameObject* o) {
    auto* image = Live(o) ? o->GetComponent<Image>() : nullptr;
    return image && !image->sprite.empty() ? PictureName(image->sprite) : std::string();
}

std::optional<std::vector<WeighedGroup>> WeighedGroups(const std::string& target) {
    std::vector<WeighedGroup> out;
    for (const std::string& group : Split(target, ';')) {
        const std::size_t eq = group.find('=');
        if (eq == std::string::npos) return std::nullopt;
        WeighedGroup g{Trim(group.substr(0, eq)), Trim(group.substr(eq + 1))};
        if (g.control.empty() || g.pictures.empty()) return std::nullopt;
        out.push_back(std::move(g));
    }
    if (out.size() < 2) return std::nullopt;
    return out;
}

// Adds up what each group's pictures are worth by the legend and returns the control of the
// heaviest group, or of the lightest when `most` is false. With star = 5 and coin = 2, two stars
// weigh 10 and a star with three coins 11, so `most` takes the second. On failure `problem` says
// why.
std::optional<std::string> ChooseByWeight(const std::string& target, const std::string& legend, bool most,
                                          std::string& problem) {
    const std::optional<std::vector<WeighedGroup>> groups = WeighedGroups(target);
    if (!groups) {
        problem = "no groups in " + target;
        return std::nullopt;
    }
    // The legend: each entry's picture stands for the first number its texts show.
    std::map<std::string, long> worth;
    for (engine::GameObject* entry : FindEveryLive(legend, false)) {
        std::set<std::string> pictures;
        PicturesShown(entry, pictures);
        std::vector<Text*> texts;
        entry->GetComponentsInChildren<Text>(texts);
        std::optional<long> number;
        for (Text* text : texts) {
            // Once a number is found, the remaining texts of the entry are passed over.
            if (number || !Live(text->gameObject())) continue;
            const std::size_t digit = text->text.find_first_of("0123456789");
            // Reads from the first digit on, so "x12 of 40" gives 12 and a minus sign in front is
            // not seen.
            if (digit != std::string::npos) number = std::strtol(text->text.c_str() + digit, nullptr, 10);
        }
        if (!number) continue;
        // emplace keeps the value already there, so for a picture in two entries the topmost entry
        // counts.
        for (const std::string& picture : pictures) worth.emplace(picture, *number);
    }
    std::optional<std::string> chosen;
    long best = 0;
    for (const WeighedGroup& group : *groups) {
        std::vector<engine::GameObject*> shown = FindEveryLive(group.pictures, false);
        if (shown.empty()) {
            problem = "no live pictures " + group.pictures;
            return std::nullopt;
        }
        long total = 0;
        for (engine::GameObject* o : shown) {
            auto known = worth.find(PictureOf(o));
            // A picture without a known worth ends the choice, since leaving it out would make the
            // totals wrong. An object that shows no picture of its own ends here too.
            if (known == worth.end()) {
                problem = PathOf(o) + " shows a picture the legend " + legend + " does not give";
                return std::nullopt;
            }
            total += known->second;
        }
        // The comparison is strict, so of two equal totals the group written first stays chosen.
        if (!chosen || (most ? total > best : total < best)) {
            chosen = group.control;
            best = total;
        }
    }
    return chosen;
}

engine::GameObject* FindLive(const std::string& path) {
    std::vector<engine::GameObject*> found = FindEveryLive(path, true);
    return found.empty() ? nullptr : found.front();
}

// Names from the root down, joined by '/', for messages. A null object gives an empty path.
std::string PathOf(const engine::GameObject* object) {
    std::string path;
    for (const engine::GameObject* o = object; o; o = o->parent()) path = path.empty() ? o->name() : o->name() + "/" + path;
    return path;
}

// Finds the point at the given share of the target's visible rectangle, (0,0) being its top left
// corner, and accepts it only when the control that would take a press there belongs to the
// target. With `switchedOff` the demand is reversed: the control must refuse input and be drawn
// that way. A result has either a point or a problem.
RobotAim AimAt(const std::string& path, Vec2 share, bool switchedOff) {
    engine::GameObject* target = FindLive(path);
    if (!target) return {std::nullopt, "no live widget " + path};
    // Only the part left visible by scroll views is used, so the shares apply to what a player can
    // see of a half-scrolled row.
    Rect r = VisibleRect(target);
    if (r.w <= 0 || r.h <= 0) return {std::nullopt, path + " has no visible area"};
    Vec2 point{r.x + r.w * share.x, r.y + r.h * share.y};
    engine::GameObject* hit = HitTest(point);
    engine::GameObject* handler = ClickHandlerOf(hit);
    if (!handler) handler = DragHandlerOf(hit);
    // Neither lookup above covers a Draggable, so the parents of the hit object are searched for
    // one when both found nothing.
    for (engine::GameObject* o = hit; !handler && o; o = o->parent()) {
        if (auto* d = o->GetComponent<Draggable>(); d && d->IsActiveAndEnabled()) handler = o;
    }
    // The press belongs to the target when the control that takes it is the target, one of
    // its parts, or the control the target is a part of.
    bool ours = handler && (IsAncestorOrSelf(target, handler) || IsAncestorOrSelf(handler, target));
    if (!ours) {
        return {std::nullopt, path + " is covered by " + (hit ? PathOf(hit) : std::string("nothing that takes the pointer"))};
    }
    if (switchedOff) {
        if (ControlInteractable(handler)) return {std::nullopt, PathOf(handler) + " takes input"};
        if (!ShownDisabled(handler)) return {std::nullopt, PathOf(handler) + " is off but not drawn so"};
        return {point, ""};
    }
    if (!ControlInteractable(handler)) return {std::nullopt, PathOf(handler) + " is disabled"};
    return {point, ""};
}

namespace {
// Aims at the centre of the object's hit area, taking its own before one in its children. The
// point goes from the area's local offset to the world and then to the screen, which needs a main
// camera.
RobotAim AimAtWorldObject(engine::GameObject* target, const std::string& path) {
    auto* area = target->GetComponent<engine::BoxHitArea>();
    if (!area) area = target->GetComponentInChildren<engine::BoxHitArea>();
    auto* transform = area ? area->gameObject()->GetComponent<engine::Transform2D>() : nullptr;
    if (!transform) return {std::nullopt, path + " has no hit area"};
    if (!engine::Camera2D::Main) return {std::nullopt, "no camera shows the world"};
    const engine::Vec2 at = engine::Camera2D::Main->WorldToScreen(transform->TransformPoint(area->offset));
    const Vec2 point{at.x, at.y};
    engine::GameObject* hit = HitTest(point);
    // Only a click control in front counts as cover; a picture with no such control at or above it
    // does not stop the tap.
    if (engine::GameObject* control = ClickHandlerOf(hit)) return {std::nullopt, path + " is covered by " + PathOf(control)};
    return {point, ""};
}
}  // namespace

// Takes the topmost object of the path and answers for that one alone, whereas AimAtReadyWorld
// goes on to the next when one cannot be tapped.
RobotAim AimAtWorld(const std::string& path) {
    engine::GameObject* target = FindLive(path);
    if (!target) return {std::nullopt, "no live object " + path};
    return AimAtWorldObject(target, path);
}

// Returns the aim of the first target, topmost first, that has an enabled hit area, is not covered
// and lies well inside the view. When none does, the answer is the first problem met.
RobotAim AimAtReadyWorld(const std::string& path) {
    std::vector<engine::GameObject*> targets = FindEveryLive(path, false);
    if (targets.empty()) return {std::nullopt, "no live object " + path};
    RobotAim first;
    for (engine::GameObject* target : targets) {
        auto* area = target->GetComponent<engine::BoxHitArea>();
        if (!area) area = target->GetComponentInChildren<engine::BoxHitArea>();
        if (!area || !area->IsActiveAndEnabled()) {
            if (first.problem.empty()) first.problem = path + " takes no tap yet";
            continue;
        }
        RobotAim aim = AimAtWorldObject(target, path);
        // A target still below the edge (a fruit thrown up from under the view) is out of reach.
        const engine::Camera2D* camera = engine::Camera2D::Main;
        constexpr float kInside = 40;
        // A point exists only when there is a main camera, so testing it first also guards the use
        // of `camera`. For a viewport from 0 to 800 the point's x has to lie between 40 and 760.
        if (aim.point && (aim.point->x < camera->viewportX + kInside || aim.point->y < camera->viewportY + kInside ||
                          aim.point->x > camera->viewportX + camera->viewportW - kInside ||
                          aim.point->y > camera->viewportY + camera->viewportH - kInside)) {
            aim = {std::nullopt, path + " is out of sight"};
        }
        if (aim.point) return aim;
        if (first.problem.empty()) first = aim;
    }
    return first;
}

std::optional<RobotReflex> RobotReflex::Parse(const std::string& target, const std::string& argument, std::string& error) {
    RobotReflex reflex;
    for (const std::string& rule : Split(target, ';')) {
        const std::size_t arrow = rule.find('>');
        Rule r;
        // "Rock > Jump ; Bird > Duck" makes two rules. A part without an arrow leaves both names
        // empty and is refused by the test below.
        if (arrow != std::string::npos) r = {Trim(rule.substr(0, arrow)), Trim(rule.substr(arrow + 1))};
        if (r.object.empty() || r.control.empty() || r.control.find('>') != std::string::npos) {
            error = "react takes rules \"OBJECT > CONTROL\" separated by ';'";
            return std::nullopt;
        }
        reflex.rules.push_back(std::move(r));
    }
    std::istringstream words(argument);
    std::string distance, extra;
    words >> reflex.near >> distance >> extra;
    char* end = nullptr;
    const double d = std::strtod(distance.c_str(), &end);
    // Written as !(d > 0) so that "nan" is refused together with zero and negative distances.
    if (reflex.near.empty() || distance.empty() || *end != '\0' || !(d > 0) || !extra.empty()) {
        error = "react takes the object they come near and a distance above 0: \"NEAR DISTANCE\"";
        return std::nullopt;
    }
    reflex.distance = static_cast<float>(d);
    return reflex;
}

// Returns the first object in reach that is not in `answered`, with the control its rule names.
// Rules are tried in their written order, so an earlier rule wins even when a later one's object
// is closer. The caller keeps `answered`; without it the same object would be returned on every
// call while it stays in reach.
RobotReaction ReactTo(const RobotReflex& reflex, const std::vector<engine::Ref<engine::GameObject>>& answered) {
    engine::GameObject* near = FindLive(reflex.near);
    const auto* from = near ? near->GetComponent<engine::Transform2D>() : nullptr;
    if (!from) return {};
    const engine::Vec2 at = from->WorldPosition();
    for (const RobotReflex::Rule& rule : reflex.rules) {
        // Two of a kind may be on the way at once, the nearer one drawn first.
        for (engine::GameObject* o : FindEveryLive(rule.object, false, true)) {
            const bool done = std::any_of(answered.begin(), answered.end(),
                                          [o](const engine::Ref<engine::GameObject>& a) { return a.get() == o; });
            const auto* t = o->GetComponent<engine::Transform2D>();
            if (done || !t) continue;
            const engine::Vec2 p = t->WorldPosition();
            // The limit itself is in reach: an object 30 across and 40 down is 50 away and is
            // answered at distance 50.
            if (std::hypot(p.x - at.x, p.y - at.y) > reflex.distance) continue;
            // The aim may hold a problem instead of a point, for example when the control is
            // covered. It is returned all the same, and no further object or rule is tried.
            return {o, rule.control, AimAt(rule.control)};
        }
    }
    return {};
}

// Roots come in drawing order, so what is drawn later stands further down in the listing. Without
// an engine the listing is empty.
std::vector<std::string> DescribeLiveTree() {
    std::vector<std::string> out;
    if (!engine::Engine::Exists()) return out;
    for (engine::GameObject* root : engine::Engine::Current().RootsInDrawOrder()) Describe(root, 0, out);
    return out;
}

}  // namespace ui
