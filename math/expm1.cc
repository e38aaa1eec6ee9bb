// expm1 and log1p: exp(x) - 1 and log(1 + x) without cancellation near 0.
// expm1 reduces x = k ln2 + r and uses a rational form in r^2; log1p
// writes 1 + x = 2^k (1 + f) with a correction for the rounding of 1 + x.
#include "math/common.h"

namespace {

using namespace tarn::math;

// ln2_hi ends in enough zero bits that t * ln2_hi is exact for every k used here, up to 1024;
// ln2_lo carries the rest of ln2.
constexpr double ln2_hi = 0x1.62e42feep-1, ln2_lo = 1.9082149292705877e-10;
constexpr double inv_ln2 = 0x1.71547652b82fep+0;
constexpr double o_threshold = 709.782712893384;
// (6/r)(coth(r/2) - 2/r) = 1 + sum Q_k (r^2/2)^k on |r| <= ln2/2
// (minimax, tools/math-fit.c target expm1-r, scaled by 2^k).
constexpr double Q1 = -0x1.11111111110f5p-5, Q2 = 0x1.a01a019fe5cebp-10, Q3 = -0x1.4ce199ec58f9fp-14,
                 Q4 = 0x1.0cfcaac3a512dp-18, Q5 = -0x1.afddaece07828p-23;
constexpr double Lg1 = 0.6666666666666735, Lg2 = 0.3999999999940942, Lg3 = 0.2857142874366239,
                 Lg4 = 0.22222198432149784, Lg5 = 0.1818357216161805, Lg6 = 0.15313837699209373,
                 Lg7 = 0.14798198605116586;

}  // namespace

extern "C" double expm1(double x) {
  uint32_t hx = high_word(x) & 0x7fffffff;
  int sign = (int)(asuint64(x) >> 63);
  if (hx >= 0x4043687a) {  // |x| >= 56 ln2
    if (is_nan(x) || __builtin_isinf(x)) return sign ? -1.0 : x + x;
    if (sign) {
      // At or below -56 ln2, e^x is under half an ulp of 1, so -1.0 is the rounded result and this
      // addition only sets the flag.
      force_eval(opaque(x) + 0x1p1000);  // inexact
      return -1.0;
    }
    if (x > o_threshold) return math_oflow(0);
  }
  double hi, lo, c = 0.0;
  int k;
  if (hx > 0x3fd62e42) {  // |x| > ln2/2
    if (hx < 0x3ff0a2b2) {  // |x| < 1.5 ln2
      if (!sign) {
        hi = x - ln2_hi;
        lo = ln2_lo;
        k = 1;
      } else {
        hi = x + ln2_hi;
        lo = -ln2_lo;
        k = -1;
      }
    } else {
      // The cast truncates toward zero, so the bias must take the sign of x to give the nearest
      // integer. For x = 10, 14.43 + 0.5 gives k = 14 and r = 0.296.
      k = (int)(inv_ln2 * x + (sign ? -0.5 : 0.5));
      double t = k;
      hi = x - t * ln2_hi;
      lo = t * ln2_lo;
    }
    x = hi - lo;
    // Recovers what rounding hi - lo to x lost, so the reduced argument is x + c. Line order
    // matters: x must already hold the rounded value.
    c = (hi - x) - lo;
  } else if (hx < 0x3c900000) {  // |x| < 2^-54
    // Squaring a subnormal raises underflow and inexact, and squaring a zero raises nothing. The
    // sign of zero survives because x itself is returned.
    if (hx < 0x00100000) force_eval(opaque(x) * x);
    else force_eval(opaque(x) + 0x1p1000);
    return x;
  } else {
    k = 0;
  }
  double hfx = 0.5 * x;
  double hxs = x * hfx;
  double r1 = 1.0 + hxs * (Q1 + hxs * (Q2 + hxs * (Q3 + hxs * (Q4 + hxs * Q5))));
  double t = 3.0 - r1 * hfx;
  double e = hxs * ((r1 - t) / (6.0 - x * t));
  if (k == 0) return x - (x * e - hxs);
  e = x * (e - c) - c;
  // From here exp(r) - 1 is x - e, and the branches below differ only in how they form 2^k * (1 +
  // (x - e)) - 1.
  e -= hxs;
  if (k == -1) return 0.5 * (x - e) - 0.5;
  if (k == 1) {
    // With r near -0.35, 1 + 2(x - e) would cancel. Here x + 0.5 is exact, so it is formed first.
    if (x < -0.25) return -2.0 * (e - (x + 0.5));
    return 1.0 + 2.0 * (x - e);
  }
  double twopk = asdouble((uint64_t)(0x3ff + k) << 52);
  if (k < 0 || k > 56) {
    double y = x - e + 1.0;
    // 2^1024 has no finite encoding, since its exponent field would be that of infinity, so the
    // scaling is done in two factors.
    if (k == 1024) y = y * 2.0 * 0x1p1023;
    else y = y * twopk;
    return y - 1.0;
  }
  // The -1 is moved inside the scaling as 2^-k. For k = 3, 1 - 0.125 = 0.875, which times 8
  // restores 8 - 1.
  double twopmk = asdouble((uint64_t)(0x3ff - k) << 52);
  if (k < 20) return (x - e + (1.0 - twopmk)) * twopk;
  return (x - (e + twopmk) + 1.0) * twopk;
}

extern "C" float expm1f(float x) { return (float)expm1((double)x); }

extern "C" double log1p(double x) {
  uint32_t hx = high_word(x);
  int k = 1;
  double c = 0.0, f = 0.0;
  if (hx < 0x3fda827a || hx >> 31) {  // 1 + x < sqrt(2)
    if (hx >= 0xbff00000) {  // x <= -1
      if (x == -1.0) return math_divzero(1);
      return math_invalid(x);
    }
    if ((hx << 1) < (0x3ca00000u << 1)) {  // |x| < 2^-53
      if ((hx & 0x7fffffff) < 0x00100000) force_eval(opaque(x) * x);
      else force_eval(opaque(x) + 0x1p1000);
      return x;
    }
    // The comparison is unsigned, so positive x reaching this point passes too. With k = 0, f is x
    // itself and no rounding of 1 + x needs correcting.
    if (hx <= 0xbfd2bec4) {  // sqrt(2)/2 <= 1 + x
      k = 0;
      c = 0.0;
      f = x;
    }
  } else if (hx >= 0x7ff00000) {
    return x + x;
  }
  if (k) {
    double u = 1.0 + x;
    uint32_t hu = high_word(u);
    // The offset makes the exponent step at sqrt(2)/2 instead of 1. For x = 2, u = 3 gives k = 2
    // and u becomes 0.75, so f = -0.25.
    hu += 0x3ff00000 - 0x3fe6a09e;
    k = (int)(hu >> 20) - 0x3ff;
    // Correction term for the rounding of 1 + x.
    if (k < 54) {
      c = k >= 2 ? 1.0 - (u - x) : x - (u - 1.0);
      c /= u;
    } else {
      c = 0.0;
    }
    hu = (hu & 0x000fffff) + 0x3fe6a09e;
    u = from_words(hu, low_word(u));
    f = u - 1.0;
  }
  double hfsq = 0.5 * f * f;
  double s = f / (2.0 + f);
  double z = s * s;
  double w = z * z;
  double t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
  double t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
  double R = t2 + t1;
  double dk = k;
  // Small terms are added first and dk * ln2_hi last, so the low part of k ln2 and c are not
  // rounded away early.
  return s * (hfsq + R) + (dk * 0x1.a39ef35793c76p-33 + c) - hfsq + f + dk * ln2_hi;
}

extern "C" float log1pf(float x) { return (float)log1p((double)x); }
