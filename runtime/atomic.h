// Small wrappers around the compiler's atomic builtins.  Everything here is
// sequentially consistent unless the name says otherwise.
#pragma once

namespace tarn {

template <typename T> inline T atomic_load(const volatile T* p) { return __atomic_load_n(p, __ATOMIC_SEQ_CST); }
template <typename T> inline T atomic_load_relaxed(const volatile T* p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
template <typename T> inline void atomic_store(volatile T* p, T v) { __atomic_store_n(p, v, __ATOMIC_SEQ_CST); }
template <typename T> inline T atomic_swap(volatile T* p, T v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
template <typename T> inline T atomic_fetch_add(volatile T* p, T v) { return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST); }
template <typename T> inline T atomic_fetch_or(volatile T* p, T v) { return __atomic_fetch_or(p, v, __ATOMIC_SEQ_CST); }
template <typename T> inline T atomic_fetch_and(volatile T* p, T v) { return __atomic_fetch_and(p, v, __ATOMIC_SEQ_CST); }

// Compare-and-swap: returns the value found (equal to `expected` on success).
template <typename T> inline T atomic_cas(volatile T* p, T expected, T desired) {
  __atomic_compare_exchange_n(p, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return expected;
}

inline void atomic_barrier() { __atomic_thread_fence(__ATOMIC_SEQ_CST); }
inline void spin_pause() { __builtin_ia32_pause(); }
inline void compiler_barrier() { asm volatile("" ::: "memory"); }

}  // namespace tarn
