// strcpy, stpcpy and strcat (kernel in string/compare.h).
#include <string.h>

#include "string/compare.h"
#include "string/cpu.h"

namespace {

[[gnu::noinline]] char* copy_any(unsigned char* d, const unsigned char* s) {
  if (tarn::use_avx2()) return tarn::avx2::copy_string(d, s);
  return tarn::copy_string<tarn::simd::sse2>(d, s);
}

TARN_INLINE char* copy(char* d, const char* s) {
  auto dp = reinterpret_cast<unsigned char*>(d);
  auto sp = reinterpret_cast<const unsigned char*>(s);
  using tarn::simd::sse2;
  // Strings that end within 16 bytes need no dispatch.
  if (tarn::page_room(sp, 16)) {
    // The lowest set bit is the terminator's index; whatever follows the string can only set
    // higher ones.
    uint32_t m = sse2::mask(sse2::eq(sse2::load(sp), sse2::zero()));
    if (__builtin_expect(m != 0, 1)) {
      size_t k = tarn::simd::ctz(m);
      // The terminator is copied too: for "abc", k is 3, four bytes are written and d + 3 is
      // returned, the address of the new terminator.
      tarn::copy_small(dp, sp, k + 1);
      return d + k;
    }
  }
  if (tarn::known_avx2()) return tarn::avx2::copy_string(dp, sp);
  return copy_any(dp, sp);
}

}  // namespace

extern "C" char* stpcpy(char* __restrict dst, const char* __restrict src) noexcept { return copy(dst, src); }

extern "C" char* strcpy(char* __restrict dst, const char* __restrict src) noexcept {
  // The end that copy returns is dropped, as strcpy returns the start.
  copy(dst, src);
  return dst;
}

extern "C" char* strcat(char* __restrict dst, const char* __restrict src) noexcept {
  // The copy starts on the old terminator, so dst needs room for both strings and one zero.
  copy(dst + strlen(dst), src);
  return dst;
}
