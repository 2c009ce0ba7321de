#pragma once
// Delayed routines as C++20 coroutines. A behaviour starts one with StartRoutine(Fn()); the body
// runs at once up to its first co_await, then the World resumes it on later frames:
//
//   Routine Player::Respawn() {
//       co_await Wait(0.1f);        // scaled game time; stands still at time scale 0
//       co_await NextFrame();
//       co_await WaitUntil([this] { return ready; });
//       co_await OtherRoutine();    // runs the inner routine to its end first
//   }
//
// A routine ends when its body returns, when stopped, or when its owner is destroyed or deactivated.
#include <coroutine>
#include <functional>
#include <utility>

namespace ch {

class Routine {
public:
    enum class WaitKind { None, Frame, Scaled, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Done() const { return !h_ || h_.done(); }
    Handle Release() { return std::exchange(h_, {}); }

    // Resume if what it waits for has come; true once the routine has finished.
    static bool Poll(Handle h);
    // Runs h up to its first suspension; true if it finished already.
    static bool Begin(Handle h);
    static void DestroyChain(Handle h);

    // Awaiting a routine from a routine runs it to its end before going on.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent) {
            if (Begin(child)) return false;
            parent.promise().child = std::exchange(child, {});
            return true;
        }
        void await_resume() const noexcept {}
        ~ChildAwaiter() {
            if (child) DestroyChain(child);
        }
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    void Destroy() {
        if (h_) DestroyChain(std::exchange(h_, {}));
    }
    Handle h_;
};

struct WaitAwaiter {
    Routine::WaitKind kind;
    double seconds;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume after this many seconds of scaled game time.
inline WaitAwaiter Wait(float seconds) { return {Routine::WaitKind::Scaled, seconds, {}}; }
// Resume on the next frame.
inline WaitAwaiter NextFrame() { return {Routine::WaitKind::Frame, 0, {}}; }
// Resume on the first frame (from the next on) when the condition holds.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {Routine::WaitKind::Until, 0, std::move(condition)};
}

}  // namespace ch
