// The block-copy kernels shared by memcpy, mempcpy, memmove and bcopy.
//
// Every kernel loads all the bytes of a step before it stores any of them,
// so copies of up to eight vectors are correct for any overlap; longer ones
// run forward when the destination lies below the source (or the blocks
// are disjoint) and backward otherwise.  They use SSE2, or AVX2 when the
// processor has it, and read no data that needs relocation.
#pragma once

#include "string/cpu.h"
#include "string/simd.h"
#include "string/vec.h"

namespace tarn {

// n <= 32, with general registers and at most one pair of 16-byte vectors.
[[gnu::always_inline]] inline void copy_small(unsigned char* d, const unsigned char* s, size_t n) {
  using namespace vec;
  if (n >= 16) {
    v128 a = load(s), b = load(s + n - 16);
    store(d, a);
    store(d + n - 16, b);
  } else if (n >= 8) {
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

// n > 32, any overlap: up to eight vectors are loaded before anything is
// stored; beyond that the direction follows the overlap.  Returns d.
template <class V>
TARN_INLINE void* move_above_32(unsigned char* d, const unsigned char* s, size_t n) {
  constexpr size_t w = V::width;
  if (w > 16 && n <= 2 * w) {  // 16-byte vectors start at 33 bytes, past this case
    auto a = V::load(s), b = V::load(s + n - w);
    V::store(d, a);
    V::store(d + n - w, b);
    return d;
  }
  if (n <= 4 * w) {
    auto a = V::load(s), b = V::load(s + w), c = V::load(s + n - 2 * w), e = V::load(s + n - w);
    V::store(d, a);
    V::store(d + w, b);
    V::store(d + n - 2 * w, c);
    V::store(d + n - w, e);
    return d;
  }
  if (n <= 8 * w) {
    auto a0 = V::load(s), a1 = V::load(s + w), a2 = V::load(s + 2 * w), a3 = V::load(s + 3 * w);
    auto b0 = V::load(s + n - 4 * w), b1 = V::load(s + n - 3 * w);
    auto b2 = V::load(s + n - 2 * w), b3 = V::load(s + n - w);
    V::store(d, a0);
    V::store(d + w, a1);
    V::store(d + 2 * w, a2);
    V::store(d + 3 * w, a3);
    V::store(d + n - 4 * w, b0);
    V::store(d + n - 3 * w, b1);
    V::store(d + n - 2 * w, b2);
    V::store(d + n - w, b3);
    return d;
  }
  if (static_cast<size_t>(d - s) >= n)
    copy_forward_large<V>(d, s, n);  // destination below the source, or no overlap
  else
    copy_backward_large<V>(d, s, n);
  return d;
}

// The AVX2 form, in string/avx2.cc.
#pragma GCC visibility push(hidden)
namespace avx2 {
void* move_above_32(unsigned char* d, const unsigned char* s, size_t n);
}  // namespace avx2
#pragma GCC visibility pop

// The whole of memmove; returns d.  Up to 32 bytes are copied inline, the
// rest by a tail call to the kernel of the processor's vector width, so the
// short copies need no stack frame.
[[gnu::always_inline]] inline void* move_bytes(unsigned char* d, const unsigned char* s, size_t n) {
  // The result is in its register from the start, so every short path
  // ends in its own return rather than a jump to a shared one.
  void* r = d;
  asm("" : "+a"(r));
  if (n > 32) {
    if (__builtin_expect(n <= 64, 1)) {
      using namespace vec;
      v128 a = load(s), b = load(s + 16), c = load(s + n - 32), e = load(s + n - 16);
      store(d, a);
      store(d + 16, b);
      store(d + n - 32, c);
      store(d + n - 16, e);
      return r;
    }
  } else {
    copy_small(d, s, n);
    return r;
  }
  if (use_avx2()) return avx2::move_above_32(d, s, n);
  return move_above_32<simd::sse2>(d, s, n);
}

}  // namespace tarn
