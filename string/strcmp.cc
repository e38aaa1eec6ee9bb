// strcmp and strncmp: the difference of the first differing bytes as
// unsigned chars (kernels in string/compare.h).
#include <string.h>

#include "string/compare.h"
#include "string/cpu.h"

extern "C" int strcmp(const char* l, const char* r) noexcept {
  auto a = reinterpret_cast<const unsigned char*>(l);
  auto b = reinterpret_cast<const unsigned char*>(r);
  using tarn::simd::sse2;
  // Strings that differ or end within 16 bytes need no dispatch.
  if (tarn::page_room(a, 16) && tarn::page_room(b, 16)) {
    uint32_t m = sse2::mask(sse2::eq(tarn::stops<sse2>(sse2::load(a), sse2::load(b)), sse2::zero()));
    if (m) return a[tarn::simd::ctz(m)] - b[tarn::simd::ctz(m)];
  }
  return tarn::dispatch([=] { return tarn::avx2::compare_strings(a, b); },
                        [=] { return tarn::compare_strings<sse2>(a, b); });
}

extern "C" int strncmp(const char* l, const char* r, size_t n) noexcept {
  auto a = reinterpret_cast<const unsigned char*>(l);
  auto b = reinterpret_cast<const unsigned char*>(r);
  using tarn::simd::sse2;
  if (n <= 16) return tarn::compare_strings_n<sse2>(a, b, n);
  return tarn::dispatch([=] { return tarn::avx2::compare_strings_n(a, b, n); },
                        [=] { return tarn::compare_strings_n<sse2>(a, b, n); });
}
