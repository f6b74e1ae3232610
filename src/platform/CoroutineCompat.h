#pragma once
// C++20 coroutines where the standard header exists; the Coroutines TS header of older libc++ otherwise.

#if __has_include(<coroutine>) && (!defined(__clang__) || __clang_major__ >= 14 || !__has_include(<experimental/coroutine>))
#include <coroutine>
namespace platform::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace platform::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace platform::coro
#else
#error "No coroutine support: a C++20 compiler and standard library are required"
#endif
