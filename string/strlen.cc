// strlen (kernels in string/scan.h).  No read touches a page that holds no
// byte of the string.
#include <string.h>

#include "string/cpu.h"
#include "string/scan.h"

namespace {

[[gnu::noinline]] size_t length_any(const char* s) {
  if (tarn::use_avx2()) return tarn::avx2::string_length(s);
  return tarn::string_length<tarn::simd::sse2>(s);
}

}  // namespace

extern "C" size_t strlen(const char* s) noexcept {
  using tarn::simd::sse2;
  // Strings that end within 16 bytes need no dispatch; the AVX2 kernel
  // goes on past the bytes seen.
  if (tarn::page_room(s, 16)) {
    uint32_t m = sse2::mask(sse2::eq(sse2::load(s), sse2::zero()));
    if (__builtin_expect(m != 0, 1)) return tarn::simd::ctz(m);
    if (tarn::known_avx2()) return tarn::avx2::string_length_after_16(s);
  }
  return length_any(s);
}
