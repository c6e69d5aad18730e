// The one place that picks the coroutine header: libc++ 13 (browser build) still has it under
// <experimental/coroutine>, current compilers under <coroutine>.
#pragma once

#if __has_include(<coroutine>) && !defined(LB_FORCE_EXPERIMENTAL_COROUTINE)
#include <coroutine>
namespace lb::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace lb::coro
#else
#include <experimental/coroutine>
namespace lb::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace lb::coro
#endif
