// strlen.
//
// Reads only aligned 16-byte blocks (and, in the bulk, aligned 64-byte
// groups of them), so no read touches a page that holds no byte of the
// string.
#include <string.h>

#include "string/vec.h"

extern "C" size_t strlen(const char* s) noexcept {
  using namespace tarn::vec;
  uintptr_t off = reinterpret_cast<uintptr_t>(s) & 15;
  const char* p = s - off;
  unsigned m = zero_mask(load_aligned(p)) >> off;
  if (m) return ctz(m);
  p += 16;
  while (reinterpret_cast<uintptr_t>(p) & 63) {
    m = zero_mask(load_aligned(p));
    if (m) return static_cast<size_t>(p - s) + ctz(m);
    p += 16;
  }
  for (;;) {
    v128 a = load_aligned(p), b = load_aligned(p + 16), c = load_aligned(p + 32), d = load_aligned(p + 48);
    v128 lo = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
    if (zero_mask(lo)) {
      uint64_t bits = zero_mask(a) | (uint64_t{zero_mask(b)} << 16) | (uint64_t{zero_mask(c)} << 32) |
                      (uint64_t{zero_mask(d)} << 48);
      return static_cast<size_t>(p - s) + ctz(bits);
    }
    p += 64;
  }
}
