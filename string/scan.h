// Forward and backward scans over aligned vector blocks.
//
// scan_forward<V>(s, match) finds the first byte for which the block
// predicate `match` is true, starting at s.  Only aligned blocks are read,
// first singly up to a boundary of four blocks and then in aligned groups
// of four, so a read never touches a page that holds no byte between s and
// the byte found.  The bounded forms read only blocks that hold a byte of
// the n-byte object.
#pragma once

#include "string/simd.h"

namespace tarn {

template <class V, class Match>
TARN_INLINE const char* scan_forward(const char* s, Match match) {
  using simd::ctz;
  constexpr size_t w = V::width;
  uintptr_t off = reinterpret_cast<uintptr_t>(s) & (w - 1);
  const char* p = s - off;
  uint32_t m = V::mask(match(V::load_aligned(p))) >> off;
  if (m) return s + ctz(m);
  p += w;
  while (reinterpret_cast<uintptr_t>(p) & (4 * w - 1)) {
    m = V::mask(match(V::load_aligned(p)));
    if (m) return p + ctz(m);
    p += w;
  }
  for (;;) {
    auto a = match(V::load_aligned(p)), b = match(V::load_aligned(p + w));
    auto c = match(V::load_aligned(p + 2 * w)), d = match(V::load_aligned(p + 3 * w));
    if (V::mask(V::either(V::either(a, b), V::either(c, d)))) {
      if ((m = V::mask(a))) return p + ctz(m);
      if ((m = V::mask(b))) return p + w + ctz(m);
      if ((m = V::mask(c))) return p + 2 * w + ctz(m);
      return p + 3 * w + ctz(V::mask(d));
    }
    p += 4 * w;
  }
}

// strlen's scan: the minimum of four blocks is zero when any byte is.
template <class V>
TARN_INLINE size_t string_length(const char* s) {
  using simd::ctz;
  constexpr size_t w = V::width;
  const auto z = V::zero();
  uintptr_t off = reinterpret_cast<uintptr_t>(s) & (w - 1);
  const char* p = s - off;
  uint32_t m = V::mask(V::eq(V::load_aligned(p), z)) >> off;
  if (m) return ctz(m);
  p += w;
  while (reinterpret_cast<uintptr_t>(p) & (4 * w - 1)) {
    m = V::mask(V::eq(V::load_aligned(p), z));
    if (m) return static_cast<size_t>(p - s) + ctz(m);
    p += w;
  }
  for (;;) {
    auto a = V::load_aligned(p), b = V::load_aligned(p + w);
    auto c = V::load_aligned(p + 2 * w), d = V::load_aligned(p + 3 * w);
    if (V::mask(V::eq(V::min(V::min(a, b), V::min(c, d)), z))) {
      if ((m = V::mask(V::eq(a, z)))) return static_cast<size_t>(p - s) + ctz(m);
      if ((m = V::mask(V::eq(b, z)))) return static_cast<size_t>(p - s) + w + ctz(m);
      if ((m = V::mask(V::eq(c, z)))) return static_cast<size_t>(p - s) + 2 * w + ctz(m);
      return static_cast<size_t>(p - s) + 3 * w + ctz(V::mask(V::eq(d, z)));
    }
    p += 4 * w;
  }
}

// Bounded by n bytes: null when no byte among the first n matches.
template <class V, class Match>
TARN_INLINE const char* scan_forward_n(const char* s, size_t n, Match match) {
  using simd::ctz;
  constexpr size_t w = V::width;
  if (n == 0) return nullptr;
  uintptr_t off = reinterpret_cast<uintptr_t>(s) & (w - 1);
  const char* p = s - off;
  uint32_t m = V::mask(match(V::load_aligned(p))) >> off;
  size_t avail = w - off;
  if (n <= avail) {
    m &= simd::low_bits(n);
    return m ? s + ctz(m) : nullptr;
  }
  if (m) return s + ctz(m);
  n -= avail;
  p += w;
  // n bytes remain from the aligned p.
  while ((reinterpret_cast<uintptr_t>(p) & (4 * w - 1)) && n >= w) {
    m = V::mask(match(V::load_aligned(p)));
    if (m) return p + ctz(m);
    p += w;
    n -= w;
  }
  while (n >= 4 * w) {
    auto a = match(V::load_aligned(p)), b = match(V::load_aligned(p + w));
    auto c = match(V::load_aligned(p + 2 * w)), d = match(V::load_aligned(p + 3 * w));
    if (V::mask(V::either(V::either(a, b), V::either(c, d)))) {
      if ((m = V::mask(a))) return p + ctz(m);
      if ((m = V::mask(b))) return p + w + ctz(m);
      if ((m = V::mask(c))) return p + 2 * w + ctz(m);
      return p + 3 * w + ctz(V::mask(d));
    }
    p += 4 * w;
    n -= 4 * w;
  }
  while (n >= w) {
    m = V::mask(match(V::load_aligned(p)));
    if (m) return p + ctz(m);
    p += w;
    n -= w;
  }
  if (n) {
    m = V::mask(match(V::load_aligned(p))) & simd::low_bits(n);
    if (m) return p + ctz(m);
  }
  return nullptr;
}

// Backward: the last matching byte among the n bytes from s.
template <class V, class Match>
TARN_INLINE const char* scan_backward_n(const char* s, size_t n, Match match) {
  using simd::top_bit;
  constexpr size_t w = V::width;
  if (n == 0) return nullptr;
  const char* e = s + n;  // one past the last byte
  uintptr_t tail = reinterpret_cast<uintptr_t>(e) & (w - 1);
  const char* p = e - tail;  // aligned; the bytes [p, e) belong to the object
  if (tail) {
    uint32_t m = V::mask(match(V::load_aligned(p))) & simd::low_bits(tail);
    if (p < s) {  // the whole object lies in this block
      m &= ~uint32_t{0} << (s - p);
      return m ? p + top_bit(m) : nullptr;
    }
    if (m) return p + top_bit(m);
  }
  // [s, p) remains, p aligned.
  while (static_cast<size_t>(p - s) >= 4 * w) {
    p -= 4 * w;
    auto a = match(V::load_aligned(p)), b = match(V::load_aligned(p + w));
    auto c = match(V::load_aligned(p + 2 * w)), d = match(V::load_aligned(p + 3 * w));
    if (V::mask(V::either(V::either(a, b), V::either(c, d)))) {
      uint32_t m;
      if ((m = V::mask(d))) return p + 3 * w + top_bit(m);
      if ((m = V::mask(c))) return p + 2 * w + top_bit(m);
      if ((m = V::mask(b))) return p + w + top_bit(m);
      return p + top_bit(V::mask(a));
    }
  }
  while (static_cast<size_t>(p - s) >= w) {
    p -= w;
    uint32_t m = V::mask(match(V::load_aligned(p)));
    if (m) return p + top_bit(m);
  }
  if (p > s) {
    p -= w;
    uint32_t m = V::mask(match(V::load_aligned(p))) & (~uint32_t{0} << (s - p));
    if (m) return p + top_bit(m);
  }
  return nullptr;
}

}  // namespace tarn
