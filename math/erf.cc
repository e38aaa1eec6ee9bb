// erf and erfc.  For |x| < 4.5 a series with positive terms,
//   erf(x) = 2/sqrt(pi) e^-x^2 sum 2^n x^(2n+1) / (1*3*...*(2n+1)),
// summed in double-double (so that erfc = 1 - erf keeps its accuracy);
// beyond, erfc from its continued fraction times e^-x^2 formed from the
// exact square of x.
#include "math/common.h"
#include "math/dd.h"

using namespace tarn::math;

namespace {

constexpr dd two_over_sqrtpi = {0x1.20dd750429b6dp+0, 0x1.1ae3a914fed8p-56};

// erf(x) for 0 <= x < 4.5 in double-double.
dd erf_series(double x) {
  dd x2;
  mul_exact(x, x, x2.hi, x2.lo);
  dd q = {2 * x2.hi, 2 * x2.lo};
  dd t = {x, 0.0}, sum = t;
  for (int n = 0; n < 300; n++) {
    t = dd_div(dd_mul(t, q), (double)(2 * n + 3));
    sum = dd_add(sum, t);
    if (t.hi < sum.hi * 0x1p-108) break;
  }
  dd e = dd_exp(dd_neg(x2));
  return dd_mul(dd_mul(sum, e), two_over_sqrtpi);
}

// erfc(x) for x >= 4.5: e^-x^2/sqrt(pi) / (x + 1/2/(x + 1/(x + 3/2/(x + ...)))),
// the fraction and the exponential in double-double.
constexpr dd inv_sqrtpi_dd = {0x1.20dd750429b6dp-1, 0x1.1ae3a914fed8p-57};
double erfc_cf(double x) {
  int n = 30 + (int)(2500.0 / (x * x));
  dd f = {x, 0.0};
  for (int k = n; k >= 1; k--) f = dd_add(dd_div(dd{0.5 * k, 0.0}, f), x);
  dd q = dd_div(inv_sqrtpi_dd, f);
  dd x2;
  mul_exact(x, x, x2.hi, x2.lo);
  if (x2.hi > 746.0) return math_uflow(0);
  if (x2.hi < 700.0) return dd_value(dd_mul(dd_exp(dd_neg(x2)), q));
  // Near the underflow threshold: scale up by 2^128 and round once more.
  dd e = dd_exp(dd_add(dd_neg(x2), dd_mul(dd_ln2, 128.0)));
  return dd_value(dd_mul(e, q)) * 0x1p-128;
}

}  // namespace

extern "C" double erf(double x) {
  if (is_nan(x)) return x + x;
  double a = __builtin_fabs(x), r;
  uint32_t ix = high_word(x) & 0x7fffffff;
  if (ix < 0x3e300000) {  // |x| < 2^-28
    if (ix < 0x00100000) return x * two_over_sqrtpi.hi;  // rounds once, underflow as due
    return x + x * 0x1.06eba8214db69p-3;
  }
  if (a < 4.5) r = dd_value(erf_series(a));
  else if (a < 6.0) r = 1.0 - erfc_cf(a);
  else r = 1.0 - opaque(0x1p-1000);
  return asuint64(x) >> 63 ? -r : r;
}

extern "C" double erfc(double x) {
  if (is_nan(x)) return x + x;
  double a = __builtin_fabs(x);
  bool neg = asuint64(x) >> 63;
  if (a < 0x1p-56) return 1.0 - x;
  if (a < 4.5) {
    dd e = erf_series(a);
    if (neg) return dd_value(dd_add(e, 1.0));
    return dd_value(dd_sub(dd{1.0, 0.0}, e));
  }
  if (neg) return a > 7.0 ? 2.0 - opaque(0x1p-1000) : 2.0 - erfc_cf(a);
  if (__builtin_isinf(x)) return 0.0;
  return erfc_cf(a);
}

extern "C" float erff(float x) { return (float)erf((double)x); }
extern "C" float erfcf(float x) { return (float)erfc((double)x); }
