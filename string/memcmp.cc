// memcmp and bcmp: the difference of the first differing bytes, taken as
// unsigned chars; 0 when the blocks are equal.
#include <string.h>
#include <strings.h>

#include "string/vec.h"

namespace {

template <class W>
[[gnu::always_inline]] inline int word_diff(const unsigned char* a, const unsigned char* b, W x, W y) {
  // Little-endian: the lowest set bit of x ^ y is in the first differing byte.
  unsigned i = tarn::vec::ctz(static_cast<unsigned long>(x ^ y)) / 8;
  return a[i] - b[i];
}

[[gnu::always_inline]] inline int compare(const unsigned char* a, const unsigned char* b, size_t n) {
  using namespace tarn::vec;
  if (n < 16) {
    if (n >= 8) {
      uint64_t x = load_word<uint64_t>(a), y = load_word<uint64_t>(b);
      if (x != y) return word_diff(a, b, x, y);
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
    for (size_t i = 0; i < n; i++)
      if (a[i] != b[i]) return a[i] - b[i];
    return 0;
  }
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    v128 e0 = _mm_cmpeq_epi8(load(a + i), load(b + i));
    v128 e1 = _mm_cmpeq_epi8(load(a + i + 16), load(b + i + 16));
    v128 e2 = _mm_cmpeq_epi8(load(a + i + 32), load(b + i + 32));
    v128 e3 = _mm_cmpeq_epi8(load(a + i + 48), load(b + i + 48));
    v128 all = _mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3));
    if (static_cast<unsigned>(_mm_movemask_epi8(all)) != 0xffff) break;
  }
  for (; i + 16 <= n; i += 16) {
    unsigned m = eq_mask(load(a + i), load(b + i)) ^ 0xffff;
    if (m) {
      i += ctz(m);
      return a[i] - b[i];
    }
  }
  if (i < n) {
    i = n - 16;
    unsigned m = eq_mask(load(a + i), load(b + i)) ^ 0xffff;
    if (m) {
      i += ctz(m);
      return a[i] - b[i];
    }
  }
  return 0;
}

}  // namespace

extern "C" int memcmp(const void* a, const void* b, size_t n) noexcept {
  return compare(static_cast<const unsigned char*>(a), static_cast<const unsigned char*>(b), n);
}

extern "C" int bcmp(const void* a, const void* b, size_t n) noexcept {
  return compare(static_cast<const unsigned char*>(a), static_cast<const unsigned char*>(b), n);
}
