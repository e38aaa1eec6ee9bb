// strcmp and strncmp: the difference of the first differing bytes as
// unsigned chars.
//
// Both strings are read 16 bytes at a time with unaligned loads while
// neither load could reach into the next page; near a page end the loop
// steps byte by byte until both pointers are past it, so no read touches a
// page that holds no byte of either string.
#include <string.h>

#include "string/vec.h"

namespace {

constexpr uintptr_t page_mask = 4095;

[[gnu::always_inline]] inline bool room(const unsigned char* a, const unsigned char* b, uintptr_t bytes) {
  return ((reinterpret_cast<uintptr_t>(a) & page_mask) <= 4096 - bytes) &&
         ((reinterpret_cast<uintptr_t>(b) & page_mask) <= 4096 - bytes);
}

// Bit i set when a[i] differs from b[i] or a[i] is zero.
[[gnu::always_inline]] inline unsigned stop_mask(tarn::vec::v128 x, tarn::vec::v128 y) {
  using namespace tarn::vec;
  return (eq_mask(x, y) ^ 0xffff) | zero_mask(x);
}

}  // namespace

extern "C" int strcmp(const char* l, const char* r) noexcept {
  using namespace tarn::vec;
  auto a = reinterpret_cast<const unsigned char*>(l);
  auto b = reinterpret_cast<const unsigned char*>(r);
  for (;;) {
    if (room(a, b, 64)) {
      v128 x0 = load(a), y0 = load(b);
      unsigned m = stop_mask(x0, y0);
      if (m) return a[ctz(m)] - b[ctz(m)];
      v128 x1 = load(a + 16), y1 = load(b + 16), x2 = load(a + 32), y2 = load(b + 32);
      v128 x3 = load(a + 48), y3 = load(b + 48);
      // A byte position stops the scan when the bytes differ or are zero:
      // min(x, x == y ? 0xff : 0) is zero exactly there.
      v128 s1 = _mm_min_epu8(x1, _mm_cmpeq_epi8(x1, y1));
      v128 s2 = _mm_min_epu8(x2, _mm_cmpeq_epi8(x2, y2));
      v128 s3 = _mm_min_epu8(x3, _mm_cmpeq_epi8(x3, y3));
      v128 lo = _mm_min_epu8(_mm_min_epu8(s1, s2), s3);
      if (zero_mask(lo)) {
        uint64_t bits = (uint64_t{zero_mask(s1)} << 16) | (uint64_t{zero_mask(s2)} << 32) |
                        (uint64_t{zero_mask(s3)} << 48);
        unsigned i = ctz(bits);
        return a[i] - b[i];
      }
      a += 64;
      b += 64;
    } else if (room(a, b, 16)) {
      unsigned m = stop_mask(load(a), load(b));
      if (m) return a[ctz(m)] - b[ctz(m)];
      a += 16;
      b += 16;
    } else {
      // Byte steps until both pointers have left the end of their page.
      for (int i = 0; i < 16; i++) {
        if (*a != *b || *a == 0) return *a - *b;
        a++;
        b++;
      }
    }
  }
}

extern "C" int strncmp(const char* l, const char* r, size_t n) noexcept {
  using namespace tarn::vec;
  auto a = reinterpret_cast<const unsigned char*>(l);
  auto b = reinterpret_cast<const unsigned char*>(r);
  while (n) {
    if (room(a, b, 16)) {
      unsigned m = stop_mask(load(a), load(b));
      if (n < 16) m |= 1u << n;  // the count ends the comparison
      if (m) {
        unsigned i = ctz(m);
        return i < n ? a[i] - b[i] : 0;
      }
      a += 16;
      b += 16;
      n -= 16;
    } else {
      for (int i = 0; i < 16 && n; i++, n--) {
        if (*a != *b || *a == 0) return *a - *b;
        a++;
        b++;
      }
    }
  }
  return 0;
}
