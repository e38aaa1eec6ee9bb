// The CPU check behind use_avx2().
#include <cpuid.h>

#include "string/cpu.h"

namespace tarn {

int string_vector_level;

int detect_string_vector_level() {
  int level = 1;
  unsigned a, b, c, d;
  if (__get_cpuid(1, &a, &b, &c, &d) && (c & bit_OSXSAVE) && (c & bit_AVX)) {
    unsigned lo, hi;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    // The system saves the vector registers' upper halves (XMM and YMM state).
    if ((lo & 6) == 6 && __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2)) level = 2;
  }
#ifdef TARN_STRING_VECTOR_LEVEL
  level = TARN_STRING_VECTOR_LEVEL;  // forced by a test build
#endif
  string_vector_level = level;
  return level;
}

}  // namespace tarn
