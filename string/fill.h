// The fill kernels behind memset, bzero and explicit_bzero.
#pragma once

#include "string/cpu.h"
#include "string/scan.h"
#include "string/simd.h"
#include "string/vec.h"

namespace tarn {

// n <= 32.
[[gnu::always_inline]] inline void fill_small(unsigned char* d, int c, size_t n) {
  using namespace vec;
  uint64_t x = static_cast<unsigned char>(c) * ones;
  if (n >= 16) {
    v128 v = _mm_set1_epi64x(static_cast<long long>(x));
    store(d, v);
    store(d + n - 16, v);
  } else if (n >= 8) {
    store_word(d, x);
    store_word(d + n - 8, x);
  } else if (n >= 4) {
    store_word(d, static_cast<uint32_t>(x));
    store_word(d + n - 4, static_cast<uint32_t>(x));
  } else if (n >= 2) {
    store_word(d, static_cast<uint16_t>(x));
    store_word(d + n - 2, static_cast<uint16_t>(x));
  } else if (n) {
    *d = static_cast<unsigned char>(c);
  }
}

// n > 32; returns d.
template <class V>
TARN_INLINE void* fill_above_32(unsigned char* d, int c, size_t n) {
  constexpr size_t w = V::width;
  auto v = V::splat(c);
  if (w > 16 && n <= 2 * w) {  // 16-byte vectors start at 33 bytes, past this case
    V::store(d, v);
    V::store(d + n - w, v);
    return d;
  }
  if (n <= 4 * w) {
    V::store(d, v);
    V::store(d + w, v);
    V::store(d + n - 2 * w, v);
    V::store(d + n - w, v);
    return d;
  }
  unsigned char* end = d + n;
  if (n <= 8 * w) {
    V::store(d, v);
    V::store(d + w, v);
    V::store(d + 2 * w, v);
    V::store(d + 3 * w, v);
    V::store(end - 4 * w, v);
    V::store(end - 3 * w, v);
    V::store(end - 2 * w, v);
    V::store(end - w, v);
    return d;
  }
  // One unaligned store at each end and aligned ones between them: groups
  // of four from the start, then the four that end at the last boundary.
  V::store(d, v);
  unsigned char* p = align_down(d + w, w);
  unsigned char* t = align_down(end, w);
  for (; p < t - 4 * w; p += 4 * w) {
    V::store_aligned(p, v);
    V::store_aligned(p + w, v);
    V::store_aligned(p + 2 * w, v);
    V::store_aligned(p + 3 * w, v);
  }
  V::store_aligned(t - 4 * w, v);
  V::store_aligned(t - 3 * w, v);
  V::store_aligned(t - 2 * w, v);
  V::store_aligned(t - w, v);
  V::store(end - w, v);
  return d;
}

#pragma GCC visibility push(hidden)
namespace avx2 {
void* fill_above_32(unsigned char* d, int c, size_t n);
}
#pragma GCC visibility pop

// The whole of memset; returns d.  Up to 64 bytes are stored inline, the
// rest by a tail call to the kernel of the processor's vector width.
[[gnu::always_inline]] inline void* fill(unsigned char* d, int c, size_t n) {
  // The result is in its register from the start, so every short path
  // ends in its own return rather than a jump to a shared one.
  void* r = d;
  asm("" : "+a"(r));
  using namespace vec;
  v128 v = _mm_set1_epi8(static_cast<char>(c));
  asm("" : "+x"(v));  // started before the first branch
  if (__builtin_expect(n < 16, 1)) {
    uint64_t x = static_cast<unsigned char>(c) * ones;
    if (__builtin_expect(n >= 8, 1)) {
      store_word(d, x);
      store_word(d + n - 8, x);
    } else if (n >= 4) {
      store_word(d, static_cast<uint32_t>(x));
      store_word(d + n - 4, static_cast<uint32_t>(x));
    } else if (n >= 2) {
      store_word(d, static_cast<uint16_t>(x));
      store_word(d + n - 2, static_cast<uint16_t>(x));
    } else if (n) {
      *d = static_cast<unsigned char>(c);
    }
    return r;
  }
  if (n <= 32) {
    store(d, v);
    store(d + n - 16, v);
    return r;
  }
  if (__builtin_expect(n <= 64, 1)) {
    store(d, v);
    store(d + 16, v);
    store(d + n - 32, v);
    store(d + n - 16, v);
    return r;
  }
  if (use_avx2()) return avx2::fill_above_32(d, c, n);
  return fill_above_32<simd::sse2>(d, c, n);
}

}  // namespace tarn
