// memcmp and bcmp: the difference of the first differing bytes, taken as
// unsigned chars; 0 when the blocks are equal.
#include <string.h>
#include <strings.h>

#include "string/compare.h"
#include "string/cpu.h"

namespace {

// Compares two blocks by size: under 16 bytes with words or single bytes, up to 32 with the SSE2
// kernel, and above that with the kernel the processor supports. This out-of-line function makes
// that last choice when known_avx2() has not already settled it.
[[gnu::noinline]] int compare_any(const unsigned char* a, const unsigned char* b, size_t n) {
  if (tarn::use_avx2()) return tarn::avx2::compare_blocks(a, b, n);
  return tarn::compare_blocks<tarn::simd::sse2>(a, b, n);
}

template <class W>
TARN_INLINE int word_diff(const unsigned char* a, const unsigned char* b, W x, W y) {
  // Little-endian: the lowest set bit of x ^ y is in the first differing byte.
  unsigned i = tarn::simd::ctz(static_cast<uint64_t>(x ^ y)) / 8;
  // For a lowest differing bit of 19, i is 19 / 8 = 2, so the result comes from a[2] and b[2].
  return a[i] - b[i];
}

TARN_INLINE int compare(const unsigned char* a, const unsigned char* b, size_t n) {
  using namespace tarn::vec;
  if (n < 16) {
    if (n >= 8) {
      uint64_t x = load_word<uint64_t>(a), y = load_word<uint64_t>(b);
      if (x != y) return word_diff(a, b, x, y);
      // The last eight bytes may overlap the first eight: for n = 11 they start at 3. The shared
      // bytes are already known to be equal, so the first difference found is still the earliest.
      x = load_word<uint64_t>(a + n - 8);
      y = load_word<uint64_t>(b + n - 8);
      if (x != y) return word_diff(a + n - 8, b + n - 8, x, y);
      return 0;
    }
    if (n >= 4) {
      uint32_t x = load_word<uint32_t>(a), y = load_word<uint32_t>(b);
      if (x != y) return word_diff(a, b, x, y);
      x = load_word<uint32_t>(a + n - 4);
      y = load_word<uint32_t>(b + n - 4);
      if (x != y) return word_diff(a + n - 4, b + n - 4, x, y);
      return 0;
    }
    // At most three bytes are left to compare here, and n = 0 gives 0.
    for (size_t i = 0; i < n; i++)
      if (a[i] != b[i]) return a[i] - b[i];
    return 0;
  }
  if (n <= 32) return tarn::compare_blocks<tarn::simd::sse2>(a, b, n);
  if (tarn::known_avx2()) return tarn::avx2::compare_blocks(a, b, n);
  return compare_any(a, b, n);
}

}  // namespace

extern "C" int memcmp(const void* a, const void* b, size_t n) noexcept {
  return compare(static_cast<const unsigned char*>(a), static_cast<const unsigned char*>(b), n);
}

extern "C" int bcmp(const void* a, const void* b, size_t n) noexcept {
  return compare(static_cast<const unsigned char*>(a), static_cast<const unsigned char*>(b), n);
}
