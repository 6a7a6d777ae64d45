// The engine's worker pool: ordered queues, concurrency between them, shutdown and fork.
#include "engine/worker_pool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/main_thread.h"

namespace {

using engine::WorkerPool;

TEST(WorkerPool, AQueueRunsItsJobsOneAtATimeInOrderOffTheCaller) {
    WorkerPool::Queue queue;
    std::vector<int> order;  // touched only by the queue's jobs, one at a time
    // The jobs count what goes wrong instead of asserting inside a worker. The checks follow on
    // the calling thread after the wait.
    std::atomic<int> inside{0}, overlaps{0}, onCaller{0};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 200; ++i) {
        queue.Push([&, i] {
            // fetch_add returns the value before the addition, so anything but 0 means another job
            // of this queue was still inside.
            if (inside.fetch_add(1) != 0) ++overlaps;
            if (std::this_thread::get_id() == caller) ++onCaller;
            order.push_back(i);
            inside.fetch_sub(1);
        });
    }
    // The vector has no lock of its own, so it may be read here only once the queue has finished.
    queue.Wait();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(onCaller.load(), 0);
}

TEST(WorkerPool, ABlockedQueueDoesNotHoldUpAnother) {
    // With a single worker the slow job would occupy it, and the quick one could not start.
    ASSERT_GE(WorkerPool::Threads(), 2);
    WorkerPool::Queue slow, quick;
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    std::promise<void> quickRan;
    slow.Push([release] { release.wait(); });
    quick.Push([&] { quickRan.set_value(); });
    // The quick queue's job runs while the slow one still waits for it.
    EXPECT_EQ(quickRan.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // The slow job has to be let go before the scope ends, because destroying its queue waits for
    // it.
    released.set_value();
}

TEST(WorkerPool, DestroyingAQueueWaitsForWhatWasPushed) {
    std::atomic<int> ran{0};
    {
        // The inner scope ends the queue's life while jobs are probably still pending. There is no
        // Wait call, so the count of 20 rests on the destructor.
        WorkerPool::Queue queue;
        for (int i = 0; i < 20; ++i)
            queue.Push([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++ran;
            });
    }
    EXPECT_EQ(ran.load(), 20);
}

TEST(WorkerPool, ResultsReachTheMainThroughItsQueue) {
    // Leftover posts are dropped first, so that the drained count of 1 below is this job's post.
    engine::MainThread::Clear();
    engine::MainThread::MarkCurrent();
    std::atomic<bool> posted{false};
    bool onMain = false;
    WorkerPool::Run([&] {
        // The posted function runs inside Drain on this thread, not on the worker, which is why a
        // plain bool is enough for onMain.
        engine::MainThread::Post([&] { onMain = engine::MainThread::IsCurrent(); });
        // The flag is raised after the post, so whoever sees it set will find the function in the
        // queue.
        posted = true;
    });
    for (int i = 0; i < 30000 && !posted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(posted);
    EXPECT_EQ(engine::MainThread::Drain(), 1u);
    EXPECT_TRUE(onMain);
}

TEST(WorkerPool, AForkedChildGetsWorkersOfItsOwn) {
    {
        WorkerPool::Queue warm;  // the parent's workers are running
        warm.Push([] {});
    }
    // fork copies just the calling thread. The parent's workers do not exist in the child, and a
    // pool that still counted on them would never run the job.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<bool> ran{false};
        {
            WorkerPool::Queue queue;
            queue.Push([&] { ran = true; });
        }
        // _exit leaves without the exit handlers and stream flushing inherited from the parent,
        // and the exit code carries the result across the process border.
        _exit(ran ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
