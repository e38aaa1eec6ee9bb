// sinh, cosh, tanh and their inverses.  The direct functions take e^x and
// e^-x in double-double where they cancel, short polynomials near 0 and
// exp(|x| - ln2) for large arguments (which reaches the largest finite
// results without spurious overflow).
#include "math/common.h"

namespace tarn::math {
double exp_inline(double x, double xtail);
void exp_dd(double x, double &hi, double &lo);
}

using namespace tarn::math;

namespace {

// ln2_hi has trailing zero bits, so a - ln2_hi in half_exp is exact for a from 22 up to the
// overflow range; ln2_lo goes in as the tail.
constexpr double ln2_hi = 0x1.62e42fefa3800p-1, ln2_lo = 0x1.ef35793c76730p-45;
constexpr double ln2 = 0x1.62e42fefa39efp-1;

// Returns x for arguments so small that the function equals x to rounding, raising inexact, plus
// underflow for subnormals. Zero raises nothing. ix is the high word of |x|, sign bit cleared.
inline double tiny(double x, uint32_t ix) {
  if (ix < 0x00100000) force_eval(opaque(x) * x);
  else force_eval(opaque(x) + 0x1p1000);
  return x;
}

// exp(a)/2 for a >= 22: overflows exactly where the result does.
inline double half_exp(double a) { return exp_inline(a - ln2_hi, -ln2_lo); }

}  // namespace

extern "C" double sinh(double x) {
  uint32_t ix = high_word(x) & 0x7fffffff;
  int sign = (int)(asuint64(x) >> 63);
  double a = __builtin_fabs(x);
  double r;
  if (ix < 0x3fb00000) {  // |x| < 1/16
    if (ix < 0x3e500000) return tiny(x, ix);
    double z = x * x;
    // Taylor series: the first neglected term is below 2^-70 relative.
    double p = 1.0 / 6 + z * (1.0 / 120 + z * (1.0 / 5040 + z * (1.0 / 362880 + z * (1.0 / 39916800))));
    // x is added last, so the rounding errors of the polynomial only touch a small correction.
    return x + x * z * p;
  }
  // From 22 on, e^-a is below 2^-54 of e^a and can be dropped, which is what half_exp relies on.
  if (ix < 0x40360000) {  // |x| < 22
    double h1, l1, h2, l2;
    exp_dd(a, h1, l1);
    exp_dd(-a, h2, l2);
    double s = h1 - h2;
    // Exact rounding error of h1 - h2, valid because h1 >= h2. At a = 1/16 the subtraction is
    // 1.0645 - 0.9394, so leading bits cancel and the tails l1 and l2 matter.
    double e = (h1 - s) - h2;
    r = 0.5 * (s + (e + (l1 - l2)));
  } else if (ix < 0x7ff00000) {
    // For a = 710, e^a would overflow although sinh is about 1.1e308; exp(a - ln2) stays finite.
    r = half_exp(a);
  } else {
    return x + x;
  }
  return sign ? -r : r;
}

extern "C" double cosh(double x) {
  uint32_t ix = high_word(x) & 0x7fffffff;
  double a = __builtin_fabs(x);
  if (ix < 0x3fb00000) {  // |x| < 1/16
    if (ix < 0x3e500000) {
      force_eval(opaque(x) + 0x1p1000);
      return 1.0;
    }
    double z = x * x;
    double p = 0.5 + z * (1.0 / 24 + z * (1.0 / 720 + z * (1.0 / 40320 + z * (1.0 / 3628800))));
    return 1.0 + z * p;
  }
  if (ix < 0x40360000) {
    double h1, l1, h2, l2;
    exp_dd(a, h1, l1);
    exp_dd(-a, h2, l2);
    double s = h1 + h2;
    double e = (h1 - s) + h2;
    return 0.5 * (s + (e + (l1 + l2)));
  }
  if (ix < 0x7ff00000) return half_exp(a);
  // Squaring turns either infinity into +inf and passes a NaN on.
  return x * x;
}

extern "C" double tanh(double x) {
  uint32_t ix = high_word(x) & 0x7fffffff;
  int sign = (int)(asuint64(x) >> 63);
  double a = __builtin_fabs(x);
  double r;
  if (ix < 0x3fb00000) {  // |x| < 1/16
    if (ix < 0x3e500000) return tiny(x, ix);
    double z = x * x;
    double p = -1.0 / 3 + z * (2.0 / 15 + z * (-17.0 / 315 + z * (62.0 / 2835 + z * (-1382.0 / 155925 +
               z * (21844.0 / 6081075 + z * (-929569.0 / 638512875))))));
    return x + x * z * p;
  }
  if (ix < 0x40360000) {  // |x| < 22
    double h1, l1, h2, l2;
    exp_dd(a, h1, l1);
    exp_dd(-a, h2, l2);
    // n = e^a - e^-a and d = e^a + e^-a in double-double, then n/d.
    double nh = h1 - h2, nl = ((h1 - nh) - h2) + (l1 - l2);
    double dh = h1 + h2, dl = ((h1 - dh) + h2) + (l1 + l2);
    // Renormalises both pairs so that nh and dh are the rounded sums; the quotient step below
    // needs small tails.
    double t = nh + nl;
    nl = (nh - t) + nl;
    nh = t;
    t = dh + dl;
    dl = (dh - t) + dl;
    dh = t;
    double q = nh / dh;
    double ph, pl;
    mul_exact(q, dh, ph, pl);
    // One correction step: the numerator is the remainder n - q * d, with ph + pl standing for q *
    // dh, and dividing it by dh gives the error of q.
    r = q + (((nh - ph) - pl) + nl - q * dl) / dh;
  } else if (ix < 0x7ff00000) {
    r = 1.0 - opaque(0x1p-1000);  // inexact
  } else {
    if (is_nan(x)) return x + x;
    // tanh of an infinity is exactly 1, so no inexact is raised here.
    r = 1.0;
  }
  return sign ? -r : r;
}

extern "C" float sinhf(float x) { return (float)sinh((double)x); }
extern "C" float coshf(float x) { return (float)cosh((double)x); }
extern "C" float tanhf(float x) { return (float)tanh((double)x); }

extern "C" double asinh(double x) {
  uint32_t ix = high_word(x) & 0x7fffffff;
  int sign = (int)(asuint64(x) >> 63);
  double a = __builtin_fabs(x), r;
  if (ix >= 0x7ff00000) return x + x;
  if (ix < 0x3e300000) return tiny(x, ix);  // |x| < 2^-28
  if (ix >= 0x41b00000) {  // |x| > 2^28: log(2|x|)
    // Adding ln2 separately avoids forming 2|x|, which could overflow.
    r = log(a) + ln2;
  } else if (ix >= 0x40000000) {  // |x| >= 2
    // The reciprocal equals sqrt(x^2 + 1) - a, so the argument is a + sqrt(x^2 + 1). For a = 2 it
    // is 4 + 0.236.
    r = log(2.0 * a + 1.0 / (__builtin_sqrt(x * x + 1.0) + a));
  } else {
    double z = x * x;
    // z / (1 + sqrt(1 + z)) is sqrt(1 + z) - 1 without cancellation. For x = 0.75 it is 0.25,
    // giving log1p(1) = ln2.
    r = log1p(a + z / (1.0 + __builtin_sqrt(1.0 + z)));
  }
  return sign ? -r : r;
}

extern "C" double acosh(double x) {
  uint64_t ux = asuint64(x);
  uint32_t hx = (uint32_t)(ux >> 32);
  if (hx >> 31 || hx < 0x3ff00000) return math_invalid(x);  // x < 1
  if (hx >= 0x41b00000) {  // x > 2^28
    if (hx >= 0x7ff00000) return x + x;
    return log(x) + ln2;
  }
  if (ux == 0x3ff0000000000000ULL) return 0.0;
  if (hx >= 0x40000000) return log(2.0 * x - 1.0 / (x + __builtin_sqrt(x * x - 1.0)));
  // x - 1 is exact for x in [1, 2), and x^2 - 1 becomes 2t + t^2. For x = 1.25, t = 0.25 and the
  // root is 0.75, giving log1p(1).
  double t = x - 1.0;
  return log1p(t + __builtin_sqrt(2.0 * t + t * t));
}

extern "C" double atanh(double x) {
  uint32_t ix = high_word(x) & 0x7fffffff;
  int sign = (int)(asuint64(x) >> 63);
  double a = __builtin_fabs(x), r;
  if (ix >= 0x3ff00000) {
    if (a == 1.0) return math_divzero(sign);
    return math_invalid(x);
  }
  if (ix < 0x3e300000) return tiny(x, ix);
  if (ix < 0x3fe00000) {  // |x| < 1/2
    double t = a + a;
    // Equal to 2a / (1 - a), but split so that the exact leading term 2a absorbs only a small
    // rounded correction.
    r = 0.5 * log1p(t + t * a / (1.0 - a));
  } else {
    // For a in [1/2, 1), 1 - a is exact, so the direct quotient suffices. At a = 0.5 it is 2.
    r = 0.5 * log1p((a + a) / (1.0 - a));
  }
  return sign ? -r : r;
}

extern "C" float asinhf(float x) { return (float)asinh((double)x); }
extern "C" float acoshf(float x) { return (float)acosh((double)x); }
extern "C" float atanhf(float x) { return (float)atanh((double)x); }
