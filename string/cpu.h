// The vector instruction set the string kernels use, found once by a CPU
// check at the first call.
//
// The answer lives in a hidden variable reached PC-relative and the check is
// a direct call, so the routines that use it still run before the library
// has relocated itself.
#pragma once

namespace tarn {

// 0 not yet known, 1 SSE2, 2 AVX2, 3 AVX2 and the EVEX forms (AVX512VL
// and AVX512BW, 32-byte vectors with mask registers).
extern int string_vector_level __attribute__((visibility("hidden")));
int detect_string_vector_level() __attribute__((visibility("hidden"), noinline, cold));

// The exported routines branch on this first: `if (use_avx2()) return
// avx2::kernel(...)` becomes a compare and a jump straight into the AVX2
// kernel, and only the very first call goes through the check.
[[gnu::always_inline]] inline bool use_avx2() {
  int level = string_vector_level;
  if (__builtin_expect(level >= 2, 1)) return true;
  if (__builtin_expect(level == 0, 0)) return detect_string_vector_level() >= 2;
  return false;
}

// Only the compare of use_avx2(): the exported routines branch on this to
// the AVX2 kernel and leave the first call and the SSE2 level to an
// out-of-line function that calls use_avx2(), so their fast paths need no
// stack frame.
[[gnu::always_inline]] inline bool known_avx2() { return __builtin_expect(string_vector_level >= 2, 1); }

// The EVEX level, known (the first call finds 0 here and goes on to the
// paths that run the check).
[[gnu::always_inline]] inline bool known_evex() { return __builtin_expect(string_vector_level == 3, 1); }

// The EVEX level, running the check at the first call.
[[gnu::always_inline]] inline bool use_evex() {
  int level = string_vector_level;
  if (__builtin_expect(level == 3, 1)) return true;
  if (__builtin_expect(level == 0, 0)) return detect_string_vector_level() == 3;
  return false;
}

// 0 at the EVEX level, 4096 below it and before the check.  The EVEX
// routines fold it into the page-room test their first reads make anyway,
// so that at the EVEX level the choice costs no branch of its own: below
// it the test fails, and the longer path that follows tests the level
// itself.
extern unsigned long string_evex_guard __attribute__((visibility("hidden")));

// At the EVEX level, a read of `bytes` bytes at p stays within p's page.
[[gnu::always_inline]] inline bool evex_room(const void* p, unsigned long bytes) {
  return ((reinterpret_cast<unsigned long>(p) & 4095) | string_evex_guard) <= 4096 - bytes;
}

}  // namespace tarn
