// The block-copy kernels shared by memcpy, mempcpy, memmove and bcopy.
//
// Both directions load everything a step needs before storing it, so
// copy_forward is correct whenever dst lies below src (or the ranges are
// disjoint) and copy_backward whenever dst lies above src.  They use only
// SSE2 and the string-move instruction and read no global data.
#pragma once

#include "string/vec.h"

namespace tarn {

// From this size on the processor's string-move instruction wins.
inline constexpr size_t rep_move_threshold = 2048;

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

// n > 128, dst below src or disjoint.
[[gnu::always_inline]] inline void copy_forward_large(unsigned char* d, const unsigned char* s, size_t n) {
  using namespace vec;
  if (n >= rep_move_threshold) {
    // Byte-granular string move: correct for a destination below the
    // source even when they overlap.
    asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
    return;
  }
  v128 head = load(s);
  v128 t0 = load(s + n - 64), t1 = load(s + n - 48), t2 = load(s + n - 32), t3 = load(s + n - 16);
  size_t skew = 16 - (reinterpret_cast<uintptr_t>(d) & 15);
  unsigned char* dp = d + skew;
  const unsigned char* sp = s + skew;
  unsigned char* stop = d + n - 64;
  while (dp < stop) {
    v128 x0 = load(sp), x1 = load(sp + 16), x2 = load(sp + 32), x3 = load(sp + 48);
    store_aligned(dp, x0);
    store_aligned(dp + 16, x1);
    store_aligned(dp + 32, x2);
    store_aligned(dp + 48, x3);
    dp += 64;
    sp += 64;
  }
  store(d + n - 64, t0);
  store(d + n - 48, t1);
  store(d + n - 32, t2);
  store(d + n - 16, t3);
  store(d, head);
}

// n > 128, dst above src.
[[gnu::always_inline]] inline void copy_backward_large(unsigned char* d, const unsigned char* s, size_t n) {
  using namespace vec;
  v128 h0 = load(s), h1 = load(s + 16), h2 = load(s + 32), h3 = load(s + 48);
  v128 tail = load(s + n - 16);
  unsigned char* ep = reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(d + n) & ~uintptr_t{15});
  const unsigned char* sp = s + (ep - d);
  unsigned char* stop = d + 64;
  while (ep > stop) {
    ep -= 64;
    sp -= 64;
    v128 x0 = load(sp), x1 = load(sp + 16), x2 = load(sp + 32), x3 = load(sp + 48);
    store_aligned(ep + 48, x3);
    store_aligned(ep + 32, x2);
    store_aligned(ep + 16, x1);
    store_aligned(ep, x0);
  }
  store(d + n - 16, tail);
  store(d, h0);
  store(d + 16, h1);
  store(d + 32, h2);
  store(d + 48, h3);
}

[[gnu::always_inline]] inline void copy_forward(unsigned char* d, const unsigned char* s, size_t n) {
  if (n <= 128)
    copy_small(d, s, n);
  else
    copy_forward_large(d, s, n);
}

}  // namespace tarn
