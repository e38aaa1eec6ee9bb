// Small helpers for the vector and word-at-a-time string routines.
//
// Everything here is inline and touches no global data, so the routines
// built on it can run before the library has relocated itself.
#pragma once

#include <emmintrin.h>
#include <stddef.h>
#include <stdint.h>

namespace tarn::vec {

using v128 = __m128i;

[[gnu::always_inline]] inline v128 load(const void* p) { return _mm_loadu_si128(static_cast<const v128*>(p)); }
[[gnu::always_inline]] inline v128 load_aligned(const void* p) { return _mm_load_si128(static_cast<const v128*>(p)); }
[[gnu::always_inline]] inline void store(void* p, v128 v) { _mm_storeu_si128(static_cast<v128*>(p), v); }
[[gnu::always_inline]] inline void store_aligned(void* p, v128 v) { _mm_store_si128(static_cast<v128*>(p), v); }

// Bit i set when byte i of a equals byte i of b.
[[gnu::always_inline]] inline unsigned eq_mask(v128 a, v128 b) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
}
[[gnu::always_inline]] inline unsigned zero_mask(v128 a) { return eq_mask(a, _mm_setzero_si128()); }

template <class T>
[[gnu::always_inline]] inline T load_word(const void* p) {
  T v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
[[gnu::always_inline]] inline void store_word(void* p, T v) {
  __builtin_memcpy(p, &v, sizeof v);
}

[[gnu::always_inline]] inline unsigned ctz(unsigned long x) { return static_cast<unsigned>(__builtin_ctzl(x)); }
[[gnu::always_inline]] inline unsigned clz(unsigned long x) { return static_cast<unsigned>(__builtin_clzl(x)); }

// Word-at-a-time tests on 64-bit words.
inline constexpr uint64_t ones = 0x0101010101010101ull;
inline constexpr uint64_t highs = 0x8080808080808080ull;
[[gnu::always_inline]] inline bool has_zero(uint64_t x) { return ((x - ones) & ~x & highs) != 0; }
[[gnu::always_inline]] inline bool has_byte(uint64_t x, uint64_t pattern) { return has_zero(x ^ pattern); }

}  // namespace tarn::vec
