// Animation states, their timelines and the events they call.
#include "engine/animator.h"

#include <cmath>

#include "engine/debug_log.h"
#include "engine/redraw.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"

namespace engine {

// Plays named clips as timelines. Play makes one stored state current, Update feeds frame time to
// Step, and Step fires the event keys it passes, moves time_ and has ApplyFrame set the pictures.
// Event handlers and the end callback run in the middle of this and may call Play again, so Play
// raises generation_, and Play, Step and FireBetween stop once it differs from the value they
// began with. Adding a state under a known name replaces it, and a negative length is stored as 0.
void Animator::AddState(const std::string& state, AnimationClip clip, std::string nextState) {
    if (clip.length <= 0) clip.length = 0;
    states_[state] = State{std::move(clip), std::move(nextState)};
}

bool Animator::Play(const std::string& state, std::function<void()> onEnd) {
    auto it = states_.find(state);
    if (it == states_.end()) {
        DebugLog::Error("Animator on " + (gameObject() ? gameObject()->name() : std::string("?")) +
                        " has no state " + state);
        return false;
    }
    ++generation_;
    current_ = state;
    time_ = 0;
    playing_ = true;
    Redraw::Mark();
    // The callback of a state cut short is dropped here without being called.
    onEnd_ = std::move(onEnd);
    const std::uint64_t generation = generation_;
    // The first picture is set before the events at time 0, so their handlers find the new state
    // already shown.
    ApplyFrame(0);
    // Keys at the very start fire on Play, the rest as time passes.
    for (const auto& key : it->second.clip.events) {
        if (key.time <= 0) {
            Dispatch(key);
            if (generation != generation_) return true;
        }
    }
    // A clip of length 0 ends inside Play: Step(0) runs the end callback and starts the next state
    // without waiting for a frame, even when the clip is marked as a loop.
    if (it->second.clip.length == 0) Step(0);
    return true;
}

void Animator::Update() { Step((unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed); }

void Animator::Step(double seconds) {
    if (!playing_ || seconds < 0) return;
    auto it = states_.find(current_);
    if (it == states_.end()) return;
    const AnimationClip& clip = it->second.clip;
    const std::uint64_t generation = generation_;
    // In a loop of length 1 at 0.9, a step of 0.3 gives 1.2: the keys in (0.9, 1] fire, `to` drops
    // to 0.2, the keys at 0 fire, then those in (0, 0.2].
    double to = time_ + seconds;
    if (clip.loop && clip.length > 0) {
        // Each pass over the end fires the rest of this loop, then the next loop's events.
        while (to >= clip.length) {
            FireBetween(time_, clip.length, generation);
            if (generation != generation_) return;
            to -= clip.length;
            time_ = 0;
            // FireBetween leaves out its lower bound, so the keys at time 0 need this pass of
            // their own on each new round.
            for (const auto& key : clip.events) {
                if (key.time <= 0) Dispatch(key);
                if (generation != generation_) return;
            }
        }
        FireBetween(time_, to, generation);
        if (generation != generation_) return;
        time_ = to;
        ApplyFrame(time_);
        return;
    }
    const double end = std::min(to, clip.length);
    FireBetween(time_, end, generation);
    if (generation != generation_) return;
    time_ = end;
    ApplyFrame(time_);
    if (to < clip.length) return;
    // Cleared before the callback runs, so the callback sees IsPlaying() false and may start a
    // state itself.
    playing_ = false;
    if (auto done = std::move(onEnd_)) {
        onEnd_ = nullptr;
        done();
        // A callback that called Play has chosen what follows, so the state's own next is skipped.
        if (generation != generation_) return;
    }
    if (!it->second.next.empty()) Play(it->second.next);
}

// Fires the keys in (from, to], so a key lying exactly where one step ends is not fired again by
// the next. Keys go in the order the clip lists them; nothing here sorts them.
void Animator::FireBetween(double from, double to, std::uint64_t generation) {
    const AnimationClip& clip = states_.at(current_).clip;
    for (const auto& key : clip.events) {
        if (key.time > from && key.time <= to) {
            Dispatch(key);
            if (generation != generation_) return;
        }
    }
}

void Animator::MapPartFrames(const std::string& part, const std::string& like,
                             const std::function<std::string(const std::string&)>& picture) {
    for (auto& [name, state] : states_) {
        // Collected apart and before the erase: `like` may be `part` itself, and appending to the
        // list while walking it would break the loop.
        std::vector<SpriteKey> added;
        for (const SpriteKey& key : state.clip.frames) {
            if (key.part == like) added.emplace_back(key.time, picture(key.sprite), part);
        }
        std::erase_if(state.clip.frames, [&part](const SpriteKey& key) { return key.part == part; });
        state.clip.frames.insert(state.clip.frames.end(), added.begin(), added.end());
    }
    if (!current_.empty() && states_.count(current_)) ApplyFrame(time_);
}

void Animator::DropPartFrames(const std::string& part) {
    for (auto& [name, state] : states_) {
        std::erase_if(state.clip.frames, [&part](const SpriteKey& key) { return key.part == part; });
    }
}

void Animator::ApplyFrame(double at) {
    const AnimationClip& clip = states_.at(current_).clip;
    if (clip.frames.empty()) return;
    // Per part, the latest key at or before `at`; a part with no key yet shows its first.
    std::map<std::string, const SpriteKey*> shown;
    for (const auto& key : clip.frames) {
        const SpriteKey*& slot = shown[key.part];
        // The keys need no sorting. With keys at 0, 0.2 and 0.5 and `at` 0.3, the key at 0.2 wins;
        // with only 0.5 and 0.4, the earlier one, 0.4, stands in. Of two keys at the same time
        // already reached, the later in the list wins.
        if (!slot || (key.time <= at && key.time >= slot->time) || (slot->time > at && key.time < slot->time)) slot = &key;
    }
    for (const auto& [part, key] : shown) {
        SpriteRenderer* renderer = nullptr;
        if (part.empty()) {
            renderer = target ? target : GetComponent<SpriteRenderer>();
        } else if (GameObject* o = gameObject() ? gameObject()->FindDescendant(part) : nullptr) {
            renderer = o->GetComponent<SpriteRenderer>();
        }
        // Only a swapped picture changes the screen: a held frame (an idle loop) draws nothing new.
        if (renderer && renderer->sprite != key->sprite) {
            renderer->sprite = key->sprite;
            Redraw::Mark();
        }
    }
}

void Animator::Dispatch(const AnimationEventKey& key) {
    GameObject* o = gameObject();
    bool answered = false;
    if (o) {
        // A copy of the list: a handler may add components.
        std::vector<AnimationEventReceiver*> receivers;
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            if (auto* r = dynamic_cast<AnimationEventReceiver*>(o->component(i))) receivers.push_back(r);
        }
        // The call stands left of ||, so each receiver hears the event even after another has
        // answered it.
        for (auto* r : receivers) answered = r->OnAnimationEvent(key) || answered;
    }
    if (answered) return;
    unanswered_.push_back(key.function);
    // unanswered_ records each miss, but the warning comes once per function name for this
    // animator, whichever state fires it.
    if (reported_.insert(key.function).second) {
        DebugLog::Warning("Animation event " + key.function + " of " + current_ + " has no receiver on " +
                          (o ? o->name() : std::string("?")));
    }
}

}  // namespace engine
