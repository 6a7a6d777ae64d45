// The player robot: script parsing, the step machine, widget lookup, synthetic SDL input.
#include "sdl/robot.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/engine.h"
#include "engine/paths.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace sdl {
namespace {

// Long enough for a pop-in or a fade to end, so the picture and the check see the screen at rest.
constexpr double kHoldSeconds = 0.6;
constexpr std::size_t kMaxTextEvent = sizeof(SDL_TextInputEvent::text) - 1;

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
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}

void Say(const std::string& line) {
    std::printf("robot: %s\n", line.c_str());
    std::fflush(stdout);
}

bool Live(const engine::GameObject* o) { return o && o->activeInHierarchy() && !o->destroyPending(); }

// Reverse drawing order: later children and later siblings are on top.
engine::GameObject* TopmostNamed(engine::GameObject* o, const std::string& name) {
    if (!Live(o)) return nullptr;
    for (std::size_t i = o->childCount(); i-- > 0;) {
        if (auto* found = TopmostNamed(o->child(i), name)) return found;
    }
    return o->name() == name ? o : nullptr;
}

bool IsAncestorOrSelf(const engine::GameObject* ancestor, const engine::GameObject* o) {
    for (; o; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

// Whether the click control at or above the hit can take a press now.
bool ControlInteractable(const engine::GameObject* o) {
    if (auto* b = o->GetComponent<ui::Button>()) return ui::IsInteractable(o, b->interactable);
    if (auto* t = o->GetComponent<ui::Toggle>()) return ui::IsInteractable(o, t->interactable);
    if (auto* f = o->GetComponent<ui::InputField>()) return ui::IsInteractable(o, f->interactable);
    if (auto* d = o->GetComponent<ui::Dropdown>()) return ui::IsInteractable(o, d->interactable);
    if (auto* s = o->GetComponent<ui::Slider>()) return ui::IsInteractable(o, s->interactable);
    return true;
}

std::string FileSafe(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return out.substr(0, 40);
}

void DumpObject(const engine::GameObject* o, int depth) {
    if (!Live(o)) return;
    ui::Rect r = ui::WorldRectOf(o);
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += o->name();
    char box[96];
    std::snprintf(box, sizeof box, "  [%.0f,%.0f %.0fx%.0f]", r.x, r.y, r.w, r.h);
    line += box;
    if (o->GetComponent<ui::Button>()) line += " button";
    if (o->GetComponent<ui::Toggle>()) line += " toggle";
    if (o->GetComponent<ui::Slider>()) line += " slider";
    if (o->GetComponent<ui::InputField>()) line += " field";
    if (o->GetComponent<ui::Dropdown>()) line += " dropdown";
    if (auto* t = o->GetComponent<ui::Text>(); t && !t->text.empty()) line += " \"" + t->text.substr(0, 50) + "\"";
    Say(line);
    for (std::size_t i = 0; i < o->childCount(); ++i) DumpObject(o->child(i), depth + 1);
}
}  // namespace

engine::GameObject* FindLive(const std::string& path) {
    if (!engine::Engine::Exists() || path.empty()) return nullptr;
    std::vector<std::string> names = Split(path, '/');
    engine::GameObject* found = nullptr;
    std::vector<engine::GameObject*> roots = engine::Engine::Current().RootsInDrawOrder();
    for (auto it = roots.rbegin(); it != roots.rend() && !found; ++it) found = TopmostNamed(*it, names[0]);
    for (std::size_t i = 1; found && i < names.size(); ++i) {
        engine::GameObject* next = nullptr;
        for (std::size_t c = found->childCount(); c-- > 0;) {
            engine::GameObject* child = found->child(c);
            if ((names[i] == "*" || child->name() == names[i]) && Live(child)) {
                next = child;
                break;
            }
        }
        found = next;
    }
    return found;
}

std::string PathOf(const engine::GameObject* object) {
    std::string path;
    for (const engine::GameObject* o = object; o; o = o->parent()) path = path.empty() ? o->name() : o->name() + "/" + path;
    return path;
}

bool Robot::Load(const std::filesystem::path& script, const std::filesystem::path& shotDir) {
    std::optional<std::string> text = engine::ReadFile(script);
    if (!text) {
        Say("cannot read the script " + script.string());
        return false;
    }
    shotDir_ = shotDir;
    std::error_code ec;
    std::filesystem::create_directories(shotDir_, ec);
    if (!Parse(*text)) return false;
    Say("script " + script.string() + ": " + std::to_string(steps_.size()) + " steps, screenshots in " +
        shotDir_.string());
    return true;
}

bool Robot::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    std::set<std::string> previous;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        auto bad = [&](const std::string& why) {
            Say("script line " + std::to_string(lineNo) + ": " + why + ": " + line);
            return false;
        };
        if (line.find('|') == std::string::npos) {
            std::istringstream words(line);
            std::string word, name, path;
            words >> word >> name >> path;
            if (word == "timeout") {
                timeout_ = std::atof(name.c_str());
                if (timeout_ <= 0) return bad("a timeout in seconds");
                continue;
            }
            Kind kind;
            if (word == "screen") kind = Kind::Screen;
            else if (word == "overlay") kind = Kind::Overlay;
            else if (word == "error") kind = Kind::Error;
            else return bad("unknown declaration");
            if (name.empty() || path.empty()) return bad("a name and an object path");
            declared_.push_back({name, path, kind});
            continue;
        }
        std::vector<std::string> cols = Split(line, '|');
        if (cols.size() != 4) return bad("four columns: action | target | argument | expected");
        Step step;
        step.line = lineNo;
        step.action = cols[0];
        step.target = cols[1];
        step.argument = cols[2];
        static const std::set<std::string> kActions{"wait", "click", "clickat", "type", "key", "saved", "see", "gone", "shows", "dump"};
        if (!kActions.count(step.action)) return bad("unknown action");
        if ((step.action == "click" || step.action == "clickat" || step.action == "type" || step.action == "saved" ||
             step.action == "see" || step.action == "gone" || step.action == "shows") &&
            step.target.empty())
            return bad("a target");
        if (step.action == "key" && step.target != "escape" && step.target != "enter" && step.target != "backspace")
            return bad("key escape, enter or backspace");
        if (cols[3] == "quit") {
            step.expectQuit = true;
        } else if (cols[3] == "*") {
            step.anyScreens = true;
        } else if (cols[3] == "-" || cols[3].empty()) {
            step.expected = previous;
        } else {
            for (const std::string& name : Split(cols[3], '+')) {
                bool known = std::any_of(declared_.begin(), declared_.end(), [&](const Declared& d) { return d.name == name; });
                if (!known) return bad("undeclared screen \"" + name + "\"");
                step.expected.insert(name);
            }
        }
        previous = step.expected;
        steps_.push_back(std::move(step));
    }
    if (steps_.empty()) {
        Say("the script has no steps");
        return false;
    }
    return true;
}

double Robot::Now() const { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

std::set<std::string> Robot::OpenScreens(std::string* errorShown) const {
    std::set<std::string> open;
    for (const Declared& d : declared_) {
        if (!FindLive(d.path)) continue;
        open.insert(d.name);
        if (d.kind == Kind::Error && errorShown && errorShown->empty()) *errorShown = d.name;
    }
    return open;
}

std::string Robot::Describe(const std::set<std::string>& names) const {
    if (names.empty()) return "(none)";
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : "+") + n;
    return out;
}

void Robot::Fail(const std::string& why) {
    const Step& step = steps_[current_];
    Say("FAILED at step " + std::to_string(current_ + 1) + " (line " + std::to_string(step.line) + ": " +
        step.action + " " + step.target + "): " + why);
    Say("open screens: " + Describe(OpenScreens(nullptr)));
    DumpTree();
    failed_ = true;
    char name[64];
    std::snprintf(name, sizeof name, "%02zu-FAILED.png", current_ + 1);
    shot_ = shotDir_ / name;
}

void Robot::DumpTree() const {
    Say("live objects, topmost root last:");
    for (engine::GameObject* root : engine::Engine::Current().RootsInDrawOrder()) DumpObject(root, 1);
}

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

// Finds the target and the window pixel to press, refusing a target that another widget
// covers or that cannot take input. Retries until the step's time runs out, so a control
// that is still fading in or loading gets its chance.
bool Robot::Aim(ui::Vec2 share) {
    const Step& step = steps_[current_];
    engine::GameObject* target = FindLive(step.target);
    std::string problem;
    if (!target) {
        problem = "no live widget " + step.target;
    } else {
        ui::Rect r = ui::VisibleRect(target);
        if (r.w <= 0 || r.h <= 0) {
            problem = step.target + " has no visible area";
        } else {
            ui::Vec2 point{r.x + r.w * share.x, r.y + r.h * share.y};
            engine::GameObject* hit = ui::HitTest(point);
            engine::GameObject* handler = ui::ClickHandlerOf(hit);
            if (!handler) handler = ui::DragHandlerOf(hit);
            bool ours = handler && (IsAncestorOrSelf(target, handler) || IsAncestorOrSelf(handler, target));
            if (!ours) {
                problem = step.target + " is covered at its " + (share.x == 0.5f && share.y == 0.5f ? "centre" : "aim point") +
                          " by " + (hit ? PathOf(hit) : std::string("nothing that takes the pointer"));
            } else if (!ControlInteractable(handler)) {
                problem = PathOf(handler) + " is disabled";
            } else {
                SDL_Rect px = hooks_.toWindow(ui::Rect{point.x, point.y, 1, 1});
                aim_ = {px.x, px.y};
                return true;
            }
        }
    }
    if (Now() - phaseStart_ > timeout_) Fail(problem);
    return false;
}

std::string Robot::CheckSaved() const {
    const Step& step = steps_[current_];
    std::optional<std::string> text = engine::ReadFile(engine::Paths::DataDir() / "settings.json");
    if (!text) return "no settings file in the data folder";
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "the settings file is not a JSON object";
    auto it = j.find(step.target);
    if (it == j.end()) return "the settings file has no \"" + step.target + "\"";
    // Each value is stored with its type tag: {"t": "i", "v": 0}.
    const nlohmann::json& value = it->is_object() && it->contains("v") ? (*it)["v"] : *it;
    bool negate = step.argument.rfind("!=", 0) == 0;
    std::string wanted = step.argument.substr(negate ? 2 : (step.argument.rfind('=', 0) == 0 ? 1 : 0));
    bool equal;
    if (value.is_number()) {
        equal = std::fabs(value.get<double>() - std::atof(wanted.c_str())) < 0.05;
    } else {
        equal = (value.is_string() ? value.get<std::string>() : value.dump()) == wanted;
    }
    if (equal != negate) return "";
    return "\"" + step.target + "\" is " + value.dump() + ", wanted " + step.argument;
}

void Robot::StartStep() {
    phase_ = Phase::Start;
    phaseStart_ = Now();
    const Step& step = steps_[current_];
    Say("step " + std::to_string(current_ + 1) + ": " + step.action + " " + step.target +
        (step.argument.empty() ? "" : " \"" + step.argument + "\"") + " -> " +
        (step.expectQuit ? std::string("quit") : Describe(step.expected)));
}

void Robot::BeforeFrame(bool quitRequested) {
    if (done_ || failed_) return;
    if (current_ >= steps_.size()) {
        done_ = true;
        return;
    }
    if (phase_ == Phase::Start && phaseStart_ == 0) StartStep();
    const Step& step = steps_[current_];

    std::string error;
    std::set<std::string> open = OpenScreens(&error);
    if (open != lastSeen_) {
        Say("  on screen: " + Describe(open));
        lastSeen_ = open;
    }
    if (!error.empty() && !step.expected.count(error)) return Fail("the error screen \"" + error + "\" is showing");
    if (quitRequested && !step.expectQuit) return Fail("the game quit");

    switch (phase_) {
    case Phase::Start:
        if (step.action == "click" || step.action == "type" || step.action == "clickat") {
            ui::Vec2 share{0.5f, 0.5f};
            if (step.action == "clickat") {
                std::vector<std::string> xy = Split(step.argument, ',');
                if (xy.size() == 2) share = {static_cast<float>(std::atof(xy[0].c_str())), static_cast<float>(std::atof(xy[1].c_str()))};
            }
            if (!Aim(share)) return;
            PushMouse(SDL_MOUSEMOTION, aim_.x, aim_.y);
            PushMouse(SDL_MOUSEBUTTONDOWN, aim_.x, aim_.y);
            phase_ = Phase::Release;
        } else if (step.action == "key") {
            PushKey(step.target == "escape" ? SDLK_ESCAPE : step.target == "enter" ? SDLK_RETURN : SDLK_BACKSPACE);
            phase_ = Phase::Settling;
        } else if (step.action == "saved") {
            std::string problem = CheckSaved();
            if (!problem.empty()) {
                if (Now() - phaseStart_ > timeout_) Fail(problem);
                return;
            }
            phase_ = Phase::Settling;
        } else if (step.action == "see" || step.action == "gone") {
            bool live = FindLive(step.target) != nullptr;
            if (live != (step.action == "see")) {
                if (Now() - phaseStart_ > timeout_) Fail(step.target + (live ? " is still live" : " is not live"));
                return;
            }
            phase_ = Phase::Settling;
        } else if (step.action == "shows") {
            engine::GameObject* o = FindLive(step.target);
            ui::Text* text = o ? o->GetComponent<ui::Text>() : nullptr;
            if (!text || text->text.find(step.argument) == std::string::npos) {
                if (Now() - phaseStart_ > timeout_)
                    Fail(step.target + (text ? " shows \"" + text->text.substr(0, 200) + "\"" : " is no live text") +
                         ", not \"" + step.argument + "\"");
                return;
            }
            phase_ = Phase::Settling;
        } else if (step.action == "dump") {
            DumpTree();
            phase_ = Phase::Settling;
        } else {
            phase_ = Phase::Settling;
        }
        phaseStart_ = Now();
        return;
    case Phase::Release:
        PushMouse(SDL_MOUSEBUTTONUP, aim_.x, aim_.y);
        phase_ = step.action == "type" ? Phase::Typing : Phase::Settling;
        phaseStart_ = Now();
        return;
    case Phase::Typing:
        for (std::size_t at = 0; at < step.argument.size(); at += kMaxTextEvent) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.windowID = hooks_.windowId;
            std::string part = step.argument.substr(at, kMaxTextEvent);
            std::copy(part.begin(), part.end(), e.text.text);
            SDL_PushEvent(&e);
        }
        phase_ = Phase::Settling;
        phaseStart_ = Now();
        return;
    case Phase::Settling:
    case Phase::Holding:
        if (step.expectQuit) {
            if (quitRequested) {
                Say("  the game quits");
                ++current_;
                done_ = current_ >= steps_.size();
                if (!done_) Fail("steps left after the quit");
            } else if (Now() - phaseStart_ > timeout_) {
                Fail("the game did not quit");
            }
            return;
        }
        if (open != step.expected && !step.anyScreens) {
            if (phase_ == Phase::Holding) {
                phase_ = Phase::Settling;
            } else if (Now() - phaseStart_ > timeout_) {
                Fail("expected " + Describe(step.expected) + ", on screen " + Describe(open));
            }
            return;
        }
        if (phase_ == Phase::Settling) {
            phase_ = Phase::Holding;
            holdStart_ = Now();
        } else if (Now() - holdStart_ >= kHoldSeconds) {
            char name[96];
            std::snprintf(name, sizeof name, "%02zu-%s-%s.png", current_ + 1, step.action.c_str(),
                          FileSafe(step.target.substr(step.target.rfind('/') + 1)).c_str());
            shot_ = shotDir_ / name;
            phase_ = Phase::Shot;
        }
        return;
    case Phase::Shot:
        return;
    }
}

std::optional<std::filesystem::path> Robot::TakeShotRequest() {
    if (!shot_) return std::nullopt;
    std::optional<std::filesystem::path> shot = std::move(shot_);
    shot_.reset();
    if (failed_) {
        done_ = true;
    } else if (phase_ == Phase::Shot) {
        ++current_;
        phaseStart_ = 0;
        phase_ = Phase::Start;
        if (current_ >= steps_.size()) done_ = true;
    }
    return shot;
}

int Robot::Finish(bool quitRequested) {
    if (failed_) return 1;
    // The frame that asks to quit is the loop's last, so the quit step is judged here.
    if (quitRequested && current_ + 1 == steps_.size() && steps_[current_].expectQuit) {
        Say("  the game quits");
        ++current_;
    }
    if (current_ < steps_.size()) {
        Say(std::string("FAILED: the run ended at step ") + std::to_string(current_ + 1) + " of " +
            std::to_string(steps_.size()) + (quitRequested ? " (the game quit)" : ""));
        return 1;
    }
    Say("all " + std::to_string(steps_.size()) + " steps passed");
    return 0;
}

}  // namespace sdl
