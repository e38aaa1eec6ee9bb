// The block-copy kernels shared by memcpy, mempcpy, memmove and bcopy.
//
// Both directions load everything a step needs before storing it, so
// copy_forward is correct whenever dst lies below src (or the ranges are
// disjoint) and copy_backward whenever dst lies above src.  They use only
// SSE2, or AVX2 when the processor has it, and read no data that needs
// relocation.
#pragma once

#include "string/cpu.h"
#include "string/simd.h"
#include "string/vec.h"

namespace tarn {

// n <= 128: every byte is loaded before any is stored, so any overlap works.
[[gnu::always_inline]] inline void copy_small(unsigned char* d, const unsigned char* s, size_t n) {
  using namespace vec;
  if (n <= 16) {
    if (n >= 8) {
      uint64_t a = load_word<uint64_t>(s), b = load_word<uint64_t>(s + n - 8);
      store_word(d, a);
      store_word(d + n - 8, b);
    } else if (n >= 4) {
      uint32_t a = load_word<uint32_t>(s), b = load_word<uint32_t>(s + n - 4);
      store_word(d, a);
      store_word(d + n - 4, b);
    } else if (n >= 2) {
      uint16_t a = load_word<uint16_t>(s), b = load_word<uint16_t>(s + n - 2);
      store_word(d, a);
      store_word(d + n - 2, b);
    } else if (n) {
      *d = *s;
    }
    return;
  }
  if (n <= 32) {
    v128 a = load(s), b = load(s + n - 16);
    store(d, a);
    store(d + n - 16, b);
    return;
  }
  if (n <= 64) {
    v128 a = load(s), b = load(s + 16), c = load(s + n - 32), e = load(s + n - 16);
    store(d, a);
    store(d + 16, b);
    store(d + n - 32, c);
    store(d + n - 16, e);
    return;
  }
  v128 a0 = load(s), a1 = load(s + 16), a2 = load(s + 32), a3 = load(s + 48);
  v128 b0 = load(s + n - 64), b1 = load(s + n - 48), b2 = load(s + n - 32), b3 = load(s + n - 16);
  store(d, a0);
  store(d + 16, a1);
  store(d + 32, a2);
  store(d + 48, a3);
  store(d + n - 64, b0);
  store(d + n - 48, b1);
  store(d + n - 32, b2);
  store(d + n - 16, b3);
}

// n >= 4 * V::width, dst below src or disjoint: aligned stores of four
// vectors per step, head and tail stored last from values loaded first.
template <class V>
TARN_INLINE void copy_forward_large(unsigned char* d, const unsigned char* s, size_t n) {
  constexpr size_t w = V::width;
  auto head = V::load(s);
  auto t0 = V::load(s + n - 4 * w), t1 = V::load(s + n - 3 * w);
  auto t2 = V::load(s + n - 2 * w), t3 = V::load(s + n - w);
  size_t skew = w - (reinterpret_cast<uintptr_t>(d) & (w - 1));
  unsigned char* dp = d + skew;
  const unsigned char* sp = s + skew;
  unsigned char* stop = d + n - 4 * w;
  while (dp < stop) {
    auto x0 = V::load(sp), x1 = V::load(sp + w), x2 = V::load(sp + 2 * w), x3 = V::load(sp + 3 * w);
    V::store_aligned(dp, x0);
    V::store_aligned(dp + w, x1);
    V::store_aligned(dp + 2 * w, x2);
    V::store_aligned(dp + 3 * w, x3);
    dp += 4 * w;
    sp += 4 * w;
  }
  V::store(d + n - 4 * w, t0);
  V::store(d + n - 3 * w, t1);
  V::store(d + n - 2 * w, t2);
  V::store(d + n - w, t3);
  V::store(d, head);
}

// n >= 4 * V::width, dst above src.
template <class V>
TARN_INLINE void copy_backward_large(unsigned char* d, const unsigned char* s, size_t n) {
  constexpr size_t w = V::width;
  auto h0 = V::load(s), h1 = V::load(s + w), h2 = V::load(s + 2 * w), h3 = V::load(s + 3 * w);
  auto tail = V::load(s + n - w);
  unsigned char* ep = reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(d + n) & ~uintptr_t{w - 1});
  const unsigned char* sp = s + (ep - d);
  unsigned char* stop = d + 4 * w;
  while (ep > stop) {
    ep -= 4 * w;
    sp -= 4 * w;
    auto x0 = V::load(sp), x1 = V::load(sp + w), x2 = V::load(sp + 2 * w), x3 = V::load(sp + 3 * w);
    V::store_aligned(ep + 3 * w, x3);
    V::store_aligned(ep + 2 * w, x2);
    V::store_aligned(ep + w, x1);
    V::store_aligned(ep, x0);
  }
  V::store(d + n - w, tail);
  V::store(d, h0);
  V::store(d + w, h1);
  V::store(d + 2 * w, h2);
  V::store(d + 3 * w, h3);
}

// The AVX2 forms, in string/avx2.cc (n > 128).
#pragma GCC visibility push(hidden)
namespace avx2 {
void copy_forward_large(unsigned char* d, const unsigned char* s, size_t n);
void copy_backward_large(unsigned char* d, const unsigned char* s, size_t n);
}  // namespace avx2
#pragma GCC visibility pop

TARN_INLINE void copy_forward_large_any(unsigned char* d, const unsigned char* s, size_t n) {
  dispatch([=] { avx2::copy_forward_large(d, s, n); }, [=] { copy_forward_large<simd::sse2>(d, s, n); });
}

[[gnu::always_inline]] inline void copy_forward(unsigned char* d, const unsigned char* s, size_t n) {
  if (n <= 128)
    copy_small(d, s, n);
  else
    copy_forward_large_any(d, s, n);
}

}  // namespace tarn
