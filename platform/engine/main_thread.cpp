// The main-thread task queue.
#include "engine/main_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
// Holds three pieces of shared state, each behind its own mutex: the queued tasks, the pollers and
// the waker; the main thread's id is atomic. Post appends a task and then wakes the loop, and
// Drain takes the whole queue and runs it on the calling thread. Tasks and pollers run with none
// of these locks held, so either may call back into this class.
std::mutex gMutex;
std::vector<MainThread::Task> gQueue;
std::atomic<std::thread::id> gMainId{};
std::mutex gPollMutex;
std::vector<std::pair<int, std::function<void()>>> gPollers;
int gNextPoller = 1;
std::mutex gWakerMutex;
std::function<void()> gWaker;
}  // namespace

void MainThread::Post(Task task) {
    {
        std::lock_guard lock(gMutex);
        gQueue.push_back(std::move(task));
    }
    std::lock_guard lock(gWakerMutex);
    // The waker runs while gWakerMutex is held, so it must not call Post or SetWaker, which lock
    // the same mutex.
    if (gWaker) gWaker();
}

void MainThread::SetWaker(std::function<void()> wake) {
    std::lock_guard lock(gWakerMutex);
    gWaker = std::move(wake);
}

std::size_t MainThread::Drain() {
    if (gMainId.load() == std::thread::id{}) MarkCurrent();
    KV_MAIN_THREAD_ONLY("MainThread::Drain");
    std::vector<Task> batch;
    {
        std::lock_guard lock(gMutex);
        batch.swap(gQueue);
    }
    for (auto& task : batch) {
        if (task) task();
    }
    return batch.size();
}

std::size_t MainThread::Pending() {
    std::lock_guard lock(gMutex);
    return gQueue.size();
}

void MainThread::MarkCurrent() { gMainId.store(std::this_thread::get_id()); }

bool MainThread::IsCurrent() { return gMainId.load() == std::this_thread::get_id(); }

void MainThread::RequireCurrent(const char* entry) {
    std::thread::id main = gMainId.load();
    if (main == std::thread::id{} || main == std::this_thread::get_id()) return;
    std::fprintf(stderr, "%s is main-thread only, but was called on another thread\n", entry);
    std::abort();
}

int MainThread::AddPoller(std::function<void()> poll) {
    std::lock_guard lock(gPollMutex);
    gPollers.emplace_back(gNextPoller, std::move(poll));
    return gNextPoller++;
}

void MainThread::RemovePoller(int id) {
    std::lock_guard lock(gPollMutex);
    std::erase_if(gPollers, [id](const auto& p) { return p.first == id; });
}

void MainThread::RunPollers() {
    std::vector<std::pair<int, std::function<void()>>> copy;
    {
        std::lock_guard lock(gPollMutex);
        // A copy is run, so a poller may add or remove pollers; the change shows from the next
        // pass.
        copy = gPollers;
    }
    for (auto& [id, poll] : copy) poll();
}

void MainThread::Clear() {
    std::lock_guard lock(gMutex);
    // Pollers, the waker and the main thread's id stay.
    gQueue.clear();
}

}  // namespace engine
