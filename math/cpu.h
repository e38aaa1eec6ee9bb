// Run-time selection of the fused multiply-add code paths.
#ifndef TARN_MATH_CPU_H
#define TARN_MATH_CPU_H

#include <cpuid.h>

namespace tarn::math {

// 1 if the processor and the kernel support FMA (with the AVX state), 0
// otherwise; decided at the first call and cached (every thread computes
// the same value, so the race is benign).
inline int have_fma() {
  static int cached = -1;
  int v = __atomic_load_n(&cached, __ATOMIC_RELAXED);
  if (__builtin_expect(v >= 0, 1)) return v;
  unsigned a, b, c, d;
  v = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) && (c & bit_FMA) && (c & bit_OSXSAVE) && (c & bit_AVX)) {
    unsigned lo, hi;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    v = (lo & 6) == 6;
  }
  __atomic_store_n(&cached, v, __ATOMIC_RELAXED);
  return v;
}

}  // namespace tarn::math

// Defines name(args) to run body<true> on FMA hardware, else body<false>.
#define TARN_FMA_DISPATCH(ret, name, params, args)                                   \
  __attribute__((target("fma"))) static ret name##_fma params { return name##_body<true> args; } \
  static ret name##_plain params { return name##_body<false> args; }                 \
  extern "C" ret name params { return tarn::math::have_fma() ? name##_fma args : name##_plain args; }

#endif
