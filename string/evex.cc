// The EVEX kernels: 32-byte vectors whose compares and tests write mask
// registers.  This file alone is built with AVX512VL and AVX512BW, and
// with xmm0-15 reserved (string/flags.mk), so its code uses only ymm16-31
// and needs no vzeroupper on the way out.  Its functions run only after
// the CPU check has found the instructions and the state they need.
//
// The exported strlen, memchr and strcmp are defined here (string/evex.h).
// Each first makes a page-room test that also fails below the EVEX level
// (string_evex_guard, string/cpu.h), then passes its arguments through an
// empty asm: everything after it depends on that asm, which stays behind
// the test, so no EVEX or BMI2 instruction can be moved ahead of the test
// into code that runs on older processors.
//
// Reads follow the rules of string/scan.h and string/compare.h: a first
// block is read unaligned only when it lies in one page, and after that
// only aligned blocks of the scanned string (for strcmp, of the first
// string), with the second string's page ends checked before each read.
#include "string/evex.h"

#include <string.h>

#include "string/compare.h"
#include "string/cpu.h"
#include "string/scan.h"

#if !defined(__AVX512BW__) || !defined(__AVX512VL__)
#error "string/evex.cc must be built with -mavx512vl -mavx512bw"
#endif

namespace tarn::evex {

namespace {

using V = simd::evex;
using simd::ctz;
constexpr size_t w = V::width;

// Groups of four blocks the EVEX loops take before long scans go on in
// the AVX2 kernels, whose loops (compares into vectors, one move of the
// mask) run faster here than tests into mask registers.
constexpr int long_after = 4;

TARN_INLINE size_t offset(const char* p, const char* s) { return static_cast<size_t>(p - s); }

// strlen from the 4w-aligned p, all bytes from s to p non-zero: aligned
// groups of four blocks (which never cross a page).
TARN_INLINE size_t length_groups(const char* s, const char* p) {
  for (int k = 0;; k++) {
    if (__builtin_expect(k == long_after, 0)) return avx2::string_length_from(s, p);
    auto a = V::load_aligned(p), b = V::load_aligned(p + w);
    auto c = V::load_aligned(p + 2 * w), d = V::load_aligned(p + 3 * w);
    if (__builtin_expect(V::zeros(V::min(V::min(a, b), V::min(c, d))) != 0, 0)) {
      uint64_t ab = V::zeros(a) | uint64_t{V::zeros(b)} << w;
      if (ab) return offset(p, s) + ctz(ab);
      uint64_t cd = V::zeros(c) | uint64_t{V::zeros(d)} << w;
      return offset(p, s) + 2 * w + ctz(cd);
    }
    p += 4 * w;
  }
}

// The same from the w-aligned p: single blocks up to a boundary of four.
TARN_INLINE size_t length_aligned(const char* s, const char* p) {
  while (reinterpret_cast<uintptr_t>(p) & (4 * w - 1)) {
    uint32_t m = V::zeros(V::load_aligned(p));
    if (m) return offset(p, s) + ctz(m);
    p += w;
  }
  return length_groups(s, p);
}

// strlen when the first four blocks lie in s's page: the first alone,
// the next two under one test.
TARN_INLINE size_t length_in_page(const char* s) {
  uint32_t m = V::zeros(V::load(s));
  if (__builtin_expect(m != 0, 1)) return ctz(m);
  uint64_t m12 = V::zeros(V::load(s + w)) | uint64_t{V::zeros(V::load(s + 2 * w))} << w;
  if (m12) return w + ctz(m12);
  m = V::zeros(V::load(s + 3 * w));
  if (m) return 3 * w + ctz(m);
  // The group that holds s + 4w starts after s.
  return length_groups(s, align_down(s + 4 * w, 4 * w));
}

// strlen when they do not.
[[gnu::noinline]] size_t length_near_page_end(const char* s) {
  const char* p;
  uint32_t m;
  if (page_room(s, w)) {
    m = V::zeros(V::load(s));
    if (m) return ctz(m);
    p = align_down(s + w, w);
  } else {
    p = align_down(s, w);
    m = V::zeros(V::load_aligned(p)) >> (s - p);
    if (m) return ctz(m);
    p += w;
  }
  return length_aligned(s, p);
}

// The first `n` bits of m (n <= 64).
TARN_INLINE uint64_t first_bits(uint64_t m, size_t n) { return _bzhi_u64(m, static_cast<unsigned>(n)); }

// memchr over aligned groups of four blocks from the 4w-aligned q, and of
// eight from 8w-aligned places: an aligned group never crosses a page.
// (The object may end at its first match, well before the count, so a
// page may be read only once every byte before it is known not to
// match.)  The count ends at q + limit; bytes before q + skip (skip < 4w)
// are not searched.
TARN_INLINE const char* find_groups(const char* q, size_t skip, size_t limit, int c, V::v v) {
  // Zero where a byte is c.
  auto block = [v](const char* p) { return V::differ(V::load_aligned(p), v); };
  // The first match among the four blocks, past skip, or null.
  auto first = [&skip, &limit](const char* p, V::v a0, V::v a1, V::v a2, V::v a3) -> const char* {
    uint64_t m01 = V::zeros(a0) | uint64_t{V::zeros(a1)} << w;
    uint64_t m23 = V::zeros(a2) | uint64_t{V::zeros(a3)} << w;
    if (skip) {
      if (skip >= 2 * w) {
        m01 = 0;
        m23 &= ~uint64_t{0} << (skip - 2 * w);
      } else {
        m01 &= ~uint64_t{0} << skip;
      }
    }
    if (!(m01 | m23)) return nullptr;
    size_t i = m01 ? ctz(m01) : 2 * w + ctz(m23);
    return i < limit ? p + i : reinterpret_cast<const char*>(1);  // 1: past the count
  };
  for (int k = 0;; k++) {
    if (__builtin_expect(k == long_after, 0)) return avx2::find_byte_n(q, c, limit);
    auto a0 = block(q), a1 = block(q + w), a2 = block(q + 2 * w), a3 = block(q + 3 * w);
    auto a = V::min(V::min(a0, a1), V::min(a2, a3));
    if ((reinterpret_cast<uintptr_t>(q) & 4 * w) == 0 && limit > 8 * w) {
      // Eight blocks under one test.
      auto b0 = block(q + 4 * w), b1 = block(q + 5 * w), b2 = block(q + 6 * w), b3 = block(q + 7 * w);
      auto b = V::min(V::min(b0, b1), V::min(b2, b3));
      if (__builtin_expect(V::zeros(V::min(a, b)) != 0, 0)) {
        if (V::zeros(a))
          if (const char* f = first(q, a0, a1, a2, a3)) return f;
        skip = 0;
        if (V::zeros(b)) return first(q + 4 * w, b0, b1, b2, b3);  // within the count
      }
      q += 8 * w;
      limit -= 8 * w;
      skip = 0;
      continue;
    }
    if (__builtin_expect(V::zeros(a) != 0, 0)) {
      const char* f = first(q, a0, a1, a2, a3);
      if (f) return f == reinterpret_cast<const char*>(1) ? nullptr : f;
    }
    if (limit <= 4 * w) return nullptr;
    q += 4 * w;
    limit -= 4 * w;
    skip = 0;
  }
}

// memchr for n > 2w: groups from the one that holds s.
TARN_INLINE const char* find_long(const char* s, int c, V::v v, size_t n) {
  const char* q = align_down(s, 4 * w);
  size_t skip = offset(s, q);
  // The object cannot reach the end of the address space, so a count
  // that would is cut to one that cannot overflow here.
  size_t limit = skip + (n < SIZE_MAX - 4 * w ? n : SIZE_MAX - 4 * w);
  return find_groups(q, skip, limit, c, v);
}

// memchr when the first two blocks lie in s's page.
TARN_INLINE const char* find_in_page(const char* s, int c, size_t n) {
  const auto v = V::splat(c);
  auto hits = [v](const char* p) { return V::equal(V::load(p), v); };
  // Objects of up to two blocks need no more than this.
  if (__builtin_expect(n - 1 < w, 1)) {
    uint32_t m = static_cast<uint32_t>(first_bits(hits(s), n));
    return m ? s + ctz(m) : nullptr;
  }
  if (n == 0) return nullptr;
  if (n <= 2 * w) {
    uint64_t m = first_bits(hits(s) | uint64_t{hits(s + w)} << w, n);
    return m ? s + ctz(m) : nullptr;
  }
  return find_long(s, c, v, n);
}

// memchr when they do not.
[[gnu::noinline]] const char* find_near_page_end(const char* s, int c, size_t n) {
  if (n == 0) return nullptr;
  return find_long(s, c, V::splat(c), n);
}

// Bit i set where the comparison of the blocks at a and b stops at byte i.
TARN_INLINE uint32_t stops(V::v x, V::v y) { return ~V::goes_on(x, y); }

TARN_INLINE int difference(const unsigned char* a, const unsigned char* b, size_t i) { return a[i] - b[i]; }

// The rest of the comparison, from a (aligned) and b, all bytes before
// them equal and non-zero: the AVX2 loop, whose compares into vectors run
// faster here than tests into mask registers.
TARN_INLINE int compare_aligned(const unsigned char* a, const unsigned char* b) {
  return avx2::compare_strings_aligned(a, b);
}

// strcmp when the first three blocks of both strings lie in their pages.
TARN_INLINE int compare_in_page(const unsigned char* a, const unsigned char* b) {
  uint32_t m = stops(V::load(a), V::load(b));
  if (__builtin_expect(m != 0, 1)) return difference(a, b, ctz(m));
  uint64_t m12 = stops(V::load(a + w), V::load(b + w)) | uint64_t{stops(V::load(a + 2 * w), V::load(b + 2 * w))} << w;
  if (m12) return difference(a, b, w + ctz(m12));
  size_t k = 3 * w - (reinterpret_cast<uintptr_t>(a) & (w - 1));  // to a's boundary after the three blocks
  return compare_aligned(a + k, b + k);
}

// strcmp when they do not.
[[gnu::noinline]] int compare_near_page_end(const unsigned char* a, const unsigned char* b) {
  size_t k;
  if (page_room(a, w) && page_room(b, w)) {
    uint32_t m = stops(V::load(a), V::load(b));
    if (m) return difference(a, b, ctz(m));
    k = w - (reinterpret_cast<uintptr_t>(a) & (w - 1));  // 1..w bytes to a's next boundary
  } else {
    // Bytes up to a's next block boundary.
    k = (0 - reinterpret_cast<uintptr_t>(a)) & (w - 1);
    for (size_t i = 0; i < k; i++)
      if (a[i] != b[i] || a[i] == 0) return a[i] - b[i];
  }
  return compare_aligned(a + k, b + k);
}

}  // namespace
}  // namespace tarn::evex

extern "C" size_t strlen(const char* s) noexcept {
  if (__builtin_expect(tarn::evex_room(s, 4 * tarn::evex::w), 1)) {
    asm volatile("" : "+r"(s));
    return tarn::evex::length_in_page(s);
  }
  if (__builtin_expect(!tarn::use_evex(), 0)) return tarn::older::strlen(s);
  asm volatile("" : "+r"(s));
  return tarn::evex::length_near_page_end(s);
}

extern "C" void* memchr(const void* p, int c, size_t n) noexcept {
  auto s = static_cast<const char*>(p);
  if (__builtin_expect(tarn::evex_room(s, 2 * tarn::evex::w), 1)) {
    asm volatile("" : "+r"(s), "+r"(c), "+r"(n));
    return const_cast<char*>(tarn::evex::find_in_page(s, c, n));
  }
  if (__builtin_expect(!tarn::use_evex(), 0)) return tarn::older::memchr(s, c, n);
  asm volatile("" : "+r"(s), "+r"(c), "+r"(n));
  return const_cast<char*>(tarn::evex::find_near_page_end(s, c, n));
}

extern "C" int strcmp(const char* l, const char* r) noexcept {
  auto a = reinterpret_cast<const unsigned char*>(l);
  auto b = reinterpret_cast<const unsigned char*>(r);
  // One page test for both strings (a little stricter than two).
  if (__builtin_expect(tarn::evex_room(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(a) |
                                                                      reinterpret_cast<uintptr_t>(b)),
                                       3 * tarn::evex::w),
                       1)) {
    asm volatile("" : "+r"(a), "+r"(b));
    return tarn::evex::compare_in_page(a, b);
  }
  if (__builtin_expect(!tarn::use_evex(), 0)) return tarn::older::strcmp(l, r);
  asm volatile("" : "+r"(a), "+r"(b));
  return tarn::evex::compare_near_page_end(a, b);
}
