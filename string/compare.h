// Vector kernels for memcmp, strcmp, strncmp and stpcpy, written once for
// both vector widths.
//
// The string comparisons read two strings of unknown length.  Their first
// block is read unaligned from both when neither read can reach into the
// next page; after that a is read in aligned blocks, which never cross a
// page, and b unaligned, which crosses one page end in every 4096 bytes.
// Before b's read crosses, the aligned block that ends at b's page end is
// checked for b's terminator, so b's next page is read only when the
// string goes on into it.
#pragma once

#include "string/copy.h"
#include "string/scan.h"
#include "string/simd.h"

namespace tarn {

// n >= V::width.  Above four blocks a is read aligned, so that its loads
// never straddle a cache line (nor, when a and b share their alignment,
// do b's); the last four blocks are read from the end, overlapping.
template <class V>
TARN_INLINE int compare_blocks(const unsigned char* a, const unsigned char* b, size_t n) {
  using simd::ctz;
  constexpr size_t w = V::width;
  // Bit i set where the blocks at offset i differ.
  auto differ = [a, b](size_t i) { return V::mask(V::eq(V::load(a + i), V::load(b + i))) ^ V::all; };
  auto result = [a, b](size_t i) { return a[i] - b[i]; };
  uint32_t m;
  if (n <= 2 * w) {
    if ((m = differ(0))) return result(ctz(m));
    if ((m = differ(n - w))) return result(n - w + ctz(m));
    return 0;
  }
  if (n <= 4 * w) {
    if ((m = differ(0))) return result(ctz(m));
    if ((m = differ(w))) return result(w + ctz(m));
    if ((m = differ(n - 2 * w))) return result(n - 2 * w + ctz(m));
    if ((m = differ(n - w))) return result(n - w + ctz(m));
    return 0;
  }
  if ((m = differ(0))) return result(ctz(m));
  size_t i = w - (reinterpret_cast<uintptr_t>(a) & (w - 1));  // a + i is aligned
  for (; i + 4 * w <= n; i += 4 * w) {
    auto e0 = V::eq(V::load_aligned(a + i), V::load(b + i));
    auto e1 = V::eq(V::load_aligned(a + i + w), V::load(b + i + w));
    auto e2 = V::eq(V::load_aligned(a + i + 2 * w), V::load(b + i + 2 * w));
    auto e3 = V::eq(V::load_aligned(a + i + 3 * w), V::load(b + i + 3 * w));
    if (__builtin_expect(V::mask(V::both(V::both(e0, e1), V::both(e2, e3))) != V::all, 0)) {
      if ((m = V::mask(e0) ^ V::all)) return result(i + ctz(m));
      if ((m = V::mask(e1) ^ V::all)) return result(i + w + ctz(m));
      if ((m = V::mask(e2) ^ V::all)) return result(i + 2 * w + ctz(m));
      return result(i + 3 * w + ctz(V::mask(e3) ^ V::all));
    }
  }
  for (size_t t = n - 4 * w; t < n; t += w)
    if ((m = differ(t))) return result(t + ctz(m));
  return 0;
}

// Zero exactly where the bytes differ or a's byte is zero.
template <class V>
TARN_INLINE typename V::v stops(typename V::v x, typename V::v y) {
  // x is used twice; kept in a register it is loaded once, where the
  // compiler would otherwise fold the load into both instructions.
  asm("" : "+x"(x));
  return V::min(x, V::eq(x, y));
}

// Bit i set where the comparison stops at byte i of the blocks at a and b.
template <class V>
TARN_INLINE uint32_t stop_mask(const unsigned char* a, const unsigned char* b) {
  auto x = V::load(a);
  return V::mask(V::eq(stops<V>(x, V::load(b)), V::zero()));
}

// The comparison from a (aligned to V::width) and b, all bytes before them
// equal and non-zero.  Returns the difference at the first stop.
template <class V>
TARN_INLINE int compare_strings_aligned(const unsigned char* a, const unsigned char* b) {
  using simd::ctz;
  constexpr size_t w = V::width;
  const auto z = V::zero();
  for (;;) {
    const ptrdiff_t delta = b - a;
    size_t room_a = 4096 - (reinterpret_cast<uintptr_t>(a) & page_mask);
    size_t room_b = 4096 - (reinterpret_cast<uintptr_t>(b) & page_mask);
    size_t room = room_a < room_b ? room_a : room_b;
    // Groups of four blocks, none reaching past either page.
    const unsigned char* stop = a + (room & ~(4 * w - 1));
    for (; a != stop; a += 4 * w) {
      auto s0 = stops<V>(V::load_aligned(a), V::load(a + delta));
      auto s1 = stops<V>(V::load_aligned(a + w), V::load(a + delta + w));
      auto s2 = stops<V>(V::load_aligned(a + 2 * w), V::load(a + delta + 2 * w));
      auto s3 = stops<V>(V::load_aligned(a + 3 * w), V::load(a + delta + 3 * w));
      if (V::mask(V::eq(V::min(V::min(s0, s1), V::min(s2, s3)), z))) {
        uint64_t m01 = V::mask(V::eq(s0, z)) | uint64_t{V::mask(V::eq(s1, z))} << w;
        uint64_t m23 = V::mask(V::eq(s2, z)) | uint64_t{V::mask(V::eq(s3, z))} << w;
        size_t i = m01 ? ctz(m01) : 2 * w + ctz(m23);
        return a[i] - a[delta + static_cast<ptrdiff_t>(i)];
      }
    }
    // Single blocks up to the nearer page end.
    room &= 4 * w - 1;
    for (; room >= w; room -= w, a += w) {
      uint32_t m = V::mask(V::eq(stops<V>(V::load_aligned(a), V::load(a + delta)), z));
      if (m) return a[ctz(m)] - a[delta + ctz(m)];
    }
    b = a + delta;
    if (room) {
      // room < w: b's page ends within the next block (a's cannot: its
      // room is a multiple of w).  The aligned block ending at b's page end
      // holds b's next `room` bytes in its top lanes.
      size_t back = w - room;
      auto y = V::load_aligned(b - back);
      if (V::mask(V::eq(y, z)) >> back) {
        // b ends in this page, so the stop lies among these bytes.  a's
        // block starts up to w - 1 bytes before a, in a's page unless a
        // starts a page; then (rarely) bytes are compared one by one.
        if (reinterpret_cast<uintptr_t>(a) & page_mask) {
          uint32_t m = V::mask(V::eq(stops<V>(V::load(a - back), y), z)) >> back;
          return a[ctz(m)] - b[ctz(m)];
        }
        while (*a == *b && *a) a++, b++;
        return *a - *b;
      }
      // b goes on into its next page, so a block across the page end is
      // safe to read.
      uint32_t m = V::mask(V::eq(stops<V>(V::load_aligned(a), V::load(b)), z));
      if (m) return a[ctz(m)] - b[ctz(m)];
      a += w;
      b += w;
    }
  }
}

template <class V>
TARN_INLINE int compare_strings(const unsigned char* a, const unsigned char* b) {
  using simd::ctz;
  constexpr size_t w = V::width;
  size_t k;
  if (page_room2(a, b, 3 * w)) {
    // The first three blocks unaligned, all in the strings' first pages.
    uint32_t m = stop_mask<V>(a, b);
    if (__builtin_expect(m != 0, 1)) return a[ctz(m)] - b[ctz(m)];
    const auto z = V::zero();
    auto s1 = stops<V>(V::load(a + w), V::load(b + w));
    auto s2 = stops<V>(V::load(a + 2 * w), V::load(b + 2 * w));
    uint64_t m12 = V::mask(V::eq(s1, z)) | uint64_t{V::mask(V::eq(s2, z))} << w;
    if (m12) {
      size_t i = w + ctz(m12);
      return a[i] - b[i];
    }
    k = 3 * w - (reinterpret_cast<uintptr_t>(a) & (w - 1));  // to a's boundary after the three blocks
  } else if (page_room(a, w) && page_room(b, w)) {
    uint32_t m = stop_mask<V>(a, b);
    if (m) return a[ctz(m)] - b[ctz(m)];
    k = w - (reinterpret_cast<uintptr_t>(a) & (w - 1));  // 1..w bytes to a's next boundary
  } else {
    // Near a page end: bytes up to a's next block boundary.
    k = (0 - reinterpret_cast<uintptr_t>(a)) & (w - 1);
    for (size_t i = 0; i < k; i++)
      if (a[i] != b[i] || a[i] == 0) return a[i] - b[i];
  }
  return compare_strings_aligned<V>(a + k, b + k);
}

template <class V>
TARN_INLINE int compare_strings_n(const unsigned char* a, const unsigned char* b, size_t n) {
  using simd::ctz;
  constexpr size_t w = V::width;
  const auto z = V::zero();
  while (n) {
    if (page_room(a, w) && page_room(b, w)) {
      uint32_t m = V::mask(V::eq(stops<V>(V::load(a), V::load(b)), z));
      if (m) {
        unsigned i = ctz(m);
        return i < n ? a[i] - b[i] : 0;
      }
      if (n <= w) return 0;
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
// Nothing past the terminator is written.  After the first two blocks the
// source is read in aligned blocks, which never cross a page; the stores
// are unaligned, and the last one is the block that ends at the
// terminator.
template <class V>
TARN_INLINE char* copy_string(unsigned char* d, const unsigned char* s) {
  using simd::ctz;
  constexpr size_t w = V::width;
  const auto z = V::zero();
  size_t k;
  if (page_room(s, 2 * w)) {
    auto x = V::load(s), y = V::load(s + w);
    uint32_t m = V::mask(V::eq(x, z));
    if (m) {
      size_t j = ctz(m);
      copy_small(d, s, j + 1);
      return reinterpret_cast<char*>(d + j);
    }
    V::store(d, x);
    m = V::mask(V::eq(y, z));
    if (m) {
      size_t j = ctz(m);
      V::store(d + j + 1, V::load(s + j + 1));  // the w bytes ending at the terminator
      return reinterpret_cast<char*>(d + w + j);
    }
    V::store(d + w, y);
    k = 2 * w - (reinterpret_cast<uintptr_t>(s) & (w - 1));  // to the boundary after the two blocks
  } else {
    // Near a page end: bytes up to the next boundary, then one aligned
    // block copied exactly.
    k = (0 - reinterpret_cast<uintptr_t>(s)) & (w - 1);
    for (size_t i = 0; i < k; i++)
      if ((d[i] = s[i]) == 0) return reinterpret_cast<char*>(d + i);
    auto x = V::load_aligned(s + k);
    uint32_t m = V::mask(V::eq(x, z));
    if (m) {
      size_t j = ctz(m);
      copy_small(d + k, s + k, j + 1);
      return reinterpret_cast<char*>(d + k + j);
    }
    V::store(d + k, x);
    k += w;
  }
  // At least w bytes before s are copied, so the block ending at the
  // terminator starts within the string.
  s += k;
  d += k;
  for (;;) {
    // Singly up to a boundary of four blocks, then four at a time.
    if ((reinterpret_cast<uintptr_t>(s) & (4 * w - 1)) == 0) {
      auto x0 = V::load_aligned(s), x1 = V::load_aligned(s + w);
      auto x2 = V::load_aligned(s + 2 * w), x3 = V::load_aligned(s + 3 * w);
      if (!V::mask(V::eq(V::min(V::min(x0, x1), V::min(x2, x3)), z))) {
        V::store(d, x0);
        V::store(d + w, x1);
        V::store(d + 2 * w, x2);
        V::store(d + 3 * w, x3);
        s += 4 * w;
        d += 4 * w;
        continue;
      }
    }
    auto x = V::load_aligned(s);
    uint32_t m = V::mask(V::eq(x, z));
    if (m) {
      size_t j = ctz(m);
      V::store(d + j + 1 - w, V::load(s + j + 1 - w));
      return reinterpret_cast<char*>(d + j);
    }
    V::store(d, x);
    s += w;
    d += w;
  }
}

#pragma GCC visibility push(hidden)
namespace avx2 {
int compare_blocks(const unsigned char* a, const unsigned char* b, size_t n);  // n > 32
int compare_strings(const unsigned char* a, const unsigned char* b);
// From a (aligned to 32) and b, all bytes before them equal and non-zero.
int compare_strings_aligned(const unsigned char* a, const unsigned char* b);
int compare_strings_n(const unsigned char* a, const unsigned char* b, size_t n);
char* copy_string(unsigned char* d, const unsigned char* s);
}  // namespace avx2
#pragma GCC visibility pop

}  // namespace tarn
