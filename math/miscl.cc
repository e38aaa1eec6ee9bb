// cbrtl and hypotl.
#include "math/common.h"

using namespace tarn::math;

extern "C" long double cbrtl(long double x) {
  if (x != x || __builtin_isinf(x) || x == 0) return x + x;
  // x = 2^(3k) m with m in double range; the double cube root, then two
  // Newton steps in 113-bit arithmetic and one rounding.
  int e = (ldbits(x).se & 0x7fff) - 0x3fff;
  if ((ldbits(x).se & 0x7fff) == 0) e = -16382 - __builtin_clzll(ldbits(x).mant);
  int k = e / 3;
  long double m = scalbnl(x, -3 * k);
  __float128 mq = m, t = cbrt((double)m);
  for (int i = 0; i < 2; i++) t = t - (t * t * t - mq) / (3 * t * t);
  return scalbnl((long double)t, k);
}

namespace {

// x^2 as hi + lo, exactly: the 32-bit halves multiply exactly.
inline void square(long double x, long double &hi, long double &lo) {
  ldbl_bits b = ldbits(x);
  long double xh = from_ldbits(b.mant & ~0xffffffffULL, b.se);
  long double xl = x - xh;
  hi = x * x;
  lo = ((xh * xh - hi) + 2 * xh * xl) + xl * xl;
}

}  // namespace

extern "C" long double hypotl(long double x, long double y) {
  if (__builtin_isinf(x) || __builtin_isinf(y)) return __builtin_infl();
  if (x != x || y != y) return x + y;
  x = __builtin_fabsl(x);
  y = __builtin_fabsl(y);
  if (x < y) {
    long double t = x;
    x = y;
    y = t;
  }
  if (y == 0) return x;
  int ex = (ldbits(x).se & 0x7fff), ey = (ldbits(y).se & 0x7fff);
  if (ex - ey > 66) return x + y;
  int scale = 0;
  if (ex > 0x3fff + 8000) scale = -9000;
  else if (ey < 0x3fff - 8000) scale = 9000;
  x = scalbnl(x, scale);
  y = scalbnl(y, scale);
  long double hx, lx, hy, ly;
  square(x, hx, lx);
  square(y, hy, ly);
  // s = x^2 + y^2 in two parts, r = sqrt(s) corrected by one Newton step.
  long double sh = hx + hy;
  long double sl = ((hx - sh) + hy) + (lx + ly);
  long double r = __builtin_sqrtl(sh + sl);
  long double rh, rl;
  square(r, rh, rl);
  r += ((sh - rh) - rl + sl) / (2 * r);
  return scalbnl(r, -scale);
}
