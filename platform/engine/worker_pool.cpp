// The process's worker threads for file and store work, and ordered queues on them.
#include "engine/worker_pool.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace engine {
namespace {

// One process's pool. The threads are the last members: they stop and join first, after
// running what is still queued.
class Pool {
public:
    explicit Pool(int threads) : size_(threads) {}
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        for (auto& t : threads_) t.request_stop();
        wake_.notify_all();
        threads_.clear();
    }

    // False once the pool has stopped (the end of the program), with `job` left to the
    // caller to run.
    bool Submit(WorkerPool::Job& job) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return false;
            jobs_.push_back(std::move(job));
            if (threads_.empty())
                for (int i = 0; i < size_; ++i) threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
        }
        wake_.notify_one();
        return true;
    }

    int size() const { return size_; }

    // Before a fork: wait (briefly) until every started worker is parked with nothing queued,
    // so the child never inherits a lock that a worker held mid-job (the sanitizers'
    // allocator lock among them). Runs on the forking thread.
    void AwaitParked() {
        std::unique_lock lock(mutex_);
        parkedChanged_.wait_for(lock, std::chrono::seconds(2),
                                [this] { return jobs_.empty() && parked_ == static_cast<int>(threads_.size()); });
    }

private:
    void Work(std::stop_token stop) {
        while (true) {
            WorkerPool::Job job;
            {
                std::unique_lock lock(mutex_);
                ++parked_;
                parkedChanged_.notify_all();
                wake_.wait(lock, stop, [this] { return !jobs_.empty(); });
                --parked_;
                if (jobs_.empty()) return;  // stopped with nothing left
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    const int size_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<WorkerPool::Job> jobs_;
    bool stopping_ = false;
    int parked_ = 0;
    std::condition_variable_any parkedChanged_;
    std::vector<std::jthread> threads_;
};

int PoolSize() {
    unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 2u, 4u));
}

// Trivially destructible, so they stay readable while statics are destroyed at exit.
std::mutex gInitMutex;
std::atomic<Pool*> gPool{nullptr};
std::atomic<pid_t> gPid{0};

// Ends the pool at the end of the program (what is queued runs first); later jobs run on
// the thread that starts them.
struct Owner {
    ~Owner() { delete gPool.exchange(nullptr); }
};

// The pool of this process, or null once it has ended. A forked child finds its parent's
// pool without threads (and perhaps with a lock held at the fork), so it leaves that one
// alone and makes its own.
void BeforeFork() {
    if (gPid.load() != getpid()) return;
    if (Pool* pool = gPool.load()) pool->AwaitParked();
}

Pool* Current() {
    pid_t me = getpid();
    if (gPid.load() == me) return gPool.load();
    std::lock_guard lock(gInitMutex);
    if (gPid.load() != me) {
        static Owner owner;
        static const bool forkHook = (pthread_atfork(BeforeFork, nullptr, nullptr), true);
        (void)forkHook;
        gPool.store(new Pool(PoolSize()));
        gPid.store(me);
    }
    return gPool.load();
}

bool Submit(WorkerPool::Job& job) {
    Pool* pool = Current();
    return pool && pool->Submit(job);
}

}  // namespace

struct WorkerPool::Queue::State : std::enable_shared_from_this<State> {
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Job> jobs;
    bool scheduled = false;  // a worker holds or will take the next job

    // Runs the next job, then hands the queue back to the pool if more are waiting, so one
    // busy queue does not keep a worker from the others.
    void RunNext() {
        Job job;
        {
            std::lock_guard lock(mutex);
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
        bool more;
        {
            std::lock_guard lock(mutex);
            more = !jobs.empty();
            if (!more) scheduled = false;
        }
        if (more) Schedule();
        else idle.notify_all();
    }

    void Schedule() {
        WorkerPool::Job next = [self = shared_from_this()] { self->RunNext(); };
        if (!Submit(next)) {
            // The pool has stopped at the end of the program: finish here, in order.
            RunNext();
        }
    }
};

void WorkerPool::Run(Job job) {
    if (!Submit(job)) job();
}

int WorkerPool::Threads() {
    Pool* pool = Current();
    return pool ? pool->size() : 0;
}

WorkerPool::Queue::Queue() : state_(std::make_shared<State>()) {}

WorkerPool::Queue::~Queue() { Wait(); }

void WorkerPool::Queue::Push(Job job) {
    bool start;
    {
        std::lock_guard lock(state_->mutex);
        state_->jobs.push_back(std::move(job));
        start = !state_->scheduled;
        state_->scheduled = true;
    }
    if (start) state_->Schedule();
}

void WorkerPool::Queue::Wait() {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return !state_->scheduled; });
}

}  // namespace engine
