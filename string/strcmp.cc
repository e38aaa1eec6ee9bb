// strcmp and strncmp: the difference of the first differing bytes as
// unsigned chars (kernels in string/compare.h).
#include <string.h>

#include "string/compare.h"
#include "string/cpu.h"
#include "string/evex.h"

namespace {

[[gnu::noinline]] int compare_any(const unsigned char* a, const unsigned char* b) {
  if (tarn::use_avx2()) return tarn::avx2::compare_strings(a, b);
  return tarn::compare_strings<tarn::simd::sse2>(a, b);
}

}  // namespace

// strcmp itself is in string/evex.cc, and comes here below the EVEX level.
int tarn::older::strcmp(const char* l, const char* r) {
  auto a = reinterpret_cast<const unsigned char*>(l);
  auto b = reinterpret_cast<const unsigned char*>(r);
  using tarn::simd::sse2;
  // Strings that differ or end within 16 bytes need no dispatch.
  if (tarn::page_room2(a, b, 16)) {
    uint32_t m = tarn::stop_mask<sse2>(a, b);
    if (__builtin_expect(m != 0, 1)) return a[tarn::simd::ctz(m)] - b[tarn::simd::ctz(m)];
  }
  if (tarn::known_avx2()) return tarn::avx2::compare_strings(a, b);
  return compare_any(a, b);
}

namespace {

[[gnu::noinline]] int compare_n_any(const unsigned char* a, const unsigned char* b, size_t n) {
  if (n > 16 && tarn::use_avx2()) return tarn::avx2::compare_strings_n(a, b, n);
  return tarn::compare_strings_n<tarn::simd::sse2>(a, b, n);
}

}  // namespace

extern "C" int strncmp(const char* l, const char* r, size_t n) noexcept {
  auto a = reinterpret_cast<const unsigned char*>(l);
  auto b = reinterpret_cast<const unsigned char*>(r);
  if (n > 16 && tarn::known_avx2()) return tarn::avx2::compare_strings_n(a, b, n);
  return compare_n_any(a, b, n);
}
