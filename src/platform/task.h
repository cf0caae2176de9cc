// Timed sequences as C++20 coroutines: `co_await wait_seconds(0.4)`, `co_await next_frame()`.
// A sequence belongs to the script that started it and is destroyed with that script's node.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/coro.h"
#include "platform/node_ref.h"

namespace platform {

class Task {
public:
    struct promise_type {
        NodeRef owner;
        uint64_t id = 0;
        Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Resume after this many seconds of game time (the first frame at or past that moment).
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};
inline WaitSeconds wait_seconds(double s) { return {s}; }

// Resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};
inline NextFrame next_frame() { return {}; }

}  // namespace platform
