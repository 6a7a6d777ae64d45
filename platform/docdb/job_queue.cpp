// A first-in first-out job runner on one owned thread, for a store's asynchronous calls.
#include "docdb/job_queue.h"

namespace docdb {

JobQueue::JobQueue() : thread_([this](std::stop_token stop) { Run(stop); }) {}

JobQueue::~JobQueue() {
    thread_.request_stop();
    wake_.notify_all();
}

void JobQueue::Push(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void JobQueue::Run(std::stop_token stop) {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopped with nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace docdb
