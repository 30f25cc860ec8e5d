#pragma once
// C libraries call back into us: signal and request handlers, idle sources,
// thread entries. An exception that leaves such a callback ends the process,
// so every one of them runs its body through these. Failures never end the
// app once it runs; a callback that fails does its fallback instead.
#include <utility>

namespace orvane::platform {

// Runs `body`; if it throws anything, runs `on_failure` (which must not
// throw) and returns its value instead.
template <class Body, class OnFailure>
auto guarded(Body&& body, OnFailure&& on_failure) noexcept -> decltype(body()) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return std::forward<OnFailure>(on_failure)();
  }
}

template <auto Fn, auto... Fallback>
struct CCallback;

template <class R, class... A, R (*Fn)(A...), auto... Fallback>
struct CCallback<Fn, Fallback...> {
  static_assert(sizeof...(Fallback) <= 1, "one fallback value at most");
  static R call(A... args) noexcept {
    return guarded([&]() -> R { return Fn(args...); },
                   []() -> R {
                     if constexpr (sizeof...(Fallback) == 1) {
                       return static_cast<R>((Fallback, ...));
                     } else {
                       return R();
                     }
                   });
  }
};

// A function pointer to hand to C for the function `Fn`, which cannot throw:
// when `Fn` throws, it returns `Fallback` (a value-initialised result without
// one, nothing for void).
template <auto Fn, auto... Fallback>
inline constexpr auto c_callback = &CCallback<Fn, Fallback...>::call;

}  // namespace orvane::platform
