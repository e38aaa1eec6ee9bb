// pow(x, y) = exp(y log x): log x in double-double from pow_log_table,
// the product split without fused multiply-add, and a sign-aware exp.
#include "math/common.h"
#include "math/cpu.h"
#include "math/tables.h"

namespace {

using namespace tarn::math;

// Computes x to the power y in double precision. pow_body first settles zeros, infinities, NaNs,
// negative bases and extreme exponents, then hands on the bits of a positive x. log_inline returns
// its logarithm as a high part and a tail, and the product with y goes, again in two parts, to
// exp_inline. The sign of the result travels separately, as an integer added to the exponent bits.
// The flag F picks fused multiply-add or split arithmetic.
constexpr double ln2_hi = 0x1.62e42fefa3800p-1, ln2_lo = 0x1.ef35793c76730p-45;
constexpr double A0 = -0x1p-1, A1 = -0x1.5555555555560p-1, A2 = 0x1.0000000000006p-1,
                 A3 = 0x1.999999959554ep-1, A4 = -0x1.555555529a47ap-1, A5 = -0x1.2495b9b4845e9p+0,
                 A6 = 0x1.0002b8b263fc3p+0;
constexpr uint64_t OFF = 0x3fe6955500000000ULL;

constexpr int N = 128;
constexpr double inv_ln2_n = 0x1.71547652b82fep+7;
constexpr double shift = 0x1.8p52;
constexpr double neg_ln2_hi_n = -0x1.62e42fefa0000p-8;
constexpr double neg_ln2_lo_n = -0x1.cf79abc9e3b3ap-47;
constexpr double C2 = 0x1.ffffffffffdbdp-2, C3 = 0x1.555555555543cp-3, C4 = 0x1.55555cf172b91p-5,
                 C5 = 0x1.1111167a4d017p-7;
// This is bit 18: exp_inline shifts ki + sign_bias left by 45, which lands the flag on bit 63, the
// sign of the scale.
constexpr uint32_t sign_bias_flag = 0x800 << 7;

// log(x) as hi + *tail for the positive normal x with bits ix.
template <bool F = false> inline __attribute__((always_inline)) double log_inline(uint64_t ix, double *tail) {
  uint64_t tmp = ix - OFF;
  int i = (int)((tmp >> (52 - 7)) % N);
  int64_t k = (int64_t)tmp >> 52;
  // Taking k out of the exponent leaves z in about [0.706, 1.411), so x near 1 has k = 0. For x =
  // 8, k is 3 and z is 1.0; for x = 0.5, k is -1 and z is again 1.0.
  uint64_t iz = ix - (tmp & 0xfffULL << 52);
  double z = asdouble(iz);
  double kd = (double)k;
  double invc = pow_log_table[i].invc, logc = pow_log_table[i].logc,
         logctail = pow_log_table[i].logctail;
  // r = z*invc - 1, exactly: invc has 8 significant bits.
  double r, rhi, rlo;
  if (F) {
    r = __builtin_fma(z, invc, -1.0);
    rhi = r;
    rlo = 0;
  } else {
    double zhi = asdouble((iz + (1ULL << 31)) & (~0ULL << 32));
    double zlo = z - zhi;
    rhi = zhi * invc - 1.0;
    rlo = zlo * invc;
    r = rhi + rlo;
  }
  double t1 = kd * ln2_hi + logc;
  double t2 = t1 + r;
  double lo1 = kd * ln2_lo + logctail;
  double lo2 = t1 - t2 + r;
  double ar = A0 * r;
  double ar2 = r * ar;
  double ar3 = r * ar2;
  double hi, lo3, lo4;
  if (F) {
    hi = t2 + ar2;
    lo3 = __builtin_fma(ar, r, -ar2);
    lo4 = t2 - hi + ar2;
  } else {
    double arhi = A0 * rhi;
    double arhi2 = rhi * arhi;
    hi = t2 + arhi2;
    // This equals -(r*r - rhi*rhi)/2, the part of the square term that arhi2 leaves out.
    lo3 = rlo * (ar + arhi);
    lo4 = t2 - hi + arhi2;
  }
  double p = ar3 * (A1 + r * A2 + ar2 * (A3 + r * A4 + ar2 * (A5 + r * A6)));
  double lo = lo1 + lo2 + lo3 + lo4 + p;
  double y = hi + lo;
  *tail = hi - y + lo;
  return y;
}

inline double special(double tmp, uint64_t sbits, uint64_t ki) {
  // Bit 31 of ki is the sign of k. For positive k the exponent field may have overflowed, even
  // into the sign bit; subtracting 1009 undoes that, and the last product restores the size or
  // overflows.
  if ((ki & 0x80000000) == 0) {
    sbits -= 1009ULL << 52;
    double scale = asdouble(sbits);
    return 0x1p1009 * (scale + scale * tmp);
  }
  sbits += 1022ULL << 52;
  double scale = asdouble(sbits);
  double y = scale + scale * tmp;
  // Below 1 the final result is subnormal. Adding one puts the last place of hi at 2^-52, which
  // the scaling turns into 2^-1074, so the rounding happens here, with lo carrying the earlier
  // errors, and not again in the last product.
  if (__builtin_fabs(y) < 1.0) {
    double one = y < 0.0 ? -1.0 : 1.0;
    double lo = scale - y + scale * tmp;
    double hi = one + y;
    lo = one - hi + y + lo;
    y = (hi + lo) - one;
    if (y == 0) y = asdouble(sbits & 0x8000000000000000ULL);
    force_eval(opaque(0x1p-1022) * 0x1p-1022);
  }
  return 0x1p-1022 * y;
}

inline double exp_inline(double x, double xtail, uint32_t sign_bias) {
  uint32_t abstop = top12(x) & 0x7ff;
  if (__builtin_expect(abstop - 969 >= 63, 0)) {
    if ((int32_t)(abstop - 969) < 0) {
      double one = 1.0 + x;
      return sign_bias ? -one : one;
    }
    if (abstop >= 1033) return asuint64(x) >> 63 ? math_uflow(sign_bias) : math_oflow(sign_bias);
    abstop = 0;
  }
  // Adding shift leaves x*128/ln2, rounded to an integer, in the low bits of ki. For x = ln2 that
  // is 128: i is 0 and top is 1 << 52, which doubles the scale.
  double kd = x * inv_ln2_n + shift;
  uint64_t ki = asuint64(kd);
  kd -= shift;
  double r = x + kd * neg_ln2_hi_n + kd * neg_ln2_lo_n;
  r += xtail;
  uint32_t i = ki % N;
  uint64_t top = (ki + sign_bias) << (52 - 7);
  double tail = exp_table[i].tail;
  uint64_t sbits = exp_table[i].bits + top;
  double r2 = r * r;
  double tmp = tail + r + r2 * (C2 + r * C3) + r2 * r2 * (C4 + r * C5);
  if (__builtin_expect(abstop == 0, 0)) return special(tmp, sbits, ki);
  double scale = asdouble(sbits);
  return scale + scale * tmp;
}

// 0: not an integer, 1: odd integer, 2: even integer.
inline int checkint(uint64_t iy) {
  int e = (int)(iy >> 52 & 0x7ff);
  if (e < 0x3ff) return 0;
  if (e > 0x3ff + 52) return 2;
  if (iy & ((1ULL << (0x3ff + 52 - e)) - 1)) return 0;
  if (iy & (1ULL << (0x3ff + 52 - e))) return 1;
  return 2;
}

// Doubling drops the sign and the decrement wraps zero to the top, so one comparison catches zero,
// infinity and NaN.
inline bool zeroinfnan(uint64_t i) { return 2 * i - 1 >= 2 * 0x7ff0000000000000ULL - 1; }

}  // namespace

namespace tarn::math {
// log(x) = result + *tail in double-double for positive finite x.
double log_dd(double x, double *tail);
double log_dd(double x, double *tail) {
  uint64_t ix = asuint64(x);
  if ((ix >> 52) == 0) {
    ix = asuint64(x * 0x1p52);
    ix -= 52ULL << 52;
  }
  return log_inline(ix, tail);
}
}  // namespace tarn::math

template <bool F> static inline __attribute__((always_inline)) double pow_body(double x, double y) {
  uint32_t sign_bias = 0;
  uint64_t ix = asuint64(x), iy = asuint64(y);
  uint32_t topx = top12(x), topy = top12(y);
  // Taken unless x is positive and normal and |y| lies in [2^-65, 2^63).
  if (__builtin_expect(topx - 0x001 >= 0x7ff - 0x001 || (topy & 0x7ff) - 0x3be >= 0x43e - 0x3be, 0)) {
    if (__builtin_expect(zeroinfnan(iy), 0)) {
      if (2 * iy == 0) return 1.0;
      if (ix == 0x3ff0000000000000ULL) return 1.0;
      if (2 * ix > 2 * 0x7ff0000000000000ULL || 2 * iy > 2 * 0x7ff0000000000000ULL) return x + y;
      if (2 * ix == 2 * 0x3ff0000000000000ULL) return 1.0;
      if ((2 * ix < 2 * 0x3ff0000000000000ULL) == !(iy >> 63)) return 0.0;
      return y * y;
    }
    if (__builtin_expect(zeroinfnan(ix), 0)) {
      double x2 = x * x;
      if (ix >> 63 && checkint(iy) == 1) x2 = -x2;
      return iy >> 63 ? opaque(1.0) / x2 : x2;
    }
    if (ix >> 63) {
      int yint = checkint(iy);
      if (yint == 0) return math_invalid(x);
      if (yint == 1) sign_bias = sign_bias_flag;
      ix &= 0x7fffffffffffffffULL;
      topx &= 0x7ff;
    }
    // No sign is needed in this block: a negative x with a tiny y has already returned as a
    // non-integer case, and |y| >= 2^63 is an even integer.
    if ((topy & 0x7ff) - 0x3be >= 0x43e - 0x3be) {
      if (ix == 0x3ff0000000000000ULL) return 1.0;
      if ((topy & 0x7ff) < 0x3be) return ix > 0x3ff0000000000000ULL ? 1.0 + y : 1.0 - y;
      return (ix > 0x3ff0000000000000ULL) == (topy < 0x800) ? math_oflow(0) : math_uflow(0);
    }
    if (topx == 0) {
      ix = asuint64(x * 0x1p52);
      ix &= 0x7fffffffffffffffULL;
      ix -= 52ULL << 52;
    }
  }
  double lo;
  double hi = log_inline<F>(ix, &lo);
  double ehi, elo;
  if (F) {
    ehi = y * hi;
    elo = y * lo + __builtin_fma(y, hi, -ehi);
  } else {
    // Clearing 27 bits leaves 26 significant bits in each high half, so yhi * lhi is exact and elo
    // gathers the rest.
    double yhi = asdouble(iy & (~0ULL << 27));
    double ylo = y - yhi;
    double lhi = asdouble(asuint64(hi) & (~0ULL << 27));
    double llo = hi - lhi + lo;
    ehi = yhi * lhi;
    elo = ylo * lhi + y * llo;
  }
  return exp_inline(ehi, elo, sign_bias);
}
TARN_FMA_DISPATCH(double, pow, (double x, double y), (x, y))
