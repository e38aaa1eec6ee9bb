// lgamma, tgamma and their relatives.  log|Gamma(x)| is formed in
// double-double: Stirling's series for x >= 10 (smaller arguments shifted
// up by the recurrence, the product kept in double-double), polynomials
// around the zeros at 1 and 2, and the reflection formula with an exact
// sin(pi x) for negative arguments.  tgamma is exp of that sum (exact
// factorials for small integers).
#include "math/common.h"
#include "math/dd.h"
#include "math/trig.h"

using namespace tarn::math;

extern "C" {
int signgam;
}

namespace {

constexpr dd half_log_2pi = {0x1.d67f1c864beb5p-1, -0x1.65b5a1b7ff5dfp-55};
constexpr dd pi_dd = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr dd log_pi = {0x1.250d048e7a1bdp+0, 0x1.7abf2ad8d5088p-57};

// lgamma(1 + t)/t and lgamma(2 + t)/t on |t| <= 0.1 (tools/math-fit.c
// targets lgamma1, lgamma2); the constant terms in double-double.
constexpr dd G1c0 = {-0x1.2788cfc6fb619p-1, 0x1.6cb90701fbfabp-58};
constexpr double G1[13] = {
    0x1.a51a6625307d3p-1,  -0x1.9a4d55beab2c8p-2, 0x1.151322ac7d855p-2, -0x1.a8b9c17ab1a77p-3,
    0x1.5b40cb100c8d5p-3,  -0x1.2703a1c1d0c7cp-3, 0x1.010b36a42824p-3,  -0x1.c806acd0ff55ap-4,
    0x1.9a0209de49df4p-4,  -0x1.7469b431558b9p-4, 0x1.555033ea567dep-4, -0x1.44dafb1525f7ep-4,
    0x1.2d0906197493cp-4,
};
constexpr dd G2c0 = {0x1.b0ee6072093cep-2, 0x1.6cb90701fbfabp-58};
constexpr double G2[11] = {
    0x1.4a34cc4a60fa6p-2,  -0x1.13e001a557609p-4, 0x1.51322ac7d84acp-6,  -0x1.e404fc21846a3p-8,
    0x1.7add6ead84f58p-9,  -0x1.38ac5c75042afp-10, 0x1.0b36b05789856p-11, -0x1.d3fb9468178dbp-13,
    0x1.a1245e7d8845fp-14, -0x1.7b40de1f3d398p-15, 0x1.5b3f2d50610edp-16,
};

// Stirling series coefficients B_2k / (2k (2k - 1)).
constexpr double B[10] = {
    1.0 / 12, -1.0 / 360, 1.0 / 1260, -1.0 / 1680, 1.0 / 1188, -691.0 / 360360, 1.0 / 156, -3617.0 / 122400,
    43867.0 / 244188, -174611.0 / 125400,
};

template <int N> inline double horner(const double (&c)[N], double t) {
  double r = c[N - 1];
  for (int i = N - 2; i >= 0; i--) r = r * t + c[i];
  return r;
}

// log Gamma(z) for z >= 10 given as a double-double.
dd stirling(dd z) {
  dd L = dd_log(z);
  dd t = dd_mul(dd_sub(z, dd{0.5, 0.0}), L);
  t = dd_sub(t, z);
  t = dd_add(t, half_log_2pi);
  // The first two series terms in double-double, the rest (below 1e-9)
  // in double.
  dd z2 = dd_mul(z, z);
  dd first = dd_div(dd_sub(dd{1.0 / 12, 0x1.5555555555555p-58}, dd_div(dd{1.0 / 360, -0x1.f49f49f49f49fp-64}, z2)), z);
  double w = 1.0 / z.hi, w2 = w * w;
  double rest = w * w2 * w2 * (B[2] + w2 * (B[3] + w2 * (B[4] + w2 * (B[5] + w2 * (B[6] + w2 * (B[7] + w2 * (B[8] + w2 * B[9])))))));
  return dd_add(dd_add(t, first), rest);
}

// sin(pi x) in double-double for finite x, exactly reduced; x is not an
// integer.
dd sinpi_dd(double x) {
  double r = x - 2.0 * __builtin_rint(x * 0.5);  // r in [-1, 1], exact
  bool neg = r < 0;
  if (neg) r = -r;
  if (r > 0.5) r = 1.0 - r;  // sin(pi r) = sin(pi (1 - r)), exact
  dd v;
  if (r > 0.25) v = sincos_dd(dd_mul(pi_dd, 0.5 - r), true);
  else v = sincos_dd(dd_mul(pi_dd, r), false);
  return neg ? dd_neg(v) : v;
}

double sinpi(double x) { return dd_value(sinpi_dd(x)); }

// log|Gamma(x)| in double-double for finite positive x (x not tiny).
dd lgamma_pos(double x) {
  if (x >= 0x1p60) {
    double t;
    double l = log_dd(x, &t);
    return dd{x * (l - 1.0), 0.0};
  }
  double t1 = x - 1.0, t2 = x - 2.0;
  if (__builtin_fabs(t1) <= 0.1) {
    dd p = dd_add(G1c0, t1 * horner(G1, t1));
    return dd_mul(p, t1);
  }
  if (__builtin_fabs(t2) <= 0.1) {
    dd p = dd_add(G2c0, t2 * horner(G2, t2));
    return dd_mul(p, t2);
  }
  if (x >= 16.0) return stirling(dd{x, 0.0});
  // Shift up: lgamma(x) = lgamma(x + n) - log(x (x+1) ... (x+n-1)).
  dd z = {x, 0.0}, prod = {x, 0.0};
  z = dd_add(z, 1.0);
  while (z.hi < 16.0) {
    prod = dd_mul(prod, z);
    z = dd_add(z, 1.0);
  }
  return dd_sub(stirling(z), dd_log(prod));
}

// log|Gamma(x)| and the sign of Gamma(x) for finite nonzero x that is not
// a non-positive integer.
dd lgamma_dd(double x, int *sign) {
  *sign = 1;
  double a = __builtin_fabs(x);
  if (a < 0x1p-70) {
    double t;
    double l = log_dd(a, &t);
    if (x < 0) *sign = -1;
    return dd{-l, -t};
  }
  if (x > 0) return lgamma_pos(x);
  // Reflection: |Gamma(x)| = pi / (|x sin(pi x)| Gamma(-x)).
  dd s = sinpi_dd(x);
  *sign = s.hi < 0 ? -1 : 1;  // Gamma(1 - x) > 0: Gamma(x) has the sign of sin(pi x)
  if (s.hi < 0) s = dd_neg(s);
  dd xs = dd_mul(s, a);
  dd r = dd_sub(log_pi, dd_log(xs));
  return dd_sub(r, lgamma_pos(a));
}

double lgamma_core(double x, int *sign) {
  *sign = 1;
  if (!__finite(x)) return x * x;  // inf for +-inf, NaN stays
  if (x == 0) {
    *sign = __signbit(x) ? -1 : 1;
    return opaque(1.0) / __builtin_fabs(x);
  }
  if (x < 0 && __builtin_rint(x) == x) return opaque(1.0) / 0.0;  // pole
  dd r = lgamma_dd(x, sign);
  return dd_value(r);
}

constexpr double factorial[24] = {
    1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880, 3628800, 39916800, 479001600, 6227020800.0,
    87178291200.0, 1307674368000.0, 20922789888000.0, 355687428096000.0, 6402373705728000.0,
    121645100408832000.0, 2432902008176640000.0, 51090942171709440000.0, 1124000727777607680000.0,
    25852016738884976640000.0,
};

}  // namespace

extern "C" double lgamma_r(double x, int *sign) { return lgamma_core(x, sign); }
extern "C" double lgamma(double x) { return lgamma_core(x, &signgam); }
extern "C" double gamma(double x) { return lgamma_core(x, &signgam); }
extern "C" float lgammaf_r(float x, int *sign) { return (float)lgamma_core(x, sign); }
extern "C" float lgammaf(float x) { return (float)lgamma_core(x, &signgam); }
extern "C" float gammaf(float x) { return (float)lgamma_core(x, &signgam); }

extern "C" double tgamma(double x) {
  if (is_nan(x)) return x + x;
  if (x == 0) return opaque(1.0) / x;  // +-inf, divide-by-zero
  if (__builtin_isinf(x)) return x > 0 ? x : math_invalid(x);
  if (__builtin_rint(x) == x) {
    if (x < 0) return math_invalid(x);
    if (x <= 23) return factorial[(int)x - 1];
  }
  if (x > 171.7) return math_oflow(0);
  if (x < -200) {
    // |Gamma(x)| < 2^-1200, with the sign of sin(pi x).
    return math_uflow(sinpi(x) < 0 ? 1 : 0);
  }
  if (__builtin_fabs(x) < 0x1p-54) return 1.0 / x;
  int sign;
  dd l = lgamma_dd(x, &sign);
  double r = exp_inline(l.hi, l.lo);
  return sign < 0 ? -r : r;
}

extern "C" float tgammaf(float x) { return (float)tgamma((double)x); }
