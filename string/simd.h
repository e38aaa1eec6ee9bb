// Vector policies for the string kernels: one algorithm, written once
// against V, runs with 16-byte SSE2 vectors everywhere and with 32-byte
// AVX2 vectors in string/avx2.cc, the one file built with -mavx2.  The
// EVEX policy (string/evex.cc) has its own kernels for the hottest
// routines, built on mask registers.
//
// Every member is always inlined, so no out-of-line copy built with AVX2
// instructions can be shared with code that runs on older processors.
#pragma once

#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#define TARN_INLINE [[gnu::always_inline]] inline

namespace tarn::simd {

struct sse2 {
  using v = __m128i;
  static constexpr size_t width = 16;
  TARN_INLINE static v load(const void* p) { return _mm_loadu_si128(static_cast<const v*>(p)); }
  TARN_INLINE static v load_aligned(const void* p) { return _mm_load_si128(static_cast<const v*>(p)); }
  TARN_INLINE static void store(void* p, v x) { _mm_storeu_si128(static_cast<v*>(p), x); }
  TARN_INLINE static void store_aligned(void* p, v x) { _mm_store_si128(static_cast<v*>(p), x); }
  TARN_INLINE static v eq(v a, v b) { return _mm_cmpeq_epi8(a, b); }
  TARN_INLINE static v either(v a, v b) { return _mm_or_si128(a, b); }
  TARN_INLINE static v both(v a, v b) { return _mm_and_si128(a, b); }
  TARN_INLINE static v differ(v a, v b) { return _mm_xor_si128(a, b); }
  TARN_INLINE static v min(v a, v b) { return _mm_min_epu8(a, b); }
  TARN_INLINE static v splat(int c) { return _mm_set1_epi8(static_cast<char>(c)); }
  TARN_INLINE static v zero() { return _mm_setzero_si128(); }
  TARN_INLINE static uint32_t mask(v a) { return static_cast<uint32_t>(_mm_movemask_epi8(a)); }
  static constexpr uint32_t all = 0xffff;
};

#ifdef __AVX2__
struct avx2 {
  using v = __m256i;
  static constexpr size_t width = 32;
  TARN_INLINE static v load(const void* p) { return _mm256_loadu_si256(static_cast<const v*>(p)); }
  TARN_INLINE static v load_aligned(const void* p) { return _mm256_load_si256(static_cast<const v*>(p)); }
  TARN_INLINE static void store(void* p, v x) { _mm256_storeu_si256(static_cast<v*>(p), x); }
  TARN_INLINE static void store_aligned(void* p, v x) { _mm256_store_si256(static_cast<v*>(p), x); }
  TARN_INLINE static v eq(v a, v b) { return _mm256_cmpeq_epi8(a, b); }
  TARN_INLINE static v either(v a, v b) { return _mm256_or_si256(a, b); }
  TARN_INLINE static v both(v a, v b) { return _mm256_and_si256(a, b); }
  TARN_INLINE static v differ(v a, v b) { return _mm256_xor_si256(a, b); }
  TARN_INLINE static v min(v a, v b) { return _mm256_min_epu8(a, b); }
  TARN_INLINE static v splat(int c) { return _mm256_set1_epi8(static_cast<char>(c)); }
  TARN_INLINE static v zero() { return _mm256_setzero_si256(); }
  TARN_INLINE static uint32_t mask(v a) { return static_cast<uint32_t>(_mm256_movemask_epi8(a)); }
  static constexpr uint32_t all = 0xffffffffu;
};
#endif

#if defined(__AVX512BW__) && defined(__AVX512VL__)
// 32-byte vectors with EVEX encoding: compares and tests write mask
// registers, so a block's mask needs no move out of a vector.  The one
// file built for it (string/evex.cc) keeps xmm0-15 out of use, so its
// kernels touch only ymm16-31, whose upper halves no older instruction
// can see: they end without vzeroupper.
struct evex {
  using v = __m256i;
  static constexpr size_t width = 32;
  TARN_INLINE static v load(const void* p) { return _mm256_loadu_si256(static_cast<const v*>(p)); }
  TARN_INLINE static v load_aligned(const void* p) { return _mm256_load_si256(static_cast<const v*>(p)); }
  TARN_INLINE static v differ(v a, v b) { return _mm256_xor_si256(a, b); }
  TARN_INLINE static v min(v a, v b) { return _mm256_min_epu8(a, b); }
  TARN_INLINE static v splat(int c) { return _mm256_set1_epi8(static_cast<char>(c)); }
  // A mask moved to a general register: a branch on it there is cheaper
  // than kortest (the empty asm keeps the compiler from folding it back).
  TARN_INLINE static uint32_t in_register(uint32_t m) {
    asm("" : "+r"(m));
    return m;
  }
  // Bit i set where byte i of a is zero / where a and b are equal.
  TARN_INLINE static uint32_t zeros(v a) { return in_register(_mm256_testn_epi8_mask(a, a)); }
  TARN_INLINE static uint32_t equal(v a, v b) { return in_register(_mm256_cmpeq_epi8_mask(a, b)); }
  // Bit i set where a and b are equal and a is non-zero: where a string
  // comparison goes on past byte i.
  TARN_INLINE static uint32_t goes_on(v a, v b) {
    return in_register(_mm256_mask_cmpeq_epi8_mask(_mm256_test_epi8_mask(a, a), a, b));
  }
};
#endif

// The index of the lowest set bit of x != 0.  (Written out because the
// compiler sign-extends the builtin's int result, an extra instruction on
// the shortest paths; tzcnt runs as bsf where it is not known, which gives
// the same result for x != 0.)
TARN_INLINE size_t ctz(uint32_t x) {
  size_t r;
  asm("tzcnt %k1, %k0" : "=r"(r) : "rm"(x) : "cc");
  return r;
}
TARN_INLINE size_t ctz(uint64_t x) {
  size_t r;
  asm("tzcnt %1, %0" : "=r"(r) : "rm"(x) : "cc");
  return r;
}
TARN_INLINE unsigned top_bit(uint32_t x) { return 31 - static_cast<unsigned>(__builtin_clz(x)); }
// Bits [0, n) set, n <= 32.
TARN_INLINE uint32_t low_bits(size_t n) { return n >= 32 ? 0xffffffffu : (uint32_t{1} << n) - 1; }

// Block predicates.
template <class V>
struct match_byte {
  typename V::v c;
  TARN_INLINE explicit match_byte(int ch) : c(V::splat(ch)) {}
  TARN_INLINE typename V::v operator()(typename V::v x) const { return V::eq(x, c); }
};

template <class V>
struct match_byte_or_zero {
  typename V::v c;
  TARN_INLINE explicit match_byte_or_zero(int ch) : c(V::splat(ch)) {}
  // min(x ^ c, x) is zero exactly where x is c or zero.  (x in a register,
  // or the compiler loads it twice.)
  TARN_INLINE typename V::v operator()(typename V::v x) const {
    asm("" : "+x"(x));
    return V::eq(V::min(V::differ(x, c), x), V::zero());
  }
};

}  // namespace tarn::simd
