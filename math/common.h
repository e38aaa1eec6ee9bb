// Shared helpers of the mathematics library: representation access, the
// error routines that raise the floating-point flags by computing them, and
// small evaluation helpers.  Everything here is internal.
#ifndef TARN_MATH_COMMON_H
#define TARN_MATH_COMMON_H

#include <stdint.h>
#include <math.h>

namespace tarn::math {

inline uint64_t asuint64(double x) { return __builtin_bit_cast(uint64_t, x); }
inline double asdouble(uint64_t i) { return __builtin_bit_cast(double, i); }
inline uint32_t asuint(float x) { return __builtin_bit_cast(uint32_t, x); }
inline float asfloat(uint32_t i) { return __builtin_bit_cast(float, i); }
inline uint32_t top12(double x) { return (uint32_t)(asuint64(x) >> 52); }
inline uint32_t high_word(double x) { return (uint32_t)(asuint64(x) >> 32); }
inline uint32_t low_word(double x) { return (uint32_t)asuint64(x); }
inline double from_words(uint32_t hi, uint32_t lo) { return asdouble((uint64_t)hi << 32 | lo); }
inline double with_high_word(double x, uint32_t hi) { return from_words(hi, low_word(x)); }
inline double with_low_word(double x, uint32_t lo) { return from_words(high_word(x), lo); }

// The 80-bit extended format: 64-bit significand with an explicit integer
// bit, then sign and 15-bit exponent.
struct ldbl_bits {
  uint64_t mant;
  uint16_t se;
};
inline ldbl_bits ldbits(long double x) {
  struct raw { uint64_t m; uint16_t se; uint16_t pad[3]; };
  raw r = __builtin_bit_cast(raw, x);
  return {r.m, r.se};
}
inline long double from_ldbits(uint64_t mant, uint16_t se) {
  struct raw { uint64_t m; uint16_t se; uint16_t pad[3]; };
  raw r{mant, se, {0, 0, 0}};
  return __builtin_bit_cast(long double, r);
}

// Keep a value alive so that the operation producing it (and its flags)
// is not removed.
template <class T> inline void force_eval(T x) {
  volatile T y = x;
  (void)y;
}
// Launder a value through a register so the compiler cannot fold
// computations on it.
template <class T> inline T opaque(T x) {
  __asm__("" : "+x"(x));
  return x;
}
inline long double opaque(long double x) {
  __asm__("" : "+t"(x));
  return x;
}

// Error routines: each returns the special result and raises the flag the
// hardware way.
double math_divzero(uint32_t sign);
double math_invalid(double x);
double math_oflow(uint32_t sign);
double math_uflow(uint32_t sign);
// Like math_uflow but for results that may underflow to a nonzero value.
double math_may_uflow(uint32_t sign);
float math_divzerof(uint32_t sign);
float math_invalidf(float x);
float math_oflowf(uint32_t sign);
float math_uflowf(uint32_t sign);
float math_may_uflowf(uint32_t sign);
long double math_invalidl(long double x);

// Evaluate with a flag-raising multiply kept at run time.
inline double eval_as_double(double x) { return x; }
inline float eval_as_float(float x) { return x; }

inline bool is_nan(double x) { return (asuint64(x) & ~(1ULL << 63)) > 0x7ff0000000000000ULL; }
inline bool is_nanf(float x) { return (asuint(x) & 0x7fffffff) > 0x7f800000; }
inline bool is_signaling(double x) {
  uint64_t i = asuint64(x);
  return (i & 0x7ff8000000000000ULL) == 0x7ff0000000000000ULL && (i & 0x000fffffffffffffULL);
}

// Exact-split helper: x = hi + lo with hi holding the top 26 bits.
inline void split27(double x, double &hi, double &lo) {
  double c = x * 134217729.0;
  hi = c - (c - x);
  lo = x - hi;
}

// Products without fused multiply-add: hi + lo = a * b exactly.
inline void mul_exact(double a, double b, double &hi, double &lo) {
  double ah, al, bh, bl;
  split27(a, ah, al);
  split27(b, bh, bl);
  hi = a * b;
  lo = ((ah * bh - hi) + ah * bl + al * bh) + al * bl;
}

}  // namespace tarn::math

#endif
