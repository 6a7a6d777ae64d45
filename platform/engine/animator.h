// Animations as event timelines: named states, clips with sprite frames and event keyframes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/game_object.h"

namespace engine {

class SpriteRenderer;

// A keyframe that calls a named operation on the animated object's behaviours.
struct AnimationEventKey {
    AnimationEventKey() = default;
    AnimationEventKey(double at, std::string name) : time(at), function(std::move(name)) {}

    double time = 0;
    std::string function;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;
};

// A keyframe that shows a picture on the animator's sprite renderer, or on the renderer of a
// named part (a descendant object: "Hair", "Weapon") when `part` is set, so a figure drawn
// from layered parts changes every layer with one clip.
struct SpriteKey {
    SpriteKey() = default;
    SpriteKey(double at, std::string picture, std::string partName = {})
        : time(at), sprite(std::move(picture)), part(std::move(partName)) {}

    double time = 0;
    std::string sprite;
    std::string part;
};

// Headless, a clip is its timeline: tests and the server run whole battles without pictures.
struct AnimationClip {
    std::string name;
    double length = 1;
    bool loop = false;
    std::vector<AnimationEventKey> events;
    std::vector<SpriteKey> frames;
};

// A behaviour that answers animation events. Returns whether it knew the event.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(const AnimationEventKey& key) = 0;
};

// Plays one state at a time. Time advances by the scaled frame time times `speed`, so a
// faster battle speeds up every animation; `unscaledTime` makes it ignore the time scale.
// Events between the last and the current position fire in time order, once each; an event
// handler may start another state, which ends the old one's frame at once. When a clip that
// does not loop reaches its end, its end callback runs, then its state's next state (if any)
// starts. Main thread only.
class Animator : public Behaviour {
public:
    float speed = 1;
    bool unscaledTime = false;
    // The renderer that sprite keyframes change; the one on this object when null.
    SpriteRenderer* target = nullptr;

    void AddState(const std::string& state, AnimationClip clip, std::string nextState = {});
    bool HasState(const std::string& state) const { return states_.count(state) > 0; }
    // Starts the state from its beginning (events at time 0 fire now). False, with a logged
    // error, for an unknown state.
    bool Play(const std::string& state, std::function<void()> onEnd = {});
    const std::string& currentState() const { return current_; }
    // Seconds into the current clip.
    double time() const { return time_; }
    bool IsPlaying() const { return playing_; }
    // Advances by `seconds` of clip time as a frame would; the frame loop calls it from Update.
    void Step(double seconds);
    // Events that no behaviour answered, in order (for tests and the debug log).
    const std::vector<std::string>& unanswered() const { return unanswered_; }
    // Gives `part` one sprite keyframe beside each keyframe of `like` in every clip, with the
    // picture `picture` makes of the other's; the keys `part` had go (`like` may be `part`
    // itself, to re-skin it). A layer attached after the clips were built (a weapon, a hair
    // style, another clothing set) thus changes frames with the rest of the figure. The
    // current frame is shown at once.
    void MapPartFrames(const std::string& part, const std::string& like,
                       const std::function<std::string(const std::string&)>& picture);
    // Drops every sprite keyframe of `part`.
    void DropPartFrames(const std::string& part);

protected:
    void Update() override;

private:
    struct State {
        AnimationClip clip;
        std::string next;
    };
    void FireBetween(double from, double to, std::uint64_t generation);
    void ApplyFrame(double at);
    void Dispatch(const AnimationEventKey& key);

    std::map<std::string, State> states_;
    std::string current_;
    double time_ = 0;
    bool playing_ = false;
    std::function<void()> onEnd_;
    std::uint64_t generation_ = 0;
    std::vector<std::string> unanswered_;
    std::set<std::string> reported_;
};

}  // namespace engine
