// The vector filter in front of strstr and memmem.
//
// A block of V::width windows is tested at once: the block of the windows'
// bytes at position `a` against the needle's byte there, and the block of
// their last bytes against its last byte.  Windows that pass both are
// checked against the rest of the needle a byte column at a time (the
// needle's k-th byte against the block that starts k bytes later), which
// stops as soon as no candidate is left.  `a` is the first byte until the
// column checks pile up, then (once) the needle's rarest byte.  Should the
// checks still exceed a few per block, the filter hands the rest of the
// haystack to the two-way search, so the time stays linear in the
// haystack.
//
// Reads: the block of last bytes is read aligned (or, for the first block,
// unaligned within one page), and every column block lies between the
// first window's start and the end of the block of last bytes, so no read
// touches a page that holds no byte of the haystack.
#pragma once

#include <string.h>

#include "string/scan.h"
#include "string/simd.h"

namespace tarn {

// How common a byte is in text and binary data, 0 for the most common;
// the filter tests the needle's rarest byte besides its last one.
constexpr unsigned char byte_rank(unsigned char c) {
  constexpr const char* common = " etaoinsrhldcumwfgypbvkjxqz";
  if (c == 0 || c == 0xff) return 0;
  for (unsigned i = 0; common[i]; i++)
    if (common[i] == c) return static_cast<unsigned char>(i + 1);
  if (c == '\n' || c == ',' || c == '.' || c == '_' || c == '-' || c == '/') return 20;
  if (c >= '0' && c <= '9') return 24;
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(30 + byte_rank(static_cast<unsigned char>(c + 32)));
  if (c >= 0x20 && c < 0x7f) return 40;  // other punctuation
  return 100;                             // controls and bytes above 127
}

struct byte_ranks {
  unsigned char r[256];
  constexpr byte_ranks() : r{} {
    for (unsigned c = 0; c < 256; c++) r[c] = byte_rank(static_cast<unsigned char>(c));
  }
};

// The position among 0 .. l-2 of the needle byte the filter tests with the
// last: the rarest, preferring one that differs from the last byte.
TARN_INLINE size_t filter_position(const unsigned char* n, size_t l) {
  static constexpr byte_ranks ranks;
  size_t best = 0;
  int best_score = -1;
  for (size_t i = 0; i + 1 < l; i++) {
    int score = ranks.r[n[i]] + (n[i] != n[l - 1] ? 256 : 0);
    if (score > best_score) {
      best_score = score;
      best = i;
    }
  }
  return best;
}

// The needle's bytes other than those at `a` and l-1 against the windows
// of `m` starting at q.
template <class V>
TARN_INLINE uint32_t check_columns(const unsigned char* q, const unsigned char* n, size_t l, size_t a, uint32_t m,
                                   size_t* work) {
  for (size_t k = 0; m && k + 1 < l; k++) {
    if (k == a) continue;
    m &= V::mask(V::eq(V::load(q + k), V::splat(n[k])));
    ++*work;
  }
  return m;
}

// Where a filtered search ended.
struct filter_result {
  const unsigned char* found;   // the match, or null
  const unsigned char* resume;  // non-null: go on with the two-way search from this window
};

// Searches for the needle n of length l >= 2 from h.  Bounded (memmem):
// the haystack ends at `end`, and h + l <= end.  Unbounded (strstr): it
// ends at its first zero byte; the caller has checked the first l bytes
// when l > V::width + 1, and the first block checks them otherwise.
template <class V, bool bounded>
TARN_INLINE filter_result filter_search(const unsigned char* h, const unsigned char* end, const unsigned char* n,
                                        size_t l) {
  using simd::ctz;
  constexpr size_t w = V::width;
  // Windows are filtered on the needle's byte at `a` and its last byte:
  // first the first byte, then, should that let many windows through, the
  // rarest byte (chosen once).
  size_t a = 0;
  bool refined = false;
  auto first = V::splat(n[0]);
  const auto last = V::splat(n[l - 1]), zero = V::zero();
  size_t work = 0;
  const unsigned char* e = h + l - 1;  // the end of the first window to test
  const unsigned char* p;              // the next aligned block of window ends
  if (page_room(h, l - 1 + w)) {
    // The first w windows, unaligned, all reads within h's page.
    auto x = V::load(h), y = V::load(e);
    uint32_t m = V::mask(V::both(V::eq(V::load(h + a), first), V::eq(y, last)));
    uint32_t stop;
    if constexpr (bounded) {
      size_t left = static_cast<size_t>(end - e);  // window ends available, >= 1
      stop = left < w ? uint32_t{1} << left : 0;
    } else {
      // A zero before the first window's end leaves no window at all.
      if (l - 1 <= w && (V::mask(V::eq(x, zero)) & simd::low_bits(l - 1))) return {nullptr, nullptr};
      stop = V::mask(V::eq(y, zero));
    }
    if (stop) m &= (stop - 1) & ~stop;
    if (m && (m = check_columns<V>(h, n, l, a, m, &work))) return {h + ctz(m), nullptr};
    if (stop) return {nullptr, nullptr};
    p = align_down(e + w, w);
  } else {
    // Near h's page end: windows one at a time up to a block boundary.
    if constexpr (!bounded) {
      for (size_t k = 0; k + 1 < l; k++)
        if (!h[k]) return {nullptr, nullptr};
    }
    for (; reinterpret_cast<uintptr_t>(e) & (w - 1); e++) {
      if constexpr (bounded) {
        if (e == end) return {nullptr, nullptr};
      } else {
        if (!*e) return {nullptr, nullptr};
      }
      const unsigned char* s = e - (l - 1);
      size_t k = 0;
      while (k < l && s[k] == n[k]) k++;
      if (k == l) return {s, nullptr};
    }
    p = e;
  }
  // One block of window ends at p: the match, or null with *done set when
  // the haystack ends in it.
  size_t blocks = 0;
  auto one_block = [&](const unsigned char* p, bool* done) -> const unsigned char* {
    const unsigned char* q = p - (l - 1);  // window starts, at or after h
    auto y = V::load_aligned(p);
    uint32_t m = V::mask(V::both(V::eq(V::load(q + a), first), V::eq(y, last)));
    uint32_t stop;
    if constexpr (bounded) {
      size_t left = static_cast<size_t>(end - p);
      stop = left < w ? uint32_t{1} << left : 0;
    } else {
      stop = V::mask(V::eq(y, zero));
    }
    *done = stop != 0;
    if (stop) m &= (stop - 1) & ~stop;
    if (m && (m = check_columns<V>(q, n, l, a, m, &work))) return q + ctz(m);
    return nullptr;
  };
  for (;;) {
    if constexpr (bounded) {
      if (p >= end) return {nullptr, nullptr};
    }
    if (__builtin_expect(work > 16, 0)) {
      if (!refined) {
        refined = true;
        size_t b = filter_position(n, l);
        if (b != a) {
          a = b;
          first = V::splat(n[a]);
          work = blocks = 0;
        }
      }
      if (work > 4 * blocks + 64) return {nullptr, p - (l - 1)};
    }
    if ((reinterpret_cast<uintptr_t>(p) & w) == 0 && (!bounded || static_cast<size_t>(end - p) > 2 * w)) {
      // Two blocks at a boundary of two, so both lie in one page: one test
      // rules out both when neither has a candidate or the haystack's end.
      const unsigned char* q = p - (l - 1);
      auto y0 = V::load_aligned(p), y1 = V::load_aligned(p + w);
      auto c = V::either(V::both(V::eq(V::load(q + a), first), V::eq(y0, last)),
                         V::both(V::eq(V::load(q + a + w), first), V::eq(y1, last)));
      if constexpr (!bounded) c = V::either(c, V::eq(V::min(y0, y1), zero));
      if (__builtin_expect(V::mask(c) == 0, 1)) {
        p += 2 * w;
        blocks += 2;
        continue;
      }
    }
    bool done;
    if (const unsigned char* f = one_block(p, &done)) return {f, nullptr};
    if (done) return {nullptr, nullptr};
    p += w;
    blocks++;
  }
}

// strstr's search for the needle n of length l >= 2.
template <class V>
TARN_INLINE filter_result find_string(const unsigned char* h, const unsigned char* n, size_t l) {
  constexpr size_t w = V::width;
  // The filter checks the first l bytes itself for short needles; for
  // longer ones a haystack that ends in its first block (a common case)
  // is settled by that block.
  if (l > w + 1) {
    if (page_room(h, w)) {
      if (V::mask(V::eq(V::load(h), V::zero()))) return {nullptr, nullptr};
      if (strnlen(reinterpret_cast<const char*>(h) + w, l - w) < l - w) return {nullptr, nullptr};
    } else if (strnlen(reinterpret_cast<const char*>(h), l) < l) {
      return {nullptr, nullptr};
    }
  }
  return filter_search<V, false>(h, nullptr, n, l);
}

#pragma GCC visibility push(hidden)
namespace avx2 {
filter_result find_string(const unsigned char* h, const unsigned char* n, size_t l);
filter_result find_block(const unsigned char* h, const unsigned char* end, const unsigned char* n, size_t l);
}  // namespace avx2
#pragma GCC visibility pop

}  // namespace tarn
