// Fused multiply-add with one rounding: the product of the integer
// significands is formed exactly, the addend aligned and added in 256-bit
// integer arithmetic, and the sum rounded once in the current rounding
// direction with the flags raised as the operation requires.
#include "math/common.h"
#include "math/fenv_impl.h"

using namespace tarn::math;

namespace {

using u128 = unsigned __int128;

struct u256 {
  u128 hi, lo;
};

inline int clz256(const u256 &a) {
  if (a.hi) return a.hi >> 64 ? __builtin_clzll((uint64_t)(a.hi >> 64)) : 64 + __builtin_clzll((uint64_t)a.hi);
  if (a.lo) return 128 + (a.lo >> 64 ? __builtin_clzll((uint64_t)(a.lo >> 64)) : 64 + __builtin_clzll((uint64_t)a.lo));
  return 256;
}
inline bool is_zero(const u256 &a) { return !a.hi && !a.lo; }
inline u256 shl(u256 a, int n) {
  if (n == 0) return a;
  if (n >= 128) return {a.lo << (n - 128), 0};
  return {(a.hi << n) | (a.lo >> (128 - n)), a.lo << n};
}
// Shift right, OR-ing every lost bit into bit 0.
inline u256 shr_sticky(u256 a, int n) {
  if (n == 0) return a;
  if (n >= 256) return {0, is_zero(a) ? (u128)0 : (u128)1};
  u256 r;
  bool lost;
  if (n >= 128) {
    int m = n - 128;
    lost = a.lo != 0 || (m && (a.hi << (128 - m)) != 0);
    r = {0, m ? a.hi >> m : a.hi};
    if (m == 0) lost = a.lo != 0;
  } else {
    lost = (a.lo << (128 - n)) != 0;
    r = {a.hi >> n, (a.lo >> n) | (a.hi << (128 - n))};
  }
  if (lost) r.lo |= 1;
  return r;
}
inline bool less(const u256 &a, const u256 &b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
inline u256 add(const u256 &a, const u256 &b) {
  u256 r{a.hi + b.hi, a.lo + b.lo};
  if (r.lo < a.lo) r.hi++;
  return r;
}
inline u256 sub(const u256 &a, const u256 &b) {
  u256 r{a.hi - b.hi, a.lo - b.lo};
  if (a.lo < b.lo) r.hi--;
  return r;
}

struct unpacked {
  uint64_t m;  // significand, integer bit included
  int e;       // value = m * 2^e
  bool neg;
};

// Rounds sign * s * 2^e (s nonzero) to a format with p significant bits and
// minimum normal exponent emin (value in [2^emin, ...)), maximum exponent
// emax; returns the significand and exponent of the result through k, ke
// and reports the flags.  mode: the x87/SSE rounding field.
struct rounded {
  u128 k;
  int ke;  // result = k * 2^ke
  bool inexact, tiny, overflow;
};

inline u256 shr(const u256 &a, int n) {
  if (n == 0) return a;
  if (n >= 256) return {0, 0};
  if (n >= 128) return {0, a.hi >> (n - 128)};
  return {a.hi >> n, (a.lo >> n) | (a.hi << (128 - n))};
}

inline bool round_up(bool neg, bool odd, int cmp_half, bool nonzero, int mode) {
  switch (mode) {
  case FE_TONEAREST: return cmp_half > 0 || (cmp_half == 0 && odd);
  case FE_UPWARD: return nonzero && !neg;
  case FE_DOWNWARD: return nonzero && neg;
  default: return false;
  }
}

// Keeps the top `keep` bits of s (value s * 2^e), rounding in `mode`.
inline void round_bits(const u256 &s, int t, int e, bool neg, int keep, int mode, rounded &r) {
  int shift = t + 1 - keep;
  if (shift <= 0) {
    r.k = shl(s, -shift).lo;
    r.ke = e + shift;
    r.inexact = false;
    return;
  }
  u256 kept = shr(s, shift);
  u256 rest = sub(s, shl(kept, shift));
  u256 half = shl(u256{0, 1}, shift - 1);
  bool nonzero = !is_zero(rest);
  int cmp = less(rest, half) ? -1 : less(half, rest) ? 1 : 0;
  r.k = kept.lo;
  if (round_up(neg, r.k & 1, cmp, nonzero, mode)) r.k++;
  r.ke = e + shift;
  r.inexact = nonzero;
}

// Rounds (-1)^neg * s * 2^e, s nonzero, to p significant bits with minimum
// normal exponent emin and maximum exponent emax.  Tininess is detected
// after rounding, as the processor does.
rounded round_to(const u256 &s, int e, bool neg, int p, int emin, int emax, int mode) {
  int t = 255 - clz256(s);
  int E = t + e;
  rounded r{};
  round_bits(s, t, e, neg, p, mode, r);
  int Er = E + (r.k >> p ? 1 : 0);
  r.tiny = Er < emin;
  if (E < emin) {
    int keep = p - (emin - E);
    if (keep >= 1) {
      round_bits(s, t, e, neg, keep, mode, r);
    } else {
      // Below the smallest subnormal q = 2^(emin - p + 1): 0 or q.
      int cmp = -1;
      if (keep == 0) {
        bool power_of_two = is_zero(sub(s, shl(u256{0, 1}, t)));
        cmp = power_of_two ? 0 : 1;
      }
      r.k = round_up(neg, false, cmp, true, mode) ? 1 : 0;
      r.ke = emin - p + 1;
      r.inexact = true;
    }
  }
  if (r.k >> p) {  // carried into the next binade
    r.k >>= 1;
    r.ke++;
  }
  int top = r.k ? 127 - (r.k >> 64 ? __builtin_clzll((uint64_t)(r.k >> 64)) : 64 + __builtin_clzll((uint64_t)r.k)) : 0;
  r.overflow = r.k && top + r.ke > emax;
  return r;
}

template <class T> struct ffmt;
template <> struct ffmt<double> {
  static constexpr int p = 53, emin = -1022, emax = 1023;
  static unpacked unpack(double x) {
    uint64_t i = asuint64(x);
    int be = (int)(i >> 52 & 0x7ff);
    uint64_t m = i & ((1ULL << 52) - 1);
    if (be) m |= 1ULL << 52;
    else be = 1;
    return {m, be - 1023 - 52, (bool)(i >> 63)};
  }
};
template <> struct ffmt<float> {
  static constexpr int p = 24, emin = -126, emax = 127;
  static unpacked unpack(float x) {
    uint32_t i = asuint(x);
    int be = (int)(i >> 23 & 0xff);
    uint64_t m = i & ((1u << 23) - 1);
    if (be) m |= 1u << 23;
    else be = 1;
    return {m, be - 127 - 23, (bool)(i >> 31)};
  }
};
template <> struct ffmt<long double> {
  static constexpr int p = 64, emin = -16382, emax = 16383;
  static unpacked unpack(long double x) {
    ldbl_bits b = ldbits(x);
    int be = b.se & 0x7fff;
    if (!be) be = 1;
    return {b.mant, be - 16383 - 63, (bool)(b.se >> 15)};
  }
};

inline int current_mode() { return (int)((read_mxcsr() >> 3) & 0xc00); }

inline void raise_flags(bool inexact, bool underflow, bool overflow) {
  uint32_t f = (inexact ? FE_INEXACT : 0) | (underflow ? FE_UNDERFLOW : 0) | (overflow ? FE_OVERFLOW : 0);
  if (f) write_mxcsr(read_mxcsr() | f);
}

template <class T> T make(u128 k128, int ke, bool neg) {
  uint64_t k = (uint64_t)k128;
  // k * 2^ke exactly (k fits the format's precision).
  T v = (T)k;
  v = sizeof(T) == sizeof(float) ? (T)scalbnf((float)v, ke)
      : sizeof(T) == sizeof(double) ? (T)scalbn((double)v, ke) : (T)scalbnl((long double)v, ke);
  return neg ? -v : v;
}

template <class T> T fma_t(T x, T y, T z) {
  using F = ffmt<T>;
  if (!__builtin_isfinite(x) || !__builtin_isfinite(y) || !__builtin_isfinite(z)) return x * y + z;
  if (x == 0 || y == 0) return x * y + z;  // the product is exact
  if (z == 0) return x * y + z;            // one rounding of the product
  unpacked a = F::unpack(x), b = F::unpack(y), c = F::unpack(z);
  bool pneg = a.neg != b.neg;
  u128 prod = (u128)a.m * b.m;
  u256 P{0, prod};
  int pe = a.e + b.e;
  u256 Z{0, c.m};
  int ze = c.e;
  // Put both top bits at position 253.
  int sp = clz256(P) - 2, sz = clz256(Z) - 2;
  P = shl(P, sp);
  pe -= sp;
  Z = shl(Z, sz);
  ze -= sz;
  int e;
  if (pe >= ze) {
    Z = shr_sticky(Z, pe - ze > 300 ? 300 : pe - ze);
    e = pe;
  } else {
    P = shr_sticky(P, ze - pe > 300 ? 300 : ze - pe);
    e = ze;
  }
  u256 S;
  bool neg;
  if (pneg == c.neg) {
    S = add(P, Z);
    neg = pneg;
  } else if (less(P, Z)) {
    S = sub(Z, P);
    neg = c.neg;
  } else {
    S = sub(P, Z);
    neg = pneg;
  }
  int mode = current_mode();
  if (is_zero(S)) return mode == FE_DOWNWARD ? T(-0.0) : T(0.0);
  rounded r = round_to(S, e, neg, F::p, F::emin, F::emax, mode);
  if (r.overflow) {
    // Let the hardware produce the overflowed result for the mode.
    T big = sizeof(T) == 4 ? (T)0x1p127f : sizeof(T) == 8 ? (T)0x1p1023 : (T)0x1p16383L;
    return opaque(neg ? -big : big) * big;
  }
  raise_flags(r.inexact, r.tiny && r.inexact, false);
  return make<T>(r.k, r.ke, neg);
}

}  // namespace

extern "C" double fma(double x, double y, double z) { return fma_t(x, y, z); }
extern "C" float fmaf(float x, float y, float z) { return fma_t(x, y, z); }
extern "C" long double fmal(long double x, long double y, long double z) { return fma_t(x, y, z); }
