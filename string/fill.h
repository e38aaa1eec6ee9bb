// The fill kernel behind memset for blocks above 128 bytes.
#pragma once

#include "string/simd.h"

namespace tarn {

template <class V>
TARN_INLINE void fill_large(unsigned char* d, int c, size_t n) {
  constexpr size_t w = V::width;
  auto v = V::splat(c);
  V::store(d, v);
  unsigned char* p = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(d) + w) & ~uintptr_t{w - 1});
  unsigned char* stop = d + n - 4 * w;
  while (p < stop) {
    V::store_aligned(p, v);
    V::store_aligned(p + w, v);
    V::store_aligned(p + 2 * w, v);
    V::store_aligned(p + 3 * w, v);
    p += 4 * w;
  }
  V::store(d + n - 4 * w, v);
  V::store(d + n - 3 * w, v);
  V::store(d + n - 2 * w, v);
  V::store(d + n - w, v);
}

#pragma GCC visibility push(hidden)
namespace avx2 {
void fill_large(unsigned char* d, int c, size_t n);
}
#pragma GCC visibility pop

}  // namespace tarn
