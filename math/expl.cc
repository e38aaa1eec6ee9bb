// Exponentials and logarithms in long double on the x87: x log2(e) is
// formed in two parts so that its fraction is exact enough, F2XM1 gives
// 2^f - 1 and FSCALE the power of two; logarithms through FYL2X and, near
// 1, FYL2XP1.  powl forms y log2(x) in 113-bit arithmetic.
#include "math/common.h"
#include "math/x87.h"

namespace tarn::math {

// 2^(t + shift) with t = x * (mh + ml) (mh with at most 32 significant
// bits): the fraction of t is computed from exact partial products.
long double exp2_scaled(long double x, long double mh, long double ml, int shift);

long double exp2_scaled(long double x, long double mh, long double ml, int shift) {
  ldbl_bits b = ldbits(x);
  long double xh = from_ldbits(b.mant & ~0xffffffffULL, b.se);
  long double xl = x - xh;
  long double th = xh * mh;  // exact: 32 x 32 bits
  long double n = x87_frndint(th);
  long double f = (th - n) + (xh * ml + xl * mh + xl * ml);
  // |f| may reach just over 1/2; F2XM1 accepts up to 1.
  long double r = 1.0L + x87_f2xm1(f);
  return x87_fscale(r, n + shift);
}

}  // namespace tarn::math

using namespace tarn::math;

namespace {

constexpr long double log2e_hi = 0xb.8aa3b29p-3L;  // 32 bits
constexpr long double log2e_lo = 0xb.8aa3b295c17f0bcp-3L - 0xb.8aa3b29p-3L - 0x8.2f0025f2dc582eep-68L;
constexpr long double log2_10_hi = 0xd.49a784cp-2L;
constexpr long double log2_10_lo = 0xd.49a784bcd1b8afep-2L - 0xd.49a784cp-2L + 0x9.257edfe9b5fb69ap-67L;
constexpr long double ln2 = 0xb.17217f7d1cf79acp-4L;
constexpr long double lg2 = 0x9.a209a84fbcff799p-5L;  // log10(2)

inline bool is_nanl(long double x) { return x != x; }

}  // namespace

extern "C" long double expl(long double x) {
  if (is_nanl(x)) return x + x;
  if (__builtin_isinf(x)) return x > 0 ? x : 0.0L;
  return exp2_scaled(x, log2e_hi, log2e_lo, 0);
}

extern "C" long double exp2l(long double x) {
  if (is_nanl(x)) return x + x;
  if (__builtin_isinf(x)) return x > 0 ? x : 0.0L;
  long double n = x87_frndint(x);
  return x87_fscale(1.0L + x87_f2xm1(x - n), n);
}

extern "C" long double exp10l(long double x) {
  static constexpr long double p10[28] = {
      1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L,
      1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
  };
  if (is_nanl(x)) return x + x;
  if (__builtin_isinf(x)) return x > 0 ? x : 0.0L;
  // Exact powers of ten for the integers whose result is exact.
  if (x >= 0 && x <= 27 && x87_frndint(x) == x) return p10[(int)x];
  return exp2_scaled(x, log2_10_hi, log2_10_lo, 0);
}

extern "C" long double pow10l(long double x) { return exp10l(x); }

extern "C" long double expm1l(long double x) {
  if (is_nanl(x)) return x + x;
  if (__builtin_isinf(x)) return x > 0 ? x : -1.0L;
  if (x == 0) return x;
  ldbl_bits b = ldbits(x);
  long double xh = from_ldbits(b.mant & ~0xffffffffULL, b.se);
  long double xl = x - xh;
  long double th = xh * log2e_hi;
  long double tl = xh * log2e_lo + xl * log2e_hi + xl * log2e_lo;
  long double t = th + tl;
  if (__builtin_fabsl(t) < 0.5L) {
    if ((b.se & 0x7fff) < 0x3fff - 64) {
      // Tiny: expm1(x) = x; raise underflow for subnormal x.
      if ((b.se & 0x7fff) == 0) force_eval(opaque(x) * x);
      return x;
    }
    return x87_f2xm1(t);
  }
  if (t < -65) {
    force_eval(opaque(x) + 1.0L);  // inexact
    return -1.0L;
  }
  long double n = x87_frndint(th);
  long double f = (th - n) + tl;
  long double e = x87_f2xm1(f);
  // 2^n (1 + e) - 1 = 2^n e + (2^n - 1).
  long double u = x87_fscale(e, n);
  long double v = x87_fscale(1.0L, n) - 1.0L;
  return u + v;
}

namespace {

// c * log2(x) for the special-case-free positive x.
inline long double scaled_log(long double c, long double x) {
  long double d = x - 1.0L;
  if (__builtin_fabsl(d) < 0.29L) return x87_fyl2xp1(c, d);
  return x87_fyl2x(c, x);
}

// Special inputs of the logarithms; returns true with *r set.
inline bool log_special(long double x, long double *r) {
  if (is_nanl(x)) { *r = x + x; return true; }
  if (x == 0) { *r = -1.0L / opaque(0.0L); return true; }
  if (x < 0) { *r = math_invalidl(x); return true; }
  if (__builtin_isinf(x)) { *r = x; return true; }
  return false;
}

}  // namespace

extern "C" long double logl(long double x) {
  long double r;
  if (log_special(x, &r)) return r;
  if (x == 1.0L) return 0.0L;
  return scaled_log(ln2, x);
}

extern "C" long double log2l(long double x) {
  long double r;
  if (log_special(x, &r)) return r;
  if (x == 1.0L) return 0.0L;
  return scaled_log(1.0L, x);
}

extern "C" long double log10l(long double x) {
  long double r;
  if (log_special(x, &r)) return r;
  if (x == 1.0L) return 0.0L;
  return scaled_log(lg2, x);
}

extern "C" long double log1pl(long double x) {
  if (is_nanl(x)) return x + x;
  if (x == -1.0L) return -1.0L / opaque(0.0L);
  if (x < -1.0L) return math_invalidl(x);
  if (__builtin_isinf(x)) return x;
  if (x == 0) return x;
  if (__builtin_fabsl(x) < 0.29L) return x87_fyl2xp1(ln2, x);
  return x87_fyl2x(ln2, 1.0L + x);
}

// powl: special cases as pow; otherwise 2^(y log2 |x|) with log2 |x| from
// a 113-bit atanh series, and the fraction of y log2 |x| fed to F2XM1.
namespace tarn::math {

using f128 = __float128;

// log2(x) for positive finite x, to about 110 bits.
f128 log2_q(long double x);
f128 log2_q(long double x) {
  ldbl_bits b = ldbits(x);
  int e = b.se & 0x7fff;
  int k;
  uint64_t mant = b.mant;
  if (e == 0) {
    int shift = __builtin_clzll(mant);
    mant <<= shift;
    k = -16382 - shift;
  } else {
    k = e - 16383;
  }
  // m in [1, 2), then into [sqrt(2)/2, sqrt(2)).
  f128 m = (f128)mant / (f128)18446744073709551616.0L * 2;
  if (m > (f128)1.41421356237309504880L) {
    m /= 2;
    k++;
  }
  f128 s = (m - 1) / (m + 1);
  f128 s2 = s * s;
  // 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), |s| <= 0.1716.
  f128 sum = 0, p = s;
  for (int i = 1; i < 90; i += 2) {
    f128 term = p / i;
    sum += term;
    if (term < (f128)1e-36 && term > (f128)-1e-36) break;
    p *= s2;
  }
  const f128 inv_ln2 = (f128)0xb.8aa3b295c17f0bcp-3L + (f128)-0x8.2f0025f2dc582eep-68L;
  return (f128)k + 2 * sum * inv_ln2;
}

// 2^t rounded once to long double (with overflow and underflow).
long double exp2_q(f128 t);
long double exp2_q(f128 t) {
  if (t > (f128)16400) return opaque(0x1p16383L) * 0x1p16383L;
  if (t < (f128)-16500) return opaque(0x1p-16382L) * 0x1p-16382L;
  long double n = (long double)(f128)(long long)(t < 0 ? t - (f128)0.5 : t + (f128)0.5);
  long double f = (long double)(t - (f128)n);
  return x87_fscale(1.0L + x87_f2xm1(f), n);
}

}  // namespace tarn::math

namespace {

// 0: not an integer, 1: odd, 2: even.
int int_class(long double y) {
  if (x87_frndint(y) != y || __builtin_isinf(y)) return __builtin_isinf(y) ? 2 : 0;
  if (__builtin_fabsl(y) >= 0x1p64L) return 2;
  long double h = y * 0.5L;
  return x87_frndint(h) == h ? 2 : 1;
}

}  // namespace

extern "C" long double powl(long double x, long double y) {
  if (y == 0) return 1.0L;
  if (x == 1.0L) return 1.0L;
  if (is_nanl(x) || is_nanl(y)) return x + y;
  long double ax = __builtin_fabsl(x), ay = __builtin_fabsl(y);
  if (__builtin_isinf(y)) {
    if (ax == 1.0L) return 1.0L;
    return (ax < 1.0L) == (y > 0) ? 0.0L : y * y;
  }
  int yc = int_class(y);
  bool neg = x < 0 || (x == 0 && __builtin_signbit(x));
  if (x == 0 || __builtin_isinf(x)) {
    long double x2 = ax * ax;
    if (x == 0 ? y < 0 : y < 0) x2 = 1.0L / x2;  // zero: raises divide-by-zero
    if (__builtin_isinf(x)) x2 = y < 0 ? 0.0L : ax;
    return neg && yc == 1 ? -x2 : x2;
  }
  int sign = 0;
  if (x < 0) {
    if (yc == 0) return math_invalidl(x);
    sign = yc == 1;
  }
  (void)ay;
  long double r = exp2_q((f128)y * log2_q(ax));
  return sign ? -r : r;
}
