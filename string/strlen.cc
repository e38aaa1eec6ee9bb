// strlen (kernel in string/scan.h).  It reads only aligned blocks, so no
// read touches a page that holds no byte of the string.
#include <string.h>

#include "string/compare.h"
#include "string/cpu.h"
#include "string/scan.h"

extern "C" size_t strlen(const char* s) noexcept {
  using tarn::simd::sse2;
  // Short strings end in the first aligned block: no dispatch for them.
  uintptr_t off = reinterpret_cast<uintptr_t>(s) & 15;
  uint32_t m = sse2::mask(sse2::eq(sse2::load_aligned(s - off), sse2::zero())) >> off;
  if (m) return tarn::simd::ctz(m);
  return tarn::dispatch([=] { return tarn::avx2::string_length(s); }, [=] { return tarn::string_length<sse2>(s); });
}
