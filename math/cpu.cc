// Detection of the fused multiply-add instructions (math/cpu.h).
#include "math/cpu.h"

#include <cpuid.h>

namespace tarn::math {

int fma_state = -1;

__attribute__((noinline, cold)) int detect_fma() {
  unsigned a, b, c, d;
  int v = 0;
  __cpuid(1, a, b, c, d);  // leaf 1 exists on every x86-64 processor
  if ((c & bit_FMA) && (c & bit_OSXSAVE) && (c & bit_AVX)) {
    unsigned lo, hi;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    v = (lo & 6) == 6;
  }
  __atomic_store_n(&fma_state, v, __ATOMIC_RELAXED);
  return v;
}

}  // namespace tarn::math
