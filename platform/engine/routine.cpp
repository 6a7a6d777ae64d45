// Routine waits and stepping.
#include "engine/routine.h"

#include <algorithm>
#include <limits>

#include "engine/debug_log.h"
#include "engine/time.h"

namespace engine {
namespace {
// Set while the frame loop runs its end-of-frame routines, so an EndOfFrame wait taken
// there waits for the next frame's end.
bool gInEndPhase = false;
}  // namespace

using Awaiter = Routine::promise_type::Awaiter;
using Kind = RoutineWait::Kind;

Awaiter Routine::promise_type::await_transform(NextFrame) {
    // The recorded frame is what keeps the wait from ending in the frame it began: taken in frame
    // 7, it is ready at the first Update tick of frame 8 or later.
    wait = {Kind::NextFrame, 0, Time::frameCount(), false, {}};
    return {false};
}

Awaiter Routine::promise_type::await_transform(EndOfFrame) {
    // With the flag off, a wait taken in frame 7 ends at frame 7's own end; with it on, Tick also
    // demands a later frame, so the routine cannot resume twice in one end phase.
    wait = {Kind::EndOfFrame, 0, Time::frameCount(), gInEndPhase, {}};
    return {false};
}

Awaiter Routine::promise_type::await_transform(Seconds s) {
    // The target is a point on the scaled clock, so a change of time scale during the wait needs
    // no adjustment: 2.5 seconds taken at time 10 ends once that clock reaches 12.5.
    wait = {Kind::Seconds, Time::time() + s.seconds, Time::frameCount(), false, {}};
    return {false};
}

Awaiter Routine::promise_type::await_transform(RealSeconds s) {
    wait = {Kind::RealSeconds, Time::realtimeSinceStartup() + s.seconds, Time::frameCount(), false, {}};
    return {false};
}

Awaiter Routine::promise_type::WaitFor(Kind kind, std::function<bool()> predicate) {
    bool holds = predicate && predicate();
    // A condition already met makes the awaiter ready, so the coroutine runs on without suspending
    // and no wait is recorded. An empty predicate counts as met for both kinds.
    if (!predicate || (kind == Kind::Until ? holds : !holds)) return {true};
    wait = {kind, 0, Time::frameCount(), false, std::move(predicate)};
    return {false};
}

Awaiter Routine::promise_type::await_transform(Routine&& childRoutine) {
    // The child lives in the awaiting coroutine's frame (the temporary of the co_await
    // expression), so it dies with the parent when the parent is stopped.
    childRoutine.Begin();
    // A child that ends before its first suspension, or an empty Routine, never suspends the
    // parent.
    if (childRoutine.Done()) return {true};
    wait = {Kind::Child, 0, Time::frameCount(), false, {}};
    child = &childRoutine;
    return {false};
}

void Routine::Begin() {
    if (handle_ && !handle_.done()) ResumeNow();
}

bool Routine::ResumeNow() {
    auto& p = handle_.promise();
    // Cleared before the resume because the body's next co_await fills these fields again;
    // clearing them afterwards would wipe the new wait.
    p.wait = {};
    p.child = nullptr;
    handle_.resume();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            DebugLog::Error(std::string("routine ended by an exception: ") + e.what());
        } catch (...) {
            DebugLog::Error("routine ended by an unknown exception");
        }
        p.error = nullptr;
        // The exception stops here: a parent awaiting this routine sees it as ended and carries
        // on.
        return true;
    }
    return handle_.done();
}

bool Routine::Tick(Phase phase) {
    if (Done()) return true;
    auto& p = handle_.promise();
    const auto& w = p.wait;
    bool ready = false;
    switch (w.kind) {
        // No wait is recorded before the first resume, so a tick in either phase starts a routine
        // that Begin has not run.
        case Kind::None: ready = true; break;
        case Kind::NextFrame: ready = phase == Phase::Update && Time::frameCount() > w.frame; break;
        case Kind::EndOfFrame:
            ready = phase == Phase::EndOfFrame && (Time::frameCount() > w.frame || !w.fromEndPhase);
            break;
        case Kind::Seconds: ready = phase == Phase::Update && Time::time() >= w.target; break;
        case Kind::RealSeconds: ready = phase == Phase::Update && Time::realtimeSinceStartup() >= w.target; break;
        case Kind::Until: ready = phase == Phase::Update && w.predicate(); break;
        case Kind::While: ready = phase == Phase::Update && !w.predicate(); break;
        case Kind::Child:
            // The child gets the same phase, and when it ends the parent resumes within this same
            // call.
            ready = p.child->Tick(phase);
            break;
    }
    if (!ready) return false;
    return ResumeNow();
}

double Routine::DueIn() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (Done()) return kNever;
    const auto& p = handle_.promise();
    const auto& w = p.wait;
    switch (w.kind) {
        case Kind::None:
        case Kind::NextFrame:
        case Kind::EndOfFrame:
            return 0;
        case Kind::Seconds:
            if (Time::timeScale() <= 0) return kNever;
            // Converts scaled time left into real time: 2 seconds left at scale 0.5 is 4 real
            // seconds. An overdue wait gives 0, not a negative number.
            return std::max(0.0, (w.target - Time::time()) / Time::timeScale());
        case Kind::RealSeconds:
            return std::max(0.0, w.target - Time::realtimeSinceStartup());
        case Kind::Until:
        case Kind::While:
            return kNever;
        case Kind::Child:
            return p.child ? p.child->DueIn() : 0;
    }
    return 0;
}

namespace detail {
// The flag must be on only around the end-of-frame ticks; left on, a wait taken during Update
// would skip the current frame's end.
void SetEndPhase(bool on) { gInEndPhase = on; }
}  // namespace detail

}  // namespace engine
