// Jutsu object templates built from authored visuals.
#include "battle/jutsu_visual_catalogue.h"

#include <nlohmann/json.hpp>

#include "battle/jutsu.h"
#include "battle/move.h"
#include "battle/random_sprite.h"
#include "battle/spawn.h"
#include "battle/stick.h"
#include "content/delivery.h"
#include "content/template.h"
#include "data/jutsu_manager.h"
#include "engine/debug_log.h"
#include "engine/paths.h"
#include "engine/sprite_renderer.h"

namespace {
using Json = nlohmann::json;

// Turns the authored JSON of visuals into object templates that later build skill objects on
// demand. EnsureLoaded reads the text, Parse checks the whole of it through the Read helpers, and
// Register then hands the template registry a closure that runs Build whenever an object of that
// name is made. The loaded flag, last error, caster animations and registered names sit in one
// process-wide state, which Reset empties after unregistering the names. Validation comes before
// registration, so a malformed entry leaves no half-registered file behind.
struct CatalogueState {
    bool ready = false;
    std::string error;
    std::map<std::string, CasterAnimation> casterAnimations;
    std::vector<std::string> templates;
};
// Created on first use and kept until the process ends, so the references handed out by error()
// and CasterAnimations() refer to members that stay in place; Reset changes their contents.
CatalogueState& TheState() {
    static CatalogueState s;
    return s;
}

// An absent key counts as success and leaves `out` untouched, which is how the defaults in the
// definition structs apply. False means the key is there but its value cannot be converted to T.
template <class T>
bool ReadMember(const Json& o, const char* key, T& out) {
    if (!o.contains(key)) return true;
    try {
        out = o.at(key).get<T>();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

// Follows the same rule as ReadMember for an absent key. Both elements are checked before the
// write, so a list such as [1, "x"] fails without changing `out`.
bool ReadVec(const Json& o, const char* key, engine::Vec2& out) {
    if (!o.contains(key)) return true;
    const Json& v = o.at(key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

// A clip's keyframes and frames; false with the reason for a malformed one.
bool ReadClip(const Json& o, engine::AnimationClip& clip, std::string& why) {
    // The clip's name is not read here; callers set it themselves, because a state stores it as a
    // member while a caster animation uses its key. On failure the clip may be partly filled and
    // has to be dropped.
    if (!o.is_object() || !ReadMember(o, "length", clip.length) || !ReadMember(o, "loop", clip.loop) ||
        clip.length < 0) {
        why = "needs a length of at least 0";
        return false;
    }
    if (o.contains("events")) {
        if (!o["events"].is_array()) {
            why = "events must be a list";
            return false;
        }
        for (const auto& e : o["events"]) {
            engine::AnimationEventKey key;
            // The event's time may equal the clip's length: with a length of 0.5, a key at 0.5
            // passes and one at 0.6 fails. The length therefore has to be read before the events.
            if (!e.is_object() || !ReadMember(e, "time", key.time) || !ReadMember(e, "function", key.function) ||
                !ReadMember(e, "intParameter", key.intParameter) ||
                !ReadMember(e, "floatParameter", key.floatParameter) ||
                !ReadMember(e, "stringParameter", key.stringParameter) || key.function.empty() || key.time < 0 ||
                key.time > clip.length) {
                why = "an event needs a function and a time within the clip";
                return false;
            }
            clip.events.push_back(std::move(key));
        }
    }
    if (o.contains("frames")) {
        if (!o["frames"].is_array()) {
            why = "frames must be a list";
            return false;
        }
        for (const auto& f : o["frames"]) {
            engine::SpriteKey key;
            if (!f.is_object() || !ReadMember(f, "time", key.time) || !ReadMember(f, "sprite", key.sprite) ||
                key.sprite.empty()) {
                why = "a frame needs a time and a sprite";
                return false;
            }
            clip.frames.push_back(std::move(key));
        }
    }
    return true;
}

// The index of the matching name is cast straight to the enum, so the order of kBodyPointNames and
// the values of StickPoint have to agree. Changing one without the other would attach objects to
// the wrong body point.
std::optional<StickPoint> ParseStickPoint(const std::string& name) {
    for (std::size_t i = 0; i < SkillBase::kBodyPointNames.size(); ++i) {
        if (name == SkillBase::kBodyPointNames[i]) return static_cast<StickPoint>(i);
    }
    return std::nullopt;
}

// Fills `d` step by step and stops at the first problem with its reason in `why`. After a false
// result `d` is partly written; Parse discards it together with the file.
bool ReadVisual(const Json& o, JutsuVisualDefinition& d, std::string& why) {
    using P = JutsuVisualDefinition::Placement;
    std::string placement = "none";
    // The checks run from left to right, so the object test has to come first and the empty-name
    // tests follow the reads that fill those names.
    if (!o.is_object() || !ReadMember(o, "template", d.templateName) || d.templateName.empty() ||
        !ReadMember(o, "jutsu", d.jutsu) || d.jutsu.empty() || !ReadMember(o, "noFlip", d.noFlip) ||
        !ReadMember(o, "sprite", d.sprite) || !ReadMember(o, "width", d.width) ||
        !ReadMember(o, "height", d.height) || !ReadMember(o, "placement", placement)) {
        why = "needs a template and a jutsu id, and members of the right types";
        return false;
    }
    if (placement == "none") {
        d.placement = P::None;
    } else if (placement == "move") {
        d.placement = P::Move;
        // A missing settings block is read as an empty object, so every member keeps its struct
        // default. Blocks belonging to another placement are not looked at: with placement "move",
        // a "stick" block is neither used nor checked.
        const Json m = o.value("move", Json::object());
        if (!m.is_object() || !ReadVec(m, "startOffset", d.move.startOffset) || !ReadVec(m, "offset", d.move.offset) ||
            !ReadMember(m, "dur", d.move.dur) || !ReadMember(m, "destroyOnFinish", d.move.destroyOnFinish) ||
            d.move.dur < 0) {
            why = "move needs offsets of two numbers and a duration of at least 0";
            return false;
        }
    } else if (placement == "stick") {
        d.placement = P::Stick;
        const Json s = o.value("stick", Json::object());
        // Parsed like an authored value when stickTo is absent, so this text has to stay one of
        // the known body point names.
        std::string point = "RightHand";
        if (!s.is_object() || !ReadVec(s, "offset", d.stick.offset) || !ReadMember(s, "stickTo", point) ||
            !ReadMember(s, "forceIdentityRotation", d.stick.forceIdentityRotation) ||
            !ReadMember(s, "destroyOnDisable", d.stick.destroyOnDisable) || !ParseStickPoint(point)) {
            why = "stick needs an offset and stickTo RightHand, LeftHand, Hip or BasePoint";
            return false;
        }
        // The condition above has already rejected unknown names, so the optional holds a value
        // here.
        d.stick.stickTo = *ParseStickPoint(point);
    } else if (placement == "spawn") {
        d.placement = P::Spawn;
        const Json s = o.value("spawn", Json::object());
        if (!s.is_object() || !ReadVec(s, "offset", d.spawn.offset) ||
            !ReadMember(s, "spawnToSelf", d.spawn.spawnToSelf) ||
            !ReadMember(s, "forceMidSpawn", d.spawn.forceMidSpawn)) {
            why = "spawn needs an offset of two numbers";
            return false;
        }
    } else {
        why = "placement must be none, move, stick or spawn";
        return false;
    }
    if (o.contains("randomSprite")) {
        JutsuVisualDefinition::RandomSpriteData r;
        const Json& j = o["randomSprite"];
        if (!j.is_object() || !ReadMember(j, "sprites", r.sprites) || !ReadMember(j, "frequency", r.frequency) ||
            !ReadMember(j, "randomFrequency", r.randomFrequency) ||
            !ReadMember(j, "randomFrequencyDelay", r.randomFrequencyDelay) || r.frequency < 0 ||
            r.randomFrequencyDelay < 0) {
            why = "randomSprite needs a list of sprites and frequencies of at least 0";
            return false;
        }
        // A flicker needs a second picture to change to.
        bool two = false;
        // Comparing with the first entry is enough to find a difference: ["a", "a"] fails and
        // ["a", "a", "b"] passes. An empty list never enters the loop, so front() is not called on
        // it and the check below rejects it.
        for (const auto& s : r.sprites) two = two || s != r.sprites.front();
        if (!two) {
            why = "randomSprite needs at least two different sprites";
            return false;
        }
        d.randomSprite = std::move(r);
    }
    if (o.contains("states")) {
        // The size limit also protects the loop below, which indexes SkillBase::states with the
        // same i.
        if (!o["states"].is_array() || o["states"].size() > SkillBase::states.size()) {
            why = "states must be a list of at most three";
            return false;
        }
        for (std::size_t i = 0; i < o["states"].size(); ++i) {
            engine::AnimationClip clip;
            const Json& s = o["states"][i];
            // Position and name have to match, so a list that starts with the second state's name
            // is refused, as is a state without a name.
            if (!s.is_object() || !ReadMember(s, "name", clip.name) || clip.name != SkillBase::states[i]) {
                why = "state " + std::to_string(i) + " must be named " + std::string(SkillBase::states[i]);
                return false;
            }
            if (!ReadClip(s, clip, why)) {
                // Puts the state's name before the clip's reason; Parse adds the file and the
                // visual's index in front of that.
                why = clip.name + ": " + why;
                return false;
            }
            d.states.push_back(std::move(clip));
        }
    }
    // Checked last because it needs both the placement and the parsed states. An object with
    // placement "none" may go without states.
    if (d.placement != P::None && d.states.empty()) {
        why = "a placed object needs its states";
        return false;
    }
    return true;
}
}  // namespace

bool JutsuVisualCatalogue::Ready() { return TheState().ready; }
const std::string& JutsuVisualCatalogue::error() { return TheState().error; }
void JutsuVisualCatalogue::Reset() {
    // The names have to be used before the state is replaced, since the list of them lives in that
    // state.
    for (const std::string& name : TheState().templates) content::Templates::Unregister(name);
    TheState() = CatalogueState{};
}
const std::map<std::string, CasterAnimation>& JutsuVisualCatalogue::CasterAnimations() {
    return TheState().casterAnimations;
}

void JutsuVisualCatalogue::EnsureLoaded() {
    CatalogueState& s = TheState();
    // Only a successful load sets `ready`, so calls after a failure read the file again, while
    // calls after a success cost nothing more than this test.
    if (s.ready) return;
    const auto path = content::Delivery::Resolve(kReference);
    const std::optional<std::string> text = path ? engine::ReadFile(*path) : std::nullopt;
    if (!text) {
        s.error = std::string("content not found: ") + kReference;
        engine::DebugLog::Error("failed to load jutsu visuals: " + s.error);
        return;
    }
    std::string parseError;
    // The whole file is parsed before the first Register call, so an error in the last visual
    // still leaves no template registered from this attempt.
    auto file = Parse(*text, parseError);
    if (!file) {
        s.error = parseError;
        engine::DebugLog::Error("failed to load jutsu visuals: " + parseError);
        return;
    }
    for (const auto& v : file->visuals) Register(v);
    s.casterAnimations = std::move(file->casterAnimations);
    // Removes the message of an earlier failed attempt, which would otherwise outlive the
    // successful one.
    s.error.clear();
    s.ready = true;
}

std::optional<JutsuVisualCatalogue::File> JutsuVisualCatalogue::Parse(const std::string& text, std::string& error) {
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
    // turns into an ordinary error.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("visuals") || !doc["visuals"].is_array()) {
        error = std::string(kReference) + ": expected an object with a \"visuals\" list";
        return std::nullopt;
    }
    File file;
    for (std::size_t i = 0; i < doc["visuals"].size(); ++i) {
        JutsuVisualDefinition d;
        std::string why;
        if (!ReadVisual(doc["visuals"][i], d, why)) {
            error = std::string(kReference) + ": visuals[" + std::to_string(i) + "] " + why;
            return std::nullopt;
        }
        file.visuals.push_back(std::move(d));
    }
    if (doc.contains("casterAnimations")) {
        const Json& c = doc["casterAnimations"];
        if (!c.is_object()) {
            error = std::string(kReference) + ": casterAnimations must be an object";
            return std::nullopt;
        }
        for (const auto& [name, value] : c.items()) {
            CasterAnimation a;
            a.clip.name = name;
            std::string why;
            // An absent frame keeps the default "cast", whereas an explicitly empty one is
            // refused. In that case, or for a frame of the wrong type, ReadClip has left `why`
            // empty and the message below supplies its own reason.
            if (!ReadClip(value, a.clip, why) || !ReadMember(value, "frame", a.frame) || a.frame.empty()) {
                error = std::string(kReference) + ": casterAnimations." + name + " " +
                        (why.empty() ? std::string("needs a frame") : why);
                return std::nullopt;
            }
            file.casterAnimations[name] = std::move(a);
        }
    }
    return file;
}

// Runs when a template is built, not when the file is loaded, and copies the definition's values
// into fresh components so that built objects do not share settings.
void JutsuVisualCatalogue::Build(const JutsuVisualDefinition& d, engine::GameObject& root) {
    using P = JutsuVisualDefinition::Placement;
    root.AddComponent<engine::Transform2D>();
    // A visual without a sprite gets no renderer at all, so code working on such an object has to
    // expect the component to be absent.
    if (!d.sprite.empty()) {
        auto* sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite->sprite = d.sprite;
        sprite->size = {d.width, d.height};
        sprite->pivot = {0.5f, 0.5f};
        sprite->sortingLayer = engine::SortingLayer::Foreground;
    }
    auto* animator = root.AddComponent<engine::Animator>();
    for (const auto& clip : d.states) animator->AddState(clip.name, clip);
    switch (d.placement) {
        case P::Move: {
            auto* m = root.AddComponent<Move>();
            m->startOffset = d.move.startOffset;
            m->offset = d.move.offset;
            m->dur = d.move.dur;
            m->destroyOnFinish = d.move.destroyOnFinish;
            break;
        }
        case P::Stick: {
            auto* s = root.AddComponent<Stick>();
            s->offset = d.stick.offset;
            s->stickTo = d.stick.stickTo;
            s->forceIdentityRotation = d.stick.forceIdentityRotation;
            s->destroyOnDisable = d.stick.destroyOnDisable;
            break;
        }
        case P::Spawn: {
            auto* s = root.AddComponent<Spawn>();
            s->offset = d.spawn.offset;
            s->spawnToSelf = d.spawn.spawnToSelf;
            s->forceMidSpawn = d.spawn.forceMidSpawn;
            break;
        }
        case P::None:
            break;
    }
    if (d.randomSprite) {
        auto* r = root.AddComponent<RandomSprite>();
        r->sprites = d.randomSprite->sprites;
        r->frequency = d.randomSprite->frequency;
        r->randomFrequency = d.randomSprite->randomFrequency;
        r->randomFrequencyDelay = d.randomSprite->randomFrequencyDelay;
    }
    // The hit itself: the jutsu component with the definition the object carries.
    auto* jutsu = root.AddComponent<Jutsu>();
    jutsu->noFlip = d.noFlip;
    // The lookup happens at build time, so the manager has to exist by then rather than at load.
    // Without it jutsuInfo stays unset and IsJutsu() is false for the object.
    if (JutsuManager::Instance) jutsu->jutsuInfo = JutsuManager::Instance->GetJutsuById(d.jutsu);
}

void JutsuVisualCatalogue::Register(const JutsuVisualDefinition& definition) {
    // Remembered so that Reset can unregister it; a template registered without this entry would
    // survive a Reset.
    TheState().templates.push_back(definition.templateName);
    // The closure holds its own copy of the definition, because the parsed File is gone once
    // EnsureLoaded returns.
    content::Templates::Register(definition.templateName,
                                 [definition](engine::GameObject& root) { Build(definition, root); });
}
