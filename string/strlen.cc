// strlen (kernel in string/scan.h).  No read touches a page that holds no
// byte of the string.
#include <string.h>

#include "string/cpu.h"
#include "string/scan.h"

namespace tarn {
[[gnu::noinline]] size_t strlen_sse2(const char* s) {
  if (use_avx2()) return tarn::avx2::string_length(s);
  return tarn::string_length<tarn::simd::sse2>(s);
}
}

extern "C" size_t strlen(const char* s) noexcept {
  using tarn::simd::sse2;
  if (tarn::page_room(s, 16)) {
    uint32_t m = sse2::mask(sse2::eq(sse2::load(s), sse2::zero()));
    if (__builtin_expect(m != 0, 1)) return tarn::simd::ctz(m);
  }
  if (__builtin_expect(tarn::string_vector_level == 2, 1)) return tarn::avx2::string_length(s);
  return tarn::strlen_sse2(s);
}
