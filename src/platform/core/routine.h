// Frame-stepped routines as C++20 coroutines: `co_await nextFrame();`,
// `co_await seconds(1.0f);` (game time), `co_await realSeconds(0.5f);` (real time).
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/coro.h"

namespace lb {

enum class WaitKind { None, NextFrame, GameTime, RealTime };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double due = 0.0;    // clock value at which a timed wait ends
        uint64_t frame = 0;  // frame in which the wait began: never resumed in that frame

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    explicit operator bool() const { return static_cast<bool>(m_handle); }
    // Hands the coroutine over to its scheduler entry.
    Handle release() { return std::exchange(m_handle, {}); }

private:
    void reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// Clock readings the waits need; implemented by the engine's time.
namespace routine_clock {
uint64_t frame();
double gameTime();
double realTime();
}  // namespace routine_clock

struct WaitAwaiter {
    WaitKind kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = kind;
        p.frame = routine_clock::frame();
        if (kind == WaitKind::GameTime) p.due = routine_clock::gameTime() + seconds;
        if (kind == WaitKind::RealTime) p.due = routine_clock::realTime() + seconds;
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter nextFrame() {
    return {WaitKind::NextFrame, 0.0f};
}
inline WaitAwaiter seconds(float s) {
    return {WaitKind::GameTime, s};
}
inline WaitAwaiter realSeconds(float s) {
    return {WaitKind::RealTime, s};
}

}  // namespace lb
