// Bessel functions of the first and second kind.  Up to |x| = 25 the power
// series, summed in double-double (which absorbs their cancellation); beyond,
// Hankel's asymptotic expansion with the phase from an accurate sin and cos.
// Integer orders: upward recurrence where it is stable, else the series.
#include "math/common.h"
#include "math/dd.h"

using namespace tarn::math;

namespace {

constexpr dd gamma_dd = {0x1.2788cfc6fb619p-1, -0x1.6cb90701fbfabp-58};
constexpr dd two_over_pi = {0x1.45f306dc9c883p-1, -0x1.6b01ec5417056p-55};
constexpr double sqrt_2_over_pi = 0x1.9884533d43651p-1;
constexpr double series_limit = 25.0;

// sum_k (-1)^k q^k / (k! (k+n)!) with q = x^2/4, times (x/2)^n / n!
// is J_n(x); here the sum itself, with the 1/n! factor included.
dd jseries(double x, int n) {
  dd q;
  mul_exact(x, x, q.hi, q.lo);
  q.hi *= 0.25;
  q.lo *= 0.25;
  dd t = {1.0, 0.0};
  for (int i = 1; i <= n; i++) t = dd_div(t, (double)i);
  dd sum = t;
  double biggest = __builtin_fabs(t.hi);
  for (int k = 1; k < 500; k++) {
    t = dd_div(dd_mul(t, q), -(double)k * (double)(k + n));
    sum = dd_add(sum, t);
    double m = __builtin_fabs(t.hi);
    if (m > biggest) biggest = m;
    if (m < biggest * 0x1p-110 && (double)k * k > q.hi) break;
  }
  return sum;
}

// (x/2)^n as a double-double (n small).
dd half_pow(double x, int n) {
  dd h = {0.5 * x, 0.0}, r = {1.0, 0.0};
  for (int i = 0; i < n; i++) r = dd_mul(r, h);
  return r;
}

double j0_series(double x) { return dd_value(jseries(x, 0)); }
double j1_series(double x) { return dd_value(dd_mul(jseries(x, 1), 0.5 * x)); }

// Y0(x) = 2/pi (log(x/2) + gamma) J0(x) + 2/pi sum_{k>=1} (-1)^(k+1) H_k q^k/(k!)^2.
double y0_series(double x) {
  dd q;
  mul_exact(x, x, q.hi, q.lo);
  q.hi *= 0.25;
  q.lo *= 0.25;
  dd t = {1.0, 0.0}, sum = {0.0, 0.0}, h = {0.0, 0.0};
  double biggest = 0;
  for (int k = 1; k < 500; k++) {
    t = dd_div(dd_mul(t, q), -(double)k * (double)k);
    h = dd_add(h, dd_div(dd{1.0, 0.0}, (double)k));
    dd term = dd_neg(dd_mul(t, h));
    sum = dd_add(sum, term);
    double m = __builtin_fabs(term.hi);
    if (m > biggest) biggest = m;
    if (m < biggest * 0x1p-110 && (double)k * k > q.hi) break;
  }
  double lt;
  double l = log_dd(0.5 * x, &lt);
  dd lg = dd_add(fast_two_sum(l, lt), gamma_dd);
  dd r = dd_add(dd_mul(lg, jseries(x, 0)), sum);
  return dd_value(dd_mul(r, two_over_pi));
}

// Y1(x) = -2/(pi x) + 2/pi log(x/2) J1(x)
//         - (1/pi)(x/2) sum_k (-1)^k (psi(k+1) + psi(k+2)) q^k/(k!(k+1)!).
double y1_series(double x) {
  dd q;
  mul_exact(x, x, q.hi, q.lo);
  q.hi *= 0.25;
  q.lo *= 0.25;
  dd psi1 = dd_neg(gamma_dd);             // psi(1)
  dd psi2 = dd_add(psi1, 1.0);            // psi(2)
  dd t = {1.0, 0.0};                      // q^k/(k!(k+1)!) with sign
  dd sum = dd_mul(t, dd_add(psi1, psi2));
  double biggest = __builtin_fabs(sum.hi);
  for (int k = 1; k < 500; k++) {
    t = dd_div(dd_mul(t, q), -(double)k * (double)(k + 1));
    psi1 = psi2;
    psi2 = dd_add(psi2, dd_div(dd{1.0, 0.0}, (double)(k + 1)));
    dd term = dd_mul(t, dd_add(psi1, psi2));
    sum = dd_add(sum, term);
    double m = __builtin_fabs(term.hi);
    if (m > biggest) biggest = m;
    if (m < biggest * 0x1p-110 && (double)k * k > q.hi) break;
  }
  double lt;
  double l = log_dd(0.5 * x, &lt);
  dd j1 = dd_mul(jseries(x, 1), 0.5 * x);
  dd a = dd_mul(dd_mul(fast_two_sum(l, lt), j1), 2.0);   // 2 log(x/2) J1
  dd b = dd_mul(sum, 0.5 * x);                           // (x/2) sum
  dd c = dd_div(dd{-2.0, 0.0}, x);                       // -2/x
  dd r = dd_add(dd_sub(a, b), c);                        // times 1/pi below
  return dd_value(dd_mul(r, dd{0x1.45f306dc9c883p-2, -0x1.6b01ec5417056p-56}));
}

// Hankel's expansion: J = s (P cos(chi) - Q sin(chi)), Y = s (P sin(chi) + Q cos(chi)).
void hankel(double x, int nu, double *j, double *y) {
  double mu = 4.0 * nu * nu;
  double p = 1.0, q = 0.0, a = 1.0, prev = 1e300;
  double inv8x = 1.0 / (8.0 * x);
  for (int k = 1; k < 200; k++) {
    a *= (mu - (2.0 * k - 1) * (2.0 * k - 1)) * inv8x / k;
    double m = __builtin_fabs(a);
    if (m > prev || m < 0x1p-60) break;
    prev = m;
    switch (k & 3) {
    case 1: q += a; break;
    case 2: p -= a; break;
    case 3: q -= a; break;
    default: p += a; break;
    }
  }
  double s, c;
  sincos(x, &s, &c);
  // chi = x - (nu/2 + 1/4) pi: for nu = 0, cos chi = (c + s)/sqrt2,
  // sin chi = (s - c)/sqrt2; for nu = 1, cos chi = (s - c)/sqrt2,
  // sin chi = -(s + c)/sqrt2.
  double cc, sc;
  if (nu == 0) {
    cc = c + s;
    sc = s - c;
  } else {
    cc = s - c;
    sc = -(s + c);
  }
  double f = sqrt_2_over_pi / __builtin_sqrt(x) * 0x1.6a09e667f3bcdp-1;
  if (j) *j = f * (p * cc - q * sc);
  if (y) *y = f * (p * sc + q * cc);
}

}  // namespace

extern "C" double j0(double x) {
  if (is_nan(x)) return x + x;
  double a = __builtin_fabs(x);
  if (__builtin_isinf(a)) return 0.0;
  if (a <= series_limit) return j0_series(a);
  double r;
  hankel(a, 0, &r, nullptr);
  return r;
}

extern "C" double j1(double x) {
  if (is_nan(x)) return x + x;
  double a = __builtin_fabs(x), r;
  if (__builtin_isinf(a)) return asuint64(x) >> 63 ? -0.0 : 0.0;
  if (a < 0x1p-60) return 0.5 * x;
  if (a <= series_limit) r = j1_series(a);
  else hankel(a, 1, &r, nullptr);
  return asuint64(x) >> 63 ? -r : r;
}

extern "C" double y0(double x) {
  if (is_nan(x)) return x + x;
  if (x == 0) return math_divzero(1);
  if (x < 0) return math_invalid(x);
  if (__builtin_isinf(x)) return 0.0;
  if (x <= series_limit) return y0_series(x);
  double r;
  hankel(x, 0, nullptr, &r);
  return r;
}

extern "C" double y1(double x) {
  if (is_nan(x)) return x + x;
  if (x == 0) return math_divzero(1);
  if (x < 0) return math_invalid(x);
  if (__builtin_isinf(x)) return 0.0;
  if (x < 0x1p-1000) return -two_over_pi.hi / x;  // -2/(pi x), may overflow
  if (x <= series_limit) return y1_series(x);
  double r;
  hankel(x, 1, nullptr, &r);
  return r;
}

extern "C" double jn(int n, double x) {
  if (is_nan(x)) return x + x;
  bool neg = false;
  if (n < 0) {
    n = -n;
    neg = n & 1;
  }
  if (n == 0) return j0(x);
  if (n == 1) return neg ? -j1(x) : j1(x);
  if (x < 0) {
    x = -x;
    if (n & 1) neg = !neg;
  }
  double r;
  if (__builtin_isinf(x) || x == 0) {
    r = 0.0;
  } else if (x > (double)n && x > series_limit) {
    // Upward recurrence J_{k+1} = (2k/x) J_k - J_{k-1}, stable for k < x.
    double a = j0(x), b = j1(x);
    for (int k = 1; k < n; k++) {
      double t = (2.0 * k / x) * b - a;
      a = b;
      b = t;
    }
    r = b;
  } else {
    dd s = jseries(x, n);
    r = dd_value(dd_mul(s, half_pow(x, n)));
  }
  return neg ? -r : r;
}

extern "C" double yn(int n, double x) {
  if (is_nan(x)) return x + x;
  bool neg = false;
  if (n < 0) {
    n = -n;
    neg = n & 1;
  }
  if (n == 0) return y0(x);
  if (x == 0) return neg ? __builtin_inf() : math_divzero(1);
  if (x < 0) return math_invalid(x);
  if (__builtin_isinf(x)) return 0.0;
  if (n == 1) return neg ? -y1(x) : y1(x);
  // Upward recurrence, stable for Y.
  double a = y0(x), b = y1(x);
  for (int k = 1; k < n && !__builtin_isinf(b); k++) {
    double t = (2.0 * k / x) * b - a;
    a = b;
    b = t;
  }
  return neg ? -b : b;
}

extern "C" float j0f(float x) { return (float)j0((double)x); }
extern "C" float j1f(float x) { return (float)j1((double)x); }
extern "C" float y0f(float x) { return (float)y0((double)x); }
extern "C" float y1f(float x) { return (float)y1((double)x); }
extern "C" float jnf(int n, float x) { return (float)jn(n, (double)x); }
extern "C" float ynf(int n, float x) { return (float)yn(n, (double)x); }
