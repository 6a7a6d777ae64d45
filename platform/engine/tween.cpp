// Tween scheduling; tweeny computes the eased values.
#include "engine/tween.h"

#include <algorithm>
#include <memory>
#include <tweeny/tweeny.h>
#include <vector>

#include "engine/engine.h"
#include "engine/main_thread.h"
#include "engine/redraw.h"
#include "engine/time.h"

namespace engine {
namespace {
constexpr std::uint32_t kSteps = 10000;  // tweeny works in integer durations; seek by share

// Held through unique_ptr in gEntries, so a callback that starts another tween can grow the vector
// without moving the Entry that Step is working on.
struct Entry {
    TweenId id;
    GameObject* owner;
    tweeny::tween<float> tween;
    double duration;
    double elapsed = 0;
    int loopsDone = 0;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    TweenOptions options;
    bool dead = false;
};

std::vector<std::unique_ptr<Entry>> gEntries;
TweenId gNextId = 1;
int gHookId = 0;
Engine* gHookedEngine = nullptr;

tweeny::tween<float> Make(float from, float to, Ease ease) {
    auto t = tweeny::from(from).to(to).during(kSteps);
    switch (ease) {
        case Ease::Linear: t.via(tweeny::easing::linear); break;
        case Ease::QuadIn: t.via(tweeny::easing::quadraticIn); break;
        case Ease::QuadOut: t.via(tweeny::easing::quadraticOut); break;
        case Ease::QuadInOut: t.via(tweeny::easing::quadraticInOut); break;
        case Ease::CubicOut: t.via(tweeny::easing::cubicOut); break;
        case Ease::SineInOut: t.via(tweeny::easing::sinusoidalInOut); break;
        case Ease::BackOut: t.via(tweeny::easing::backOut); break;
        case Ease::ElasticOut: t.via(tweeny::easing::elasticOut); break;
        case Ease::BounceOut: t.via(tweeny::easing::bounceOut); break;
    }
    return t;
}

// Registers Step once per engine: while the remembered pointer matches, later calls return early.
// When the engine differs, the list is emptied before the new hook goes in.
void EnsureHook() {
    if (!Engine::Exists()) return;
    Engine* eng = &Engine::Current();
    if (gHookedEngine == eng) return;
    gEntries.clear();
    gHookedEngine = eng;
    gHookId = eng->AddFrameHook([] { Tweens::Step(); });
}

// An odd loopsDone means a yoyo tween is on its way back, so a share of 0.25 in its second loop is
// read at 0.75. The float cast matters: seek takes a float as a share and an integer as a time.
float ValueAt(Entry& e, double share) {
    share = std::clamp(share, 0.0, 1.0);
    bool backwards = e.options.yoyo && (e.loopsDone % 2 == 1);
    if (backwards) share = 1.0 - share;
    return e.tween.seek(static_cast<float>(share), true);
}
}  // namespace

TweenId Tweens::To(GameObject* owner, float from, float to, double duration, std::function<void(float)> apply,
                   Ease ease, std::function<void()> onComplete, TweenOptions options) {
    KV_MAIN_THREAD_ONLY("Tweens::To");
    EnsureHook();
    auto e = std::make_unique<Entry>(Entry{gNextId++, owner, Make(from, to, ease), duration > 0 ? duration : 0, 0, 0,
                                           std::move(apply), std::move(onComplete), options});
    TweenId id = e->id;
    gEntries.push_back(std::move(e));
    return id;
}

void Tweens::Step() {
    // The count is taken once, so tweens started by a callback get their first step in the next
    // call.
    std::size_t n = gEntries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry* e = gEntries[i].get();
        // This check comes before the owner is looked at: KillAll flags the entries of a destroyed
        // object, whose pointer must not be followed.
        if (e->dead) continue;
        if (e->owner && !e->owner->activeInHierarchy()) continue;
        e->elapsed += e->options.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
        double t = e->elapsed - e->options.delay;
        if (t < 0) continue;
        double share = e->duration > 0 ? t / e->duration : 1.0;
        // What a tween moves is on screen.
        Redraw::Mark();
        if (share < 1.0) {
            if (e->apply) e->apply(ValueAt(*e, share));
            continue;
        }
        if (e->apply) e->apply(ValueAt(*e, 1.0));
        ++e->loopsDone;
        if (e->options.loops < 0 || e->loopsDone < e->options.loops) {
            // Carries the overshoot into the next loop without repeating the delay: with delay
            // 0.5, duration 1 and elapsed 1.6, t is 1.1 and elapsed becomes 0.6. One call ends at
            // most one loop per tween.
            e->elapsed = e->options.delay + (t - e->duration);
            continue;
        }
        // Flagged before onComplete runs, so inside the callback IsRunning is already false and
        // Kill with this id does nothing.
        e->dead = true;
        if (e->onComplete) {
            auto done = std::move(e->onComplete);
            done();
        }
    }
    std::erase_if(gEntries, [](const auto& e) { return e->dead; });
}

bool Tweens::Running() {
    return std::any_of(gEntries.begin(), gEntries.end(), [](const auto& e) {
        return !e->dead && (!e->owner || e->owner->activeInHierarchy());
    });
}

// With `complete`, the value jumps to the end of the loop in progress and the remaining loops are
// skipped; a yoyo tween on its way back lands on `from`. Without it, neither callback runs.
void Tweens::Kill(TweenId id, bool complete) {
    KV_MAIN_THREAD_ONLY("Tweens::Kill");
    for (auto& e : gEntries) {
        if (e->id != id || e->dead) continue;
        e->dead = true;
        if (complete) {
            if (e->apply) e->apply(ValueAt(*e, 1.0));
            if (e->onComplete) {
                auto done = std::move(e->onComplete);
                done();
            }
        }
    }
}

// Only flags the entries: no callback runs, and the next Step frees them. A null owner matches the
// tweens started without one.
void Tweens::KillAll(GameObject* owner) {
    for (auto& e : gEntries) {
        if (e->owner == owner) e->dead = true;
    }
}

bool Tweens::IsRunning(TweenId id) {
    return std::any_of(gEntries.begin(), gEntries.end(), [id](const auto& e) { return e->id == id && !e->dead; });
}

std::size_t Tweens::Count() {
    return static_cast<std::size_t>(
        std::count_if(gEntries.begin(), gEntries.end(), [](const auto& e) { return !e->dead; }));
}

void Tweens::OwnerDestroyed(GameObject* owner) { KillAll(owner); }

// Forgetting the engine makes the next To install the hook again, even if the engine has the same
// address.
void Tweens::Reset() {
    gEntries.clear();
    gHookedEngine = nullptr;
    gHookId = 0;
}

}  // namespace engine
