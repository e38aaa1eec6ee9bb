// The vector instruction set the string kernels use, found once by a CPU
// check at the first call.
//
// The answer lives in a hidden variable reached PC-relative and the check is
// a direct call, so the routines that use it still run before the library
// has relocated itself.
#pragma once

namespace tarn {

// 0 not yet known, 1 SSE2, 2 AVX2.
extern int string_vector_level __attribute__((visibility("hidden")));
int detect_string_vector_level() __attribute__((visibility("hidden"), noinline, cold));

// Runs avx2() or sse2().  The known levels branch straight to the kernel
// (a tail call for AVX2); only the very first call goes through the cold
// check, so the fast paths need no stack frame.
template <class Avx2, class Sse2>
[[gnu::noinline, gnu::cold]] auto dispatch_first(Avx2 avx2, Sse2 sse2) {
  return detect_string_vector_level() == 2 ? avx2() : sse2();
}

template <class Avx2, class Sse2>
[[gnu::always_inline]] inline auto dispatch(Avx2 avx2, Sse2 sse2) {
  int level = string_vector_level;
  if (__builtin_expect(level == 2, 1)) return avx2();
  if (level == 1) return sse2();
  return dispatch_first(avx2, sse2);
}

[[gnu::always_inline]] inline bool use_avx2() {
  int level = string_vector_level;
  if (__builtin_expect(level == 0, 0)) level = detect_string_vector_level();
  return level == 2;
}

}  // namespace tarn
