// Raw system calls.  Results are the kernel's: -4095..-1 is a negated error
// number.  `syscall_result` turns that into -1 with errno set.
#pragma once

#include <bits/syscall.h>
#include "runtime/thread.h"

namespace tarn {

// Issues Linux system calls on x86-64 and converts between C++ values and the kernel's registers.
// sys turns its arguments into longs through syscall_arg, and their number selects the raw_syscall
// overload. The result stays raw, so callers test it themselves or pass it to syscall_result,
// which stores errno in the current thread's descriptor. sys_cancellable converts arguments the
// same way but enters through cancellable_syscall.
inline long raw_syscall(long n) {
  long r;
  // The instruction itself overwrites rcx and r11, and the kernel may read or write memory through
  // pointer arguments, hence the clobbers.
  asm volatile("syscall" : "=a"(r) : "a"(n) : "rcx", "r11", "memory");
  return r;
}
inline long raw_syscall(long n, long a) {
  long r;
  asm volatile("syscall" : "=a"(r) : "a"(n), "D"(a) : "rcx", "r11", "memory");
  return r;
}
inline long raw_syscall(long n, long a, long b) {
  long r;
  asm volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b) : "rcx", "r11", "memory");
  return r;
}
inline long raw_syscall(long n, long a, long b, long c) {
  long r;
  asm volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
  return r;
}
inline long raw_syscall(long n, long a, long b, long c, long d) {
  long r;
  // The fourth argument travels in r10 because rcx is lost. No constraint letter names r10, so a
  // register variable pins it.
  register long r10 asm("r10") = d;
  asm volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c), "r"(r10) : "rcx", "r11", "memory");
  return r;
}
inline long raw_syscall(long n, long a, long b, long c, long d, long e) {
  long r;
  register long r10 asm("r10") = d;
  register long r8 asm("r8") = e;
  asm volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8) : "rcx", "r11", "memory");
  return r;
}
inline long raw_syscall(long n, long a, long b, long c, long d, long e, long f) {
  long r;
  register long r10 asm("r10") = d;
  register long r8 asm("r8") = e;
  register long r9 asm("r9") = f;
  asm volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
               : "rcx", "r11", "memory");
  return r;
}

// sys(SYS_x, args...) accepts pointers and integers alike.
template <typename T> struct is_pointer_type { static constexpr bool value = false; };
template <typename T> struct is_pointer_type<T*> { static constexpr bool value = true; };

template <typename T> inline long syscall_arg(T v) {
  if constexpr (is_pointer_type<T>::value) return reinterpret_cast<long>(v);
  else return static_cast<long>(v);
}
// nullptr has its own type, which is not a T* and cannot be static_cast to long.
inline long syscall_arg(decltype(nullptr)) { return 0; }

template <typename... A> inline long sys(long n, A... a) { return raw_syscall(n, syscall_arg(a)...); }

// As unsigned values, -4095 to -1 are the very top of the range: -2 is an error, while -4096 and
// ordinary addresses are not.
inline bool is_error_result(long r) { return static_cast<unsigned long>(r) > static_cast<unsigned long>(-4096L); }

inline long syscall_result(long r) {
  if (is_error_result(r)) {
    current_thread()->errno_value = static_cast<int>(-r);
    return -1;
  }
  return r;
}

inline void set_errno(int e) { current_thread()->errno_value = e; }

// The cancellable system-call entry (a cancellation point).  Returns the raw
// result; callers apply syscall_result.
long cancellable_syscall(long n, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0);

template <typename... A> inline long sys_cancellable(long n, A... a) {
  return cancellable_syscall(n, syscall_arg(a)...);
}

}  // namespace tarn
