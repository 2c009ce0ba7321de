/*
 * Drives suspended coroutines: an awaiter records in the promise what to wait for, and Poll checks
 * that record and resumes the body once it is met. While a child is set, only the innermost
 * routine is tested, and its parent goes on in the same Poll that finishes it.
 */
#include "platform/core/Routine.hpp"

#include <exception>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"

namespace ch {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type. The error ends here, so the routine counts as done and
        // a parent awaiting it continues.
        throw;
    } catch (const std::exception& e) {
        Log::Error("A routine stopped on an error: {}", e.what());
    } catch (...) {
        Log::Error("A routine stopped on an unknown error");
    }
}

void WaitAwaiter::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = kind;
    p.condition = condition;
    switch (kind) {
        case Routine::WaitKind::Scaled:
            p.until = Time::GameTime() + seconds;
            break;
        default:
            p.until = 0;
            break;
    }
}

bool Routine::Begin(Handle h) {
    h.resume();
    return h.done();
}

bool Routine::Poll(Handle h) {
    if (h.done()) return true;
    auto& p = h.promise();
    if (p.child) {
        if (!Poll(p.child)) return false;
        // The child must be cleared before the resume below, which may store a new one.
        DestroyChain(std::exchange(p.child, {}));
        p.wait = WaitKind::None;
    } else {
        // Scheduled waits compare with a small tolerance so that n steps of 1/60 s meet n/60 s.
        constexpr double eps = 1e-6;
        switch (p.wait) {
            case WaitKind::Scaled:
                if (Time::GameTime() + eps < p.until) return false;
                break;
            case WaitKind::Until:
                if (!p.condition || !p.condition()) return false;
                break;
            case WaitKind::Frame:
            case WaitKind::None:
                break;
        }
    }
    h.resume();
    return h.done();
}

void Routine::DestroyChain(Handle h) {
    if (!h) return;
    // Inner routines go first, while the parent's frame still exists.
    if (h.promise().child) DestroyChain(std::exchange(h.promise().child, {}));
    h.destroy();
}

}  // namespace ch
