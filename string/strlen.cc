// strlen below the EVEX level (kernels in string/scan.h).  No read touches a page that holds no
// byte of the string.
#include <string.h>

#include "string/cpu.h"
#include "string/evex.h"
#include "string/scan.h"

namespace {

[[gnu::noinline]] size_t length_any(const char* s) {
  if (tarn::use_avx2()) return tarn::avx2::string_length(s);
  return tarn::string_length<tarn::simd::sse2>(s);
}

}  // namespace

// strlen itself is in string/evex.cc, and comes here below the EVEX level.
size_t tarn::older::strlen(const char* s) {
  using tarn::simd::sse2;
  // Strings that end within 80 bytes need no dispatch: the first 16 bytes
  // on their own, the next 64 under one test.
  if (tarn::page_room(s, 80)) {
    const auto z = sse2::zero();
    uint32_t m = sse2::mask(sse2::eq(sse2::load(s), z));
    if (__builtin_expect(m != 0, 1)) return tarn::simd::ctz(m);
    uint64_t m4 = sse2::mask(sse2::eq(sse2::load(s + 16), z)) | sse2::mask(sse2::eq(sse2::load(s + 32), z)) << 16 |
                  uint64_t{sse2::mask(sse2::eq(sse2::load(s + 48), z))} << 32 |
                  uint64_t{sse2::mask(sse2::eq(sse2::load(s + 64), z))} << 48;
    if (__builtin_expect(m4 != 0, 1)) return 16 + tarn::simd::ctz(m4);
    if (tarn::known_avx2()) return tarn::avx2::string_length_from(s, s + 80);
  }
  return length_any(s);
}
