// asin and acos: asin(x) = x + x R(x^2) for |x| < 1/2; near 1 through
// s = sqrt((1 - |x|)/2), asin(x) = pi/2 - 2 asin(s).
#include "math/common.h"

namespace {

using namespace tarn::math;

// The sum of the two is pi/2 beyond double precision; pio2_lo holds what pio2_hi rounds off.
constexpr double pio2_hi = 0x1.921fb54442d18p+0, pio2_lo = 0x1.1a62633145c07p-54;
// asin(sqrt(t))/sqrt(t) - 1 = t (R0 + R1 t + ...) on [0, 1/4] (minimax,
// tools/math-fit.c target asin-s with 14 coefficients).
constexpr double R[14] = {
    0x1.5555555555553p-3, 0x1.3333333333a3bp-4, 0x1.6db6db6d48c01p-5, 0x1.f1c71ca831c47p-6,
    0x1.6e8b9af35afd9p-6, 0x1.1c4f854d777f4p-6, 0x1.c980e69d5f73ep-7, 0x1.7ba3f4684edc4p-7,
    0x1.36c4e11972d48p-7, 0x1.47ff9bec704bep-7, 0x1.65df01bc5915fp-11, 0x1.96bbfa98e7242p-6,
    -0x1.ac66752e4e4b1p-6, 0x1.13996e986b24p-5,
};

// Pairs of coefficients are combined through powers of t, which shortens the dependency chain
// compared with Horner's rule. The result includes the leading factor t.
inline double rpoly(double t) {
  double t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
  double a = R[0] + t * R[1], b = R[2] + t * R[3], c = R[4] + t * R[5], d = R[6] + t * R[7],
         e = R[8] + t * R[9], f = R[10] + t * R[11], g = R[12] + t * R[13];
  double p = (a + t2 * b) + t4 * (c + t2 * d) + t8 * ((e + t2 * f) + t4 * g);
  return t * p;
}

}  // namespace

extern "C" double asin(double x) {
  uint32_t ix = high_word(x) & 0x7fffffff;
  // NaN and the infinities have larger high words than 1.0, so they take this branch too.
  if (ix >= 0x3ff00000) {  // |x| >= 1
    if (ix == 0x3ff00000 && low_word(x) == 0) return x * pio2_hi + x * 0x1p-120;
    return math_invalid(x);
  }
  if (ix < 0x3fe00000) {  // |x| < 1/2
    if (ix < 0x3e500000) {  // |x| < 2^-26
      // The cubic term is too small to change x here; the discarded operations only raise
      // underflow or inexact.
      if (ix < 0x00100000) force_eval(opaque(x) * x);
      else force_eval(opaque(x) + 0x1p1000);
      return x;
    }
    return x + x * rpoly(x * x);
  }
  // For |x| in [1/2, 1), z lies in (0, 1/4], the interval R was fitted on; |x| = 1/2 gives z = 1/4
  // and s = 1/2.
  double z = (1.0 - __builtin_fabs(x)) * 0.5;
  double s = __builtin_sqrt(z);
  double r = rpoly(z);
  double y;
  if (ix >= 0x3fef3333) {  // |x| > 0.975
    y = pio2_hi - (2.0 * (s + s * r) - pio2_lo);
  } else {
    // s = f + c exactly enough: f holds the top half of s.
    double f = with_low_word(s, 0);
    // This is sqrt(z) - f, rewritten to avoid cancellation. With its low word cleared, f is short
    // enough that f * f is exact.
    double c = (z - f * f) / (s + f);
    y = 0.5 * pio2_hi - (2.0 * s * r - (pio2_lo - 2.0 * c) - (0.5 * pio2_hi - 2.0 * f));
  }
  return asuint64(x) >> 63 ? -y : y;
}

extern "C" double acos(double x) {
  uint32_t hx = high_word(x);
  uint32_t ix = hx & 0x7fffffff;
  if (ix >= 0x3ff00000) {
    if (ix == 0x3ff00000 && low_word(x) == 0) {
      if (hx >> 31) return 2.0 * pio2_hi + opaque(0x1p-120);
      return 0.0;
    }
    return math_invalid(x);
  }
  if (ix < 0x3fe00000) {  // |x| < 1/2
    // So small an x cannot change the rounded pi/2; the added constant only raises inexact.
    if (ix <= 0x3c600000) return pio2_hi + opaque(0x1p-120);  // |x| < 2^-57
    return pio2_hi - (x - (pio2_lo - x * rpoly(x * x)));
  }
  // Uses acos(x) = pi - 2 asin(sqrt((1 + x)/2)): x = -1/2 gives pi - 2 pi/6 = 2 pi/3.
  if (hx >> 31) {  // x < -1/2
    double z = (1.0 + x) * 0.5;
    double s = __builtin_sqrt(z);
    double w = rpoly(z) * s - pio2_lo;
    return 2.0 * (pio2_hi - (s + w));
  }
  double z = (1.0 - x) * 0.5;
  double s = __builtin_sqrt(z);
  double df = with_low_word(s, 0);
  // The result tends to 0 as x nears 1, so the rounding error of s would show in full; c restores
  // it.
  double c = (z - df * df) / (s + df);
  double w = rpoly(z) * s + c;
  return 2.0 * (df + w);
}

extern "C" float asinf(float x) { return (float)asin((double)x); }
extern "C" float acosf(float x) { return (float)acos((double)x); }
