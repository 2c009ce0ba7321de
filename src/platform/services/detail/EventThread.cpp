/*
 * One mutex guards two queues: jobs_ for the SDK thread and actions_ for the main thread. Deliver
 * and Post only fill them. WaitIdle opens the gate that Run waits at and blocks until the jobs are
 * done; the next Drain runs what they posted.
 */
#include "platform/services/detail/EventThread.hpp"

#include <algorithm>

namespace ch::detail {

EventThread::EventThread() : thread_([this] { Run(); }) {}

EventThread::~EventThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void EventThread::Deliver(std::function<void()> callback) {
    {
        std::lock_guard lock(mutex_);
        // Nothing is notified here, since Run does not take a job until WaitIdle sets open_.
        jobs_.push_back({nextRank_++, std::move(callback)});
    }
}

void EventThread::Post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    // Both queues draw on nextRank_. A callback delivered at rank 5 that posts twice queues (5, 0)
    // and (5, 1), which sort before a main-thread post of rank 6, even one queued earlier.
    if (OnSdkThread())
        actions_.push_back({runningRank_, runningPosts_++, std::move(action)});
    else
        actions_.push_back({nextRank_++, 0, std::move(action)});
}

void EventThread::Drain() {
    std::vector<Action> due;
    {
        std::lock_guard lock(mutex_);
        due.swap(actions_);
    }
    std::stable_sort(due.begin(), due.end(), [](const Action& a, const Action& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.sub < b.sub;
    });
    // What these post goes to the next drain.
    for (auto& a : due) a.fn();
}

void EventThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    if (jobs_.empty() && !busy_) return;
    open_ = true;
    wake_.notify_one();
    // busy_ covers the last job, which has left jobs_ but is still running.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    open_ = false;
}

void EventThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (open_ && !jobs_.empty()); });
        if (stop_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        runningRank_ = job.rank;
        runningPosts_ = 0;
        // Run without the lock, because a callback that calls Post takes the same mutex.
        lock.unlock();
        job.fn();
        job.fn = nullptr;  // what it captured goes here, on this thread, before the main thread goes on
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace ch::detail
