// Vector kernels for memcmp, strcmp, strncmp and stpcpy, written once for
// both vector widths.
//
// The string kernels use unaligned loads only while a load cannot reach
// into the next page of either string; near a page end they step byte by
// byte until past it, so no read touches a page that holds no byte of the
// strings.
#pragma once

#include "string/copy.h"
#include "string/simd.h"

namespace tarn {

constexpr uintptr_t page_mask = 4095;

TARN_INLINE bool page_room(const void* p, uintptr_t bytes) {
  return (reinterpret_cast<uintptr_t>(p) & page_mask) <= 4096 - bytes;
}

// n >= V::width.
template <class V>
TARN_INLINE int compare_blocks(const unsigned char* a, const unsigned char* b, size_t n) {
  using simd::ctz;
  constexpr size_t w = V::width;
  size_t i = 0;
  for (; i + 4 * w <= n; i += 4 * w) {
    auto e0 = V::eq(V::load(a + i), V::load(b + i));
    auto e1 = V::eq(V::load(a + i + w), V::load(b + i + w));
    auto e2 = V::eq(V::load(a + i + 2 * w), V::load(b + i + 2 * w));
    auto e3 = V::eq(V::load(a + i + 3 * w), V::load(b + i + 3 * w));
    if (V::mask(V::both(V::both(e0, e1), V::both(e2, e3))) != V::all) break;
  }
  for (; i + w <= n; i += w) {
    uint32_t m = V::mask(V::eq(V::load(a + i), V::load(b + i))) ^ V::all;
    if (m) {
      i += ctz(m);
      return a[i] - b[i];
    }
  }
  if (i < n) {
    i = n - w;
    uint32_t m = V::mask(V::eq(V::load(a + i), V::load(b + i))) ^ V::all;
    if (m) {
      i += ctz(m);
      return a[i] - b[i];
    }
  }
  return 0;
}

// Zero exactly where the bytes differ or a's byte is zero.
template <class V>
TARN_INLINE typename V::v stops(typename V::v x, typename V::v y) {
  return V::min(x, V::eq(x, y));
}

template <class V>
TARN_INLINE int compare_strings(const unsigned char* a, const unsigned char* b) {
  using simd::ctz;
  constexpr size_t w = V::width;
  const auto z = V::zero();
  for (;;) {
    if (page_room(a, 4 * w) && page_room(b, 4 * w)) {
      auto s0 = stops<V>(V::load(a), V::load(b));
      uint32_t m = V::mask(V::eq(s0, z));
      if (m) return a[ctz(m)] - b[ctz(m)];
      auto s1 = stops<V>(V::load(a + w), V::load(b + w));
      auto s2 = stops<V>(V::load(a + 2 * w), V::load(b + 2 * w));
      auto s3 = stops<V>(V::load(a + 3 * w), V::load(b + 3 * w));
      if (V::mask(V::eq(V::min(V::min(s1, s2), s3), z))) {
        size_t i;
        if ((m = V::mask(V::eq(s1, z))))
          i = w + ctz(m);
        else if ((m = V::mask(V::eq(s2, z))))
          i = 2 * w + ctz(m);
        else
          i = 3 * w + ctz(V::mask(V::eq(s3, z)));
        return a[i] - b[i];
      }
      a += 4 * w;
      b += 4 * w;
    } else if (page_room(a, w) && page_room(b, w)) {
      uint32_t m = V::mask(V::eq(stops<V>(V::load(a), V::load(b)), z));
      if (m) return a[ctz(m)] - b[ctz(m)];
      a += w;
      b += w;
    } else {
      // Byte steps until both pointers have left the end of their page.
      for (size_t i = 0; i < w; i++) {
        if (*a != *b || *a == 0) return *a - *b;
        a++;
        b++;
      }
    }
  }
}

template <class V>
TARN_INLINE int compare_strings_n(const unsigned char* a, const unsigned char* b, size_t n) {
  using simd::ctz;
  constexpr size_t w = V::width;
  const auto z = V::zero();
  while (n) {
    if (page_room(a, w) && page_room(b, w)) {
      uint32_t m = V::mask(V::eq(stops<V>(V::load(a), V::load(b)), z));
      if (n < w) m |= uint32_t{1} << n;  // the count ends the comparison
      if (m) {
        unsigned i = ctz(m);
        return i < n ? a[i] - b[i] : 0;
      }
      a += w;
      b += w;
      n -= w;
    } else {
      for (size_t i = 0; i < w && n; i++, n--) {
        if (*a != *b || *a == 0) return *a - *b;
        a++;
        b++;
      }
    }
  }
  return 0;
}

// Copies through the terminator; returns the terminator's place in d.
// Nothing past the terminator is written.
template <class V>
TARN_INLINE char* copy_string(unsigned char* d, const unsigned char* s) {
  using simd::ctz;
  constexpr size_t w = V::width;
  const auto z = V::zero();
  for (;;) {
    if (page_room(s, 2 * w)) {
      auto x = V::load(s), y = V::load(s + w);
      uint32_t m = V::mask(V::eq(x, z));
      if (m) {
        size_t k = ctz(m);
        copy_small(d, s, k + 1);
        return reinterpret_cast<char*>(d + k);
      }
      V::store(d, x);
      m = V::mask(V::eq(y, z));
      if (m) {
        size_t k = ctz(m);
        V::store(d + k + 1, V::load(s + k + 1));  // ends at the terminator
        return reinterpret_cast<char*>(d + w + k);
      }
      V::store(d + w, y);
      d += 2 * w;
      s += 2 * w;
    } else {
      for (size_t i = 0; i < w; i++) {
        if ((*d = *s) == 0) return reinterpret_cast<char*>(d);
        d++;
        s++;
      }
    }
  }
}

#pragma GCC visibility push(hidden)
namespace avx2 {
int compare_blocks(const unsigned char* a, const unsigned char* b, size_t n);  // n >= 32
int compare_strings(const unsigned char* a, const unsigned char* b);
int compare_strings_n(const unsigned char* a, const unsigned char* b, size_t n);
char* copy_string(unsigned char* d, const unsigned char* s);
size_t string_length(const char* s);
const char* find_byte_n(const char* s, int c, size_t n);
const char* find_byte(const char* s, int c);
const char* find_last_byte_n(const char* s, int c, size_t n);
const char* find_byte_or_zero(const char* s, int c);
}  // namespace avx2
#pragma GCC visibility pop

}  // namespace tarn
