// Forward scans over aligned 16-byte blocks.
//
// scan_forward(s, match) looks for the first byte for which the block
// predicate `match` (v128 -> v128 of 0xff / 0x00 bytes) is true, starting
// at s.  Only aligned blocks are read, first singly up to a 64-byte
// boundary and then in aligned groups of four, so a read never touches a
// page that holds no byte between s and the byte found.
#pragma once

#include "string/vec.h"

namespace tarn {

template <class Match>
[[gnu::always_inline]] inline const char* scan_forward(const char* s, Match match) {
  using namespace vec;
  uintptr_t off = reinterpret_cast<uintptr_t>(s) & 15;
  const char* p = s - off;
  unsigned m = static_cast<unsigned>(_mm_movemask_epi8(match(load_aligned(p)))) >> off;
  if (m) return s + ctz(m);
  p += 16;
  while (reinterpret_cast<uintptr_t>(p) & 63) {
    m = static_cast<unsigned>(_mm_movemask_epi8(match(load_aligned(p))));
    if (m) return p + ctz(m);
    p += 16;
  }
  for (;;) {
    v128 a = match(load_aligned(p)), b = match(load_aligned(p + 16));
    v128 c = match(load_aligned(p + 32)), d = match(load_aligned(p + 48));
    v128 any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if (_mm_movemask_epi8(any)) {
      uint64_t bits = static_cast<unsigned>(_mm_movemask_epi8(a)) |
                      (uint64_t{static_cast<unsigned>(_mm_movemask_epi8(b))} << 16) |
                      (uint64_t{static_cast<unsigned>(_mm_movemask_epi8(c))} << 32) |
                      (uint64_t{static_cast<unsigned>(_mm_movemask_epi8(d))} << 48);
      return p + ctz(bits);
    }
    p += 64;
  }
}

// The same, bounded by n bytes: null when no byte among the first n matches.
template <class Match>
[[gnu::always_inline]] inline const char* scan_forward_n(const char* s, size_t n, Match match) {
  using namespace vec;
  if (n == 0) return nullptr;
  uintptr_t off = reinterpret_cast<uintptr_t>(s) & 15;
  const char* p = s - off;
  unsigned m = static_cast<unsigned>(_mm_movemask_epi8(match(load_aligned(p)))) >> off;
  size_t avail = 16 - off;
  if (n <= avail) {
    m &= (1u << n) - 1;
    return m ? s + ctz(m) : nullptr;
  }
  if (m) return s + ctz(m);
  n -= avail;
  p += 16;
  // n bytes remain from the aligned p.
  while ((reinterpret_cast<uintptr_t>(p) & 63) && n >= 16) {
    m = static_cast<unsigned>(_mm_movemask_epi8(match(load_aligned(p))));
    if (m) return p + ctz(m);
    p += 16;
    n -= 16;
  }
  while (n >= 64) {
    v128 a = match(load_aligned(p)), b = match(load_aligned(p + 16));
    v128 c = match(load_aligned(p + 32)), d = match(load_aligned(p + 48));
    v128 any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if (_mm_movemask_epi8(any)) {
      uint64_t bits = static_cast<unsigned>(_mm_movemask_epi8(a)) |
                      (uint64_t{static_cast<unsigned>(_mm_movemask_epi8(b))} << 16) |
                      (uint64_t{static_cast<unsigned>(_mm_movemask_epi8(c))} << 32) |
                      (uint64_t{static_cast<unsigned>(_mm_movemask_epi8(d))} << 48);
      return p + ctz(bits);
    }
    p += 64;
    n -= 64;
  }
  while (n >= 16) {
    m = static_cast<unsigned>(_mm_movemask_epi8(match(load_aligned(p))));
    if (m) return p + ctz(m);
    p += 16;
    n -= 16;
  }
  if (n) {
    m = static_cast<unsigned>(_mm_movemask_epi8(match(load_aligned(p)))) & ((1u << n) - 1);
    if (m) return p + ctz(m);
  }
  return nullptr;
}

// Backward: the last matching byte among the n bytes ending at s + n.
template <class Match>
[[gnu::always_inline]] inline const char* scan_backward_n(const char* s, size_t n, Match match) {
  using namespace vec;
  if (n == 0) return nullptr;
  const char* e = s + n;  // one past the last byte
  uintptr_t tail = reinterpret_cast<uintptr_t>(e) & 15;
  const char* p = e - tail;  // aligned block start; bytes [p, e) are in the object
  if (tail) {
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(match(load_aligned(p)))) & ((1u << tail) - 1);
    if (p < s) {  // the whole object lies in this block
      m &= ~0u << (s - p);
      return m ? p + 31 - __builtin_clz(m) : nullptr;
    }
    if (m) return p + 31 - __builtin_clz(m);
  }
  // [s, p) remains, p aligned.
  while (p - s >= 16) {
    p -= 16;
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(match(load_aligned(p))));
    if (m) return p + 31 - __builtin_clz(m);
  }
  if (p > s) {
    p -= 16;
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(match(load_aligned(p)))) & (~0u << (s - p));
    if (m) return p + 31 - __builtin_clz(m);
  }
  return nullptr;
}

}  // namespace tarn
