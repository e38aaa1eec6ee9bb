// Forward and backward scans over vector blocks.
//
// scan_forward<V>(s, match) finds the first byte for which the block
// predicate `match` is true, starting at s.  The first four blocks are read
// unaligned from s when they lie in s's page; otherwise the first block is
// read aligned, with the bytes before s shifted out.  After that only
// aligned blocks are read, first singly up to a boundary of four blocks
// and then in aligned groups of four.  So no read touches a page that
// holds no byte between s and the byte found.  The bounded forms read only
// pages that hold a byte of the n-byte object.
#pragma once

#include "string/simd.h"

namespace tarn {

constexpr uintptr_t page_mask = 4095;

// A read of `bytes` bytes at p stays within p's page.
TARN_INLINE bool page_room(const void* p, uintptr_t bytes) {
  return (reinterpret_cast<uintptr_t>(p) & page_mask) <= 4096 - bytes;
}

// Reads of `bytes` bytes at p and at q both stay within their pages (a
// little stricter than two page_room tests, and cheaper).
TARN_INLINE bool page_room2(const void* p, const void* q, uintptr_t bytes) {
  return ((reinterpret_cast<uintptr_t>(p) | reinterpret_cast<uintptr_t>(q)) & page_mask) <= 4096 - bytes;
}

template <class T>
TARN_INLINE T* align_down(T* p, size_t w) {
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{w - 1});
}

// Aligned blocks from p (aligned) until one matches.
template <class V, class Match>
TARN_INLINE const char* scan_aligned(const char* p, Match match) {
  using simd::ctz;
  constexpr size_t w = V::width;
  uint32_t m;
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

template <class V, class Match>
TARN_INLINE const char* scan_forward(const char* s, Match match) {
  using simd::ctz;
  constexpr size_t w = V::width;
  const char* p;
  uint32_t m;
  if (page_room(s, 4 * w)) {
    // The first four blocks, unaligned, in one page.
    m = V::mask(match(V::load(s)));
    if (__builtin_expect(m != 0, 1)) return s + ctz(m);
    m = V::mask(match(V::load(s + w)));
    if (m) return s + w + ctz(m);
    auto c = match(V::load(s + 2 * w)), d = match(V::load(s + 3 * w));
    if (V::mask(V::either(c, d))) {
      if ((m = V::mask(c))) return s + 2 * w + ctz(m);
      return s + 3 * w + ctz(V::mask(d));
    }
    p = align_down(s + 4 * w, w);
  } else {
    p = align_down(s, w);
    m = V::mask(match(V::load_aligned(p))) >> (s - p);
    if (m) return s + ctz(m);
    p += w;
  }
  return scan_aligned<V>(p, match);
}

// strlen's scan: the minimum of four blocks is zero when any byte is.
template <class V>
TARN_INLINE size_t string_length(const char* s) {
  using simd::ctz;
  constexpr size_t w = V::width;
  const auto z = V::zero();
  const char* p;
  uint32_t m;
  if (page_room(s, 4 * w)) {
    // The first four blocks, unaligned, in one page.
    m = V::mask(V::eq(V::load(s), z));
    if (__builtin_expect(m != 0, 1)) return ctz(m);
    m = V::mask(V::eq(V::load(s + w), z));
    if (m) return w + ctz(m);
    auto c = V::load(s + 2 * w), d = V::load(s + 3 * w);
    if (V::mask(V::eq(V::min(c, d), z))) {
      if ((m = V::mask(V::eq(c, z)))) return 2 * w + ctz(m);
      return 3 * w + ctz(V::mask(V::eq(d, z)));
    }
    p = align_down(s + 4 * w, w);
  } else {
    p = align_down(s, w);
    m = V::mask(V::eq(V::load_aligned(p), z)) >> (s - p);
    if (m) return ctz(m);
    p += w;
  }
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

// strlen once the bytes before t are known to be non-zero (t > s): aligned
// blocks from the one that holds t, singly up to a boundary of four and
// then in groups of four.
template <class V>
TARN_INLINE size_t string_length_from(const char* s, const char* t) {
  using simd::ctz;
  constexpr size_t w = V::width;
  const auto z = V::zero();
  const char* p = align_down(t, w);
  uint32_t m;
  while (reinterpret_cast<uintptr_t>(p) & (4 * w - 1)) {
    m = V::mask(V::eq(V::load_aligned(p), z));
    if (m) return static_cast<size_t>(p - s) + ctz(m);
    p += w;
  }
  for (;;) {
    auto a = V::load_aligned(p), b = V::load_aligned(p + w);
    auto c = V::load_aligned(p + 2 * w), d = V::load_aligned(p + 3 * w);
    if (V::mask(V::eq(V::min(V::min(a, b), V::min(c, d)), z))) {
      uint64_t ab = V::mask(V::eq(a, z)) | uint64_t{V::mask(V::eq(b, z))} << w;
      if (ab) return static_cast<size_t>(p - s) + ctz(ab);
      uint64_t cd = V::mask(V::eq(c, z)) | uint64_t{V::mask(V::eq(d, z))} << w;
      return static_cast<size_t>(p - s) + 2 * w + ctz(cd);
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
  const char* p;
  uint32_t m;
  if (page_room(s, 4 * w)) {
    // The first four blocks, unaligned, in one page.
    m = V::mask(match(V::load(s)));
    if (m) {
      size_t i = ctz(m);
      return i < n ? s + i : nullptr;
    }
    if (n <= w) return nullptr;
    m = V::mask(match(V::load(s + w)));
    if (m) {
      size_t i = w + ctz(m);
      return i < n ? s + i : nullptr;
    }
    if (n <= 2 * w) return nullptr;
    auto c = match(V::load(s + 2 * w)), d = match(V::load(s + 3 * w));
    if (V::mask(V::either(c, d))) {
      size_t i = (m = V::mask(c)) ? 2 * w + ctz(m) : 3 * w + ctz(V::mask(d));
      return i < n ? s + i : nullptr;
    }
    if (n <= 4 * w) return nullptr;
    p = align_down(s + 4 * w, w);
  } else {
    p = align_down(s, w);
    m = V::mask(match(V::load_aligned(p))) >> (s - p);
    if (m) {
      size_t i = ctz(m);
      return i < n ? s + i : nullptr;
    }
    p += w;
  }
  size_t done = static_cast<size_t>(p - s);  // bytes known not to match
  if (n <= done) return nullptr;
  n -= done;
  // n bytes remain from the aligned p.
  while ((reinterpret_cast<uintptr_t>(p) & (4 * w - 1)) && n > w) {
    m = V::mask(match(V::load_aligned(p)));
    if (m) return p + ctz(m);
    p += w;
    n -= w;
  }
  while (n > 4 * w) {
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
  // 1 <= n <= 4 * w: the last blocks, the final one possibly partial.
  for (;;) {
    m = V::mask(match(V::load_aligned(p)));
    if (m) {
      size_t i = ctz(m);
      return i < n ? p + i : nullptr;
    }
    if (n <= w) return nullptr;
    p += w;
    n -= w;
  }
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

#pragma GCC visibility push(hidden)
namespace avx2 {
size_t string_length(const char* s);
size_t string_length_from(const char* s, const char* t);  // the bytes before t are non-zero
const char* find_byte_n(const char* s, int c, size_t n);
const char* find_byte(const char* s, int c);
const char* find_last_byte_n(const char* s, int c, size_t n);
const char* find_byte_or_zero(const char* s, int c);
const char* find_char(const char* s, int c);  // strchr: null at the terminator
}  // namespace avx2
#pragma GCC visibility pop

}  // namespace tarn
