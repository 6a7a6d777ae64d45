// The one thread-safe entry into the game: workers hand results to the frame loop here.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Workers never touch game state; they Post a task and the frame loop runs it on the main
// thread. The queue is drained by swapping it under its lock, so a task may Post another,
// which then runs in the next frame.
class MainThread {
public:
    using Task = std::function<void()>;

    static void Post(Task task);
    // Called after every Post, on the posting thread: a window waiting for input wakes up to
    // run the task. It must be safe from any thread. Empty removes it.
    static void SetWaker(std::function<void()> wake);
    // Runs every task queued before the call; returns how many ran.
    static std::size_t Drain();
    static std::size_t Pending();
    // The thread that first drained the queue (or called MarkCurrent) is the main thread.
    static void MarkCurrent();
    static bool IsCurrent();
    // Ends the program with a message naming `entry` when a main thread is known and this
    // is another one. Entry points documented as main-thread only call it through
    // KV_MAIN_THREAD_ONLY, which only the sanitizer build keeps.
    static void RequireCurrent(const char* entry);
    // Per-frame pollers (the HTTP client's multi handle and the like) run on the main
    // thread at the start of every frame, before the queue drains. Ids are never reused.
    static int AddPoller(std::function<void()> poll);
    static void RemovePoller(int id);
    static void RunPollers();

    // Drops queued tasks without running them (a fresh world in tests).
    static void Clear();
};

}  // namespace engine

#ifdef KV_SANITIZE
#define KV_MAIN_THREAD_ONLY(entry) ::engine::MainThread::RequireCurrent(entry)
#else
#define KV_MAIN_THREAD_ONLY(entry) ((void)0)
#endif
