#pragma once
// The stand-in mobile ads SDK's own thread, and the hand-over queue to the main thread.
//
// Deliver queues a callback for the SDK thread; the thread runs what was delivered in a frame at
// the end of that frame (WaitIdle), while the main thread waits, so that the log lines and
// hand-overs of the SDK fall in the same frame and the same order whatever the threads' timing.
// Post, from any thread, queues an action for the main thread; Drain (once a frame, at a fixed
// point) runs the queued actions in the order their events happened: an action posted by a
// callback ranks where that callback was delivered, one posted by the main thread where it was
// posted.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ch::detail {

class EventThread final {
public:
    EventThread();
    ~EventThread();  // drops what was not delivered or run
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

    void Deliver(std::function<void()> callback);  // main thread
    void Post(std::function<void()> action);       // any thread
    void Drain();                                  // main thread
    void WaitIdle();                               // main thread: until every callback delivered so far has run

    bool OnSdkThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    struct Job {
        uint64_t rank;
        std::function<void()> fn;
    };
    struct Action {
        uint64_t rank;
        uint32_t sub;
        std::function<void()> fn;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::vector<Action> actions_;
    uint64_t nextRank_ = 0;
    bool busy_ = false;
    bool open_ = false;  // the main thread waits for the SDK thread to run its callbacks
    bool stop_ = false;
    // The SDK thread's own: the rank of the callback it runs and the posts it made so far.
    uint64_t runningRank_ = 0;
    uint32_t runningPosts_ = 0;
    std::thread thread_;
};

}  // namespace ch::detail
