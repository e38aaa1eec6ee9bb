// The CPU check behind use_avx2() and known_evex().
#include <cpuid.h>

#include "string/cpu.h"

namespace tarn {

int string_vector_level;
constinit unsigned long string_evex_guard = 4096;

int detect_string_vector_level() {
  int level = 1;
  unsigned a, b, c, d;
  // Each CPUID traps to the hypervisor on a virtual machine (microseconds
  // each), so the highest leaf is not asked for: leaf 1 exists on every
  // x86-64 processor, and one that has AVX also enumerates its saved state
  // in leaf 13, so it has leaf 7.
  __cpuid(1, a, b, c, d);
  if ((c & bit_OSXSAVE) && (c & bit_AVX)) {
    unsigned lo, hi;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    // The system saves the vector registers' upper halves (XMM and YMM state).
    __cpuid_count(7, 0, a, b, c, d);
    if ((lo & 6) == 6 && (b & bit_AVX2)) {
      level = 2;
      // ... and the mask registers and the upper ZMM state (opmask,
      // ZMM_Hi256 and Hi16_ZMM, which holds ymm16-31), with AVX512F, BW,
      // VL and the BMI instructions the EVEX kernels use.
      constexpr unsigned want = bit_AVX512F | bit_AVX512BW | bit_AVX512VL | bit_BMI | bit_BMI2;
      if ((lo & 0xe6) == 0xe6 && (b & want) == want) level = 3;
    }
  }
#ifdef TARN_STRING_VECTOR_LEVEL
  // A test build caps the level, to run the older kernels here.
  if (level > TARN_STRING_VECTOR_LEVEL) level = TARN_STRING_VECTOR_LEVEL;
#endif
  string_evex_guard = level == 3 ? 0 : 4096;
  string_vector_level = level;
  return level;
}

}  // namespace tarn
