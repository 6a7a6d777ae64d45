// Resumable timed routines: C++20 coroutines driven by the frame loop.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Routine;

// What a suspended routine waits for. The frame loop checks it in the routine phase
// (after Update) or, for EndOfFrame, after LateUpdate.
struct RoutineWait {
    enum class Kind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until, While, Child };
    Kind kind = Kind::None;
    double target = 0;
    std::int64_t frame = 0;
    bool fromEndPhase = false;
    std::function<bool()> predicate;
};

struct NextFrame {};
struct EndOfFrame {};
// Waits scaled time: frozen while the time scale is 0.
struct Seconds {
    double seconds;
};
// Waits real time, whatever the time scale.
struct RealSeconds {
    double seconds;
};
// Waits for a predicate to hold (Until) or to stop holding (While), checked once a frame.
//
// GCC 12 destroys the temporaries of a co_await expression twice, so a predicate written in
// the co_await may capture only trivially destructible values (pointers, numbers,
// references); the compiler refuses any other. For a predicate that must own its captures,
// name the awaitable first: `engine::Until wait{[h = handle] {...}}; co_await wait;`.
template <class F>
struct Until {
    F predicate;
};
template <class F>
Until(F) -> Until<F>;
template <class F>
struct While {
    F predicate;
};
template <class F>
While(F) -> While<F>;

// A routine owns its coroutine frame; moving it moves ownership. Awaiting another routine
// runs that one to its end first (it starts at once, like a routine started on a behaviour).
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineWait wait;
        Routine* child = nullptr;  // owned by the awaiting frame, valid while kind == Child
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Awaiter {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(EndOfFrame);
        Awaiter await_transform(Seconds s);
        Awaiter await_transform(RealSeconds s);
        template <class F>
        Awaiter await_transform(Until<F>&& u) {
            static_assert(std::is_trivially_destructible_v<F>,
                          "a predicate written in co_await must capture only trivially destructible values");
            return WaitFor(RoutineWait::Kind::Until, std::function<bool()>(u.predicate));
        }
        template <class F>
        Awaiter await_transform(Until<F>& u) {
            return WaitFor(RoutineWait::Kind::Until, std::function<bool()>(u.predicate));
        }
        template <class F>
        Awaiter await_transform(While<F>&& w) {
            static_assert(std::is_trivially_destructible_v<F>,
                          "a predicate written in co_await must capture only trivially destructible values");
            return WaitFor(RoutineWait::Kind::While, std::function<bool()>(w.predicate));
        }
        template <class F>
        Awaiter await_transform(While<F>& w) {
            return WaitFor(RoutineWait::Kind::While, std::function<bool()>(w.predicate));
        }
        Awaiter WaitFor(RoutineWait::Kind kind, std::function<bool()> predicate);
        Awaiter await_transform(Routine&& child);
        Awaiter await_transform(Routine& child) { return await_transform(std::move(child)); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    // Runs until the first suspension (used when a routine starts).
    void Begin();
    // Advances the routine if what it waits for has come; returns true when it has ended.
    enum class Phase { Update, EndOfFrame };
    bool Tick(Phase phase);
    // Seconds of real time until what the routine waits for may have come: 0 for the next
    // frame or its end, the time left of a timed wait (at the current time scale; infinity
    // while the scale is 0), infinity for a predicate, which a waiting window checks at its
    // own slow pace.
    double DueIn() const;

private:
    explicit Routine(Handle h) : handle_(h) {}
    bool ResumeNow();
    Handle handle_{};
};

using RoutineId = std::uint64_t;

}  // namespace engine
