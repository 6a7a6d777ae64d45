// The frame loop, destroys, scene loads and routine scheduling.
#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "engine/debug_log.h"
#include "engine/frame_rate.h"
#include "engine/input.h"
#include "engine/main_thread.h"
#include "engine/redraw.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace engine {
namespace detail {
void SetEndPhase(bool on);
}

namespace {
Engine* gCurrent = nullptr;
std::string gNoScene;
}  // namespace

Engine::Engine() {
    if (gCurrent) DebugLog::Error("a second Engine was created; the newest one becomes current");
    gCurrent = this;
    Time::Reset();
    Redraw::Reset();
    FrameRate::Reset();
    MainThread::MarkCurrent();
    MainThread::Clear();
}

Engine::~Engine() {
    tearingDown_ = true;
    for (auto& r : roots_) {
        if (r->inWorld_) r->RunOnDestroy();
    }
    routines_.clear();
    roots_.clear();
    Tweens::Reset();
    Settings::Flush();
    MainThread::Clear();
    if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::Current() { return *gCurrent; }
bool Engine::Exists() { return gCurrent != nullptr; }

void Engine::CollectLive(GameObject* o, std::vector<Behaviour*>& out) {
    if (!o->activeInHierarchy_ || o->destroyPending_) return;
    for (auto& c : o->components_) {
        if (c->live_) out.push_back(c.get());
    }
    for (auto& ch : o->children_) CollectLive(ch.get(), out);
}

void Engine::RunFrame(double unscaledDelta) {
    KV_MAIN_THREAD_ONLY("Engine::RunFrame");
    Time::Tick(unscaledDelta);
    Redraw::BeginFrame();
    MainThread::RunPollers();
    if (inputPump_) inputPump_();
    Input::BeginFrame();
    // A task's result (a download, a store answer) is what most screens show next.
    if (MainThread::Drain() > 0) Redraw::Mark();

    // The list is moved out for the frame: a frame run from inside a behaviour (a test
    // pumping from a handler) collects its own rather than reusing one being walked.
    std::vector<Behaviour*> live;
    live.swap(liveList_);
    const bool nested = inBehaviourPasses_;
    const bool reuse = !liveChanged_ && !nested;
    if (!reuse) {
        // Objects came, went, or were switched on or off.
        Redraw::Mark();
        live.clear();
        for (std::size_t i = 0; i < roots_.size(); ++i) CollectLive(roots_[i].get(), live);
        liveChanged_ = false;
    }
    inBehaviourPasses_ = true;
    // The list may outlive a behaviour's live state within the frame (something earlier
    // disabled it), so each call re-checks; destroy is deferred, so pointers hold. A reused
    // list holds nothing new since the last frame, so everything on it has started.
    if (!reuse) {
        for (Behaviour* b : live) {
            if (b->live_ && !b->started_) {
                b->started_ = true;
                b->Start();
            }
        }
    }
    for (Behaviour* b : live) {
        if (b->live_ && b->started_) b->Update();
    }
    TickRoutines(Routine::Phase::Update);
    for (std::size_t i = 0; i < frameHooks_.size(); ++i) {
        auto hook = frameHooks_[i].second;
        hook();
    }
    for (Behaviour* b : live) {
        if (b->live_ && b->started_) b->LateUpdate();
    }
    detail::SetEndPhase(true);
    TickRoutines(Routine::Phase::EndOfFrame);
    detail::SetEndPhase(false);
    inBehaviourPasses_ = nested;
    if (nested) {
        liveChanged_ = true;
    } else {
        liveList_.swap(live);
    }

    if (!pendingDestroy_.empty()) Redraw::Mark();
    FlushDestroys();
    if (!pendingScene_.empty()) {
        Redraw::Mark();
        std::string name;
        name.swap(pendingScene_);
        LoadScene(name);
    }
    Settings::Flush();
    if (renderer_) renderer_();
}

void Engine::PumpFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) RunFrame(dt);
}

void Engine::Advance(double seconds, double dt) {
    double end = Time::unscaledTime() + seconds - dt * 1e-3;
    while (Time::unscaledTime() < end) RunFrame(dt);
}

bool Engine::PumpUntil(const std::function<bool()>& predicate, double limitSeconds, double dt) {
    // Workers answer in real time while the virtual clock races ahead, and a loaded machine
    // can spend the virtual budget before a worker is done. Once it is spent, frames go on
    // with the clock held still until as much real time has passed (at most 10 s), so a slow
    // worker is waited for without any virtual timer firing early.
    const auto realStart = std::chrono::steady_clock::now();
    const double realFloor = std::min(limitSeconds, 10.0);
    const double end = Time::unscaledTime() + limitSeconds;
    while (!predicate()) {
        const bool virtualSpent = Time::unscaledTime() >= end;
        if (virtualSpent) {
            std::chrono::duration<double> real = std::chrono::steady_clock::now() - realStart;
            if (real.count() >= realFloor) return false;
        }
        RunFrame(virtualSpent ? 0.0 : dt);
        if (MainThread::Pending() == 0) {
            std::this_thread::sleep_for(virtualSpent ? std::chrono::microseconds(1000) : std::chrono::microseconds(200));
        }
    }
    return true;
}

double Engine::SecondsUntilDue() const {
    if (Redraw::Marked() || Redraw::WantedSoon() || liveChanged_ || !pendingDestroy_.empty() || !pendingScene_.empty() ||
        MainThread::Pending() > 0 || Tweens::Running())
        return 0;
    double due = std::numeric_limits<double>::infinity();
    for (const auto& e : routines_) {
        if (e->owner && e->routine.Valid()) due = std::min(due, e->routine.DueIn());
    }
    return due;
}

int Engine::AddFrameHook(std::function<void()> hook) {
    frameHooks_.emplace_back(nextHookId_, std::move(hook));
    return nextHookId_++;
}

void Engine::RemoveFrameHook(int id) {
    std::erase_if(frameHooks_, [id](const auto& h) { return h.first == id; });
}

std::size_t Engine::routineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const auto& e) { return e->routine.Valid(); }));
}

std::vector<GameObject*> Engine::RootsInDrawOrder() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    std::stable_sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->layer() < b->layer(); });
    return out;
}

RoutineId Engine::AddRoutine(Behaviour* owner, Routine routine) {
    owner->hadRoutines_ = true;
    auto entry = std::make_unique<RoutineEntry>(RoutineEntry{nextRoutineId_++, owner, std::move(routine)});
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    raw->running = true;
    raw->routine.Begin();
    raw->running = false;
    RoutineId id = raw->id;
    // The routine may have ended, or stopped its own owner, while it ran.
    if (raw->routine.Done()) raw->routine.Reset();
    return id;
}

void Engine::StopRoutine(Behaviour* owner, RoutineId id) {
    for (auto& e : routines_) {
        if (e->id == id && e->owner == owner) {
            if (e->running) {
                e->owner = nullptr;  // reset once it returns to the scheduler
            } else {
                Routine dead = std::move(e->routine);
            }
        }
    }
}

void Engine::StopRoutinesOf(Behaviour* owner) {
    if (!owner->hadRoutines_) return;
    for (auto& e : routines_) {
        if (e->owner != owner) continue;
        if (e->running) {
            e->owner = nullptr;
        } else {
            // Destroyed here, outside any routine's own stack.
            Routine dead = std::move(e->routine);
        }
    }
}

void Engine::TickRoutines(Routine::Phase phase) {
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (!e->owner || !e->routine.Valid()) continue;
        e->running = true;
        bool done = e->routine.Tick(phase);
        e->running = false;
        if (done || !e->owner) {
            Routine dead = std::move(e->routine);
        }
    }
    // Entries are compacted in place, in order, with no allocation in a frame where none
    // ended; a routine still held by an entry that goes is destroyed after the compaction,
    // since its frame's destructors may call back into the scheduler.
    std::vector<Routine> dead;
    for (auto& e : routines_) {
        if (!e->owner && e->routine.Valid()) dead.push_back(std::move(e->routine));
    }
    std::erase_if(routines_, [](const auto& e) { return !e->owner || !e->routine.Valid(); });
}

void Engine::FlushDestroys() {
    // A destroy may queue more destroys (OnDestroy handlers), so loop until none are left.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* o : batch) {
            if (o->inWorld_) o->RunOnDestroy();
        }
        for (GameObject* o : batch) {
            // Skip objects whose ancestor in this batch already took them away.
            bool ancestorGoing = false;
            for (GameObject* p = o->parent_; p; p = p->parent_) {
                if (std::find(batch.begin(), batch.end(), p) != batch.end()) ancestorGoing = true;
            }
            if (ancestorGoing) continue;
            auto& list = o->parent_ ? o->parent_->children_ : roots_;
            auto it = std::find_if(list.begin(), list.end(), [o](auto& p) { return p.get() == o; });
            if (it != list.end()) {
                std::unique_ptr<GameObject> gone = std::move(*it);
                list.erase(it);
            }
        }
    }
}

void Engine::RequestSceneLoad(const std::string& name) { pendingScene_ = name; }

void Engine::LoadScene(const std::string& name) {
    auto& reg = Scenes::Registry();
    auto it = reg.find(name);
    if (it == reg.end()) {
        DebugLog::Error("scene not found: " + name);
        return;
    }
    for (auto& r : roots_) {
        if (!r->persistent_ && !r->destroyPending_) Destroy(r.get());
    }
    FlushDestroys();
    activeScene_ = name;
    DebugLog::Info("scene loaded: " + name);
    it->second();
}

void Scenes::Register(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }

bool Scenes::Has(const std::string& name) { return Registry().count(name) > 0; }

void Scenes::Load(const std::string& name) {
    if (!Engine::Exists()) return;
    Engine::Current().RequestSceneLoad(name);
}

const std::string& Scenes::Active() { return Engine::Exists() ? Engine::Current().activeScene() : gNoScene; }

std::map<std::string, Scenes::Builder>& Scenes::Registry() {
    static std::map<std::string, Builder> registry;
    return registry;
}

}  // namespace engine
