// Work that need not hold up the frame: on a thread of its own where one can be had, else at once.
#pragma once

#include <exception>
#include <future>
#include <memory>
#include <system_error>
#include <type_traits>
#include <utility>

namespace lb {

// Whether this build can start threads at all; the browser build cannot. Each build links the
// one file that answers for it (background_native.cpp, background_web.cpp).
bool threadsAvailable();

// What runs on a background thread as it ends, never on the caller's: a library's per-thread
// data let go (SDL keeps the error text of a thread it did not start until then).
using ThreadEnd = void (*)();

// Runs `work` on a thread of its own and answers through the future; the future's last copy
// waits for the thread as it goes, so nothing the work reads is freed under it. Where there is
// no thread to be had (the browser build, a system at its limit) the work runs here and now and
// the future is ready when this returns. Either way the answer, or what the work threw, comes
// through the future alone.
template <class Work>
auto runInBackground(Work&& work, ThreadEnd atThreadEnd = nullptr)
    -> std::future<std::invoke_result_t<std::decay_t<Work>&>> {
    using Result = std::invoke_result_t<std::decay_t<Work>&>;
    // Shared so that a thread that cannot be started leaves the work whole for the caller.
    auto job = std::make_shared<std::decay_t<Work>>(std::forward<Work>(work));
    if (threadsAvailable()) {
        try {
            return std::async(std::launch::async, [job, atThreadEnd]() -> Result {
                struct End {
                    ThreadEnd call;
                    ~End() {
                        if (call) call();
                    }
                } end{atThreadEnd};
                return (*job)();
            });
        } catch (const std::system_error&) {
            // No thread to be had: done here instead.
        }
    }
    std::promise<Result> done;
    try {
        if constexpr (std::is_void_v<Result>) {
            (*job)();
            done.set_value();
        } else {
            done.set_value((*job)());
        }
    } catch (...) {
        done.set_exception(std::current_exception());
    }
    return done.get_future();
}

}  // namespace lb
