// The process's worker threads for file and store work, and ordered queues on them.
#pragma once

#include <functional>
#include <memory>

namespace engine {

// A few owned threads (std::jthread) that run blocking file and store work off the main
// thread. Workers never touch game state: a job hands its result to the frame loop through
// MainThread::Post. Threads start with the first job; at the end of the program the jobs
// still queued run, then the threads join. A process forked from one using the pool gets a
// fresh pool of its own (threads do not survive a fork).
//
//   engine::WorkerPool::Shared().Run([path, done] {
//       auto text = engine::ReadFile(path);
//       engine::MainThread::Post([done, text] { done(text); });
//   });
class WorkerPool {
public:
    using Job = std::function<void()>;

    // Runs jobs in no particular order, several at once.
    static void Run(Job job);

    // Jobs pushed to one queue run one at a time, in the order pushed, on whichever worker
    // is free (an asynchronous read started after a write sees it). Destruction waits for
    // the jobs already pushed; it must not happen inside one of them.
    class Queue {
    public:
        Queue();
        ~Queue();
        Queue(const Queue&) = delete;
        Queue& operator=(const Queue&) = delete;

        void Push(Job job);
        // Blocks until every job pushed so far has run.
        void Wait();

        struct State;

    private:
        std::shared_ptr<State> state_;
    };

    // How many workers the pool runs.
    static int Threads();
};

}  // namespace engine
