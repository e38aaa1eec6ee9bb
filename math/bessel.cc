// Bessel functions of the first and second kind.  Up to |x| = 25 the power
// series, summed in double-double (which absorbs their cancellation); beyond,
// Hankel's asymptotic expansion with the phase from an accurate sin and cos.
// Integer orders: upward recurrence where it is stable, else the series.
#include "math/common.h"
#include "math/dd.h"
#include "math/trig.h"

using namespace tarn::math;

namespace {

constexpr dd gamma_dd = {0x1.2788cfc6fb619p-1, -0x1.6cb90701fbfabp-58};
constexpr dd two_over_pi = {0x1.45f306dc9c883p-1, -0x1.6b01ec5417056p-55};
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
dd y0_series_dd(double x) {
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
  return dd_mul(r, two_over_pi);
}
double y0_series(double x) { return dd_value(y0_series_dd(x)); }

// Y1(x) = -2/(pi x) + 2/pi log(x/2) J1(x)
//         - (1/pi)(x/2) sum_k (-1)^k (psi(k+1) + psi(k+2)) q^k/(k!(k+1)!).
dd y1_series_dd(double x) {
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
  return dd_mul(r, dd{0x1.45f306dc9c883p-2, -0x1.6b01ec5417056p-56});
}
double y1_series(double x) { return dd_value(y1_series_dd(x)); }

// Hankel's expansion in double-double: J = s (P cos(chi) - Q sin(chi)),
// Y = s (P sin(chi) + Q cos(chi)), chi = x - (nu/2 + 1/4) pi.
constexpr dd pi_dd = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};

void hankel(double x, int nu, dd *j, dd *y) {
  double mu = 4.0 * nu * nu;
  dd p = {1.0, 0.0}, q = {0.0, 0.0}, a = {1.0, 0.0};
  double prev = 1e300, x8 = 8.0 * x;
  for (int k = 1; k < 300; k++) {
    a = dd_div(dd_div(dd_mul(a, mu - (2.0 * k - 1) * (2.0 * k - 1)), x8), (double)k);
    double m = __builtin_fabs(a.hi);
    if (m > prev || m < 0x1p-112) break;
    prev = m;
    switch (k & 3) {
    case 1: q = dd_add(q, a); break;
    case 2: p = dd_sub(p, a); break;
    case 3: q = dd_sub(q, a); break;
    default: p = dd_add(p, a); break;
    }
  }
  // sin x and cos x in double-double from the reduced argument.
  double r[2];
  int n = rem_pio2(x, r);
  dd rr = fast_two_sum(r[0], r[1]);
  dd sr = sincos_dd(rr, false), cr = sincos_dd(rr, true);
  dd s, c;
  switch (n & 3) {
  case 0: s = sr; c = cr; break;
  case 1: s = cr; c = dd_neg(sr); break;
  case 2: s = dd_neg(sr); c = dd_neg(cr); break;
  default: s = dd_neg(cr); c = sr; break;
  }
  // nu = 0: cos chi = (c + s)/sqrt2, sin chi = (s - c)/sqrt2;
  // nu = 1: cos chi = (s - c)/sqrt2, sin chi = -(s + c)/sqrt2.
  dd cc, sc;
  if (nu == 0) {
    cc = dd_add(c, s);
    sc = dd_sub(s, c);
  } else {
    cc = dd_sub(s, c);
    sc = dd_neg(dd_add(s, c));
  }
  // sqrt(2/(pi x)) / sqrt(2) = 1/sqrt(pi x)
  dd f = dd_div(dd{1.0, 0.0}, dd_sqrt(dd_mul(pi_dd, x)));
  if (j) *j = dd_mul(f, dd_sub(dd_mul(p, cc), dd_mul(q, sc)));
  if (y) *y = dd_mul(f, dd_add(dd_mul(p, sc), dd_mul(q, cc)));
}

}  // namespace

extern "C" double j0(double x) {
  if (is_nan(x)) return x + x;
  double a = __builtin_fabs(x);
  if (__builtin_isinf(a)) return 0.0;
  if (a <= series_limit) return j0_series(a);
  dd r;
  hankel(a, 0, &r, nullptr);
  return dd_value(r);
}

extern "C" double j1(double x) {
  if (is_nan(x)) return x + x;
  double a = __builtin_fabs(x), r;
  if (__builtin_isinf(a)) return asuint64(x) >> 63 ? -0.0 : 0.0;
  if (a < 0x1p-60) return 0.5 * x;
  if (a <= series_limit) {
    r = j1_series(a);
  } else {
    dd h;
    hankel(a, 1, &h, nullptr);
    r = dd_value(h);
  }
  return asuint64(x) >> 63 ? -r : r;
}

extern "C" double y0(double x) {
  if (is_nan(x)) return x + x;
  if (x == 0) return math_divzero(1);
  if (x < 0) return math_invalid(x);
  if (__builtin_isinf(x)) return 0.0;
  if (x <= series_limit) return y0_series(x);
  dd r;
  hankel(x, 0, nullptr, &r);
  return dd_value(r);
}

extern "C" double y1(double x) {
  if (is_nan(x)) return x + x;
  if (x == 0) return math_divzero(1);
  if (x < 0) return math_invalid(x);
  if (__builtin_isinf(x)) return 0.0;
  if (x < 0x1p-1000) return -two_over_pi.hi / x;  // -2/(pi x), may overflow
  if (x <= series_limit) return y1_series(x);
  dd r;
  hankel(x, 1, nullptr, &r);
  return dd_value(r);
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
    // Upward recurrence J_{k+1} = (2k/x) J_k - J_{k-1}, stable for k < x,
    // in double-double from the double-double J0 and J1.
    dd a, b;
    hankel(x, 0, &a, nullptr);
    hankel(x, 1, &b, nullptr);
    for (int k = 1; k < n; k++) {
      dd t = dd_sub(dd_mul(dd_div(dd{2.0 * k, 0.0}, x), b), a);
      a = b;
      b = t;
    }
    r = dd_value(b);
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
  // Upward recurrence, stable for Y, in double-double while the values
  // stay moderate, then in double.
  dd da, db;
  if (x > series_limit) {
    hankel(x, 0, nullptr, &da);
    hankel(x, 1, nullptr, &db);
  } else {
    da = y0_series_dd(x);
    db = y1_series_dd(x);
  }
  int k = 1;
  for (; k < n && __builtin_fabs(db.hi) < 1e300; k++) {
    dd t = dd_sub(dd_mul(dd_div(dd{2.0 * k, 0.0}, x), db), da);
    da = db;
    db = t;
  }
  double a = da.hi, b = dd_value(db);
  for (; k < n && !__builtin_isinf(b); k++) {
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
