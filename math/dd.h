// Double-double arithmetic for the special functions: a value is hi + lo
// with |lo| <= ulp(hi)/2, good to about 104 bits.
#ifndef TARN_MATH_DD_H
#define TARN_MATH_DD_H

#include "math/common.h"

namespace tarn::math {

struct dd {
  double hi, lo;
};

inline dd two_sum(double a, double b) {
  double s = a + b;
  double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}
inline dd fast_two_sum(double a, double b) {
  double s = a + b;
  return {s, b - (s - a)};
}
inline dd dd_add(dd a, dd b) {
  dd s = two_sum(a.hi, b.hi);
  dd t = two_sum(a.lo, b.lo);
  s.lo += t.hi;
  s = fast_two_sum(s.hi, s.lo);
  s.lo += t.lo;
  return fast_two_sum(s.hi, s.lo);
}
inline dd dd_add(dd a, double b) { return dd_add(a, dd{b, 0.0}); }
inline dd dd_neg(dd a) { return {-a.hi, -a.lo}; }
inline dd dd_sub(dd a, dd b) { return dd_add(a, dd_neg(b)); }
inline dd dd_mul(dd a, dd b) {
  dd p;
  mul_exact(a.hi, b.hi, p.hi, p.lo);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return fast_two_sum(p.hi, p.lo);
}
inline dd dd_mul(dd a, double b) { return dd_mul(a, dd{b, 0.0}); }
inline dd dd_div(dd a, dd b) {
  double q1 = a.hi / b.hi;
  dd r = dd_sub(a, dd_mul(b, q1));
  double q2 = r.hi / b.hi;
  r = dd_sub(r, dd_mul(b, q2));
  double q3 = r.hi / b.hi;
  dd q = fast_two_sum(q1, q2);
  return dd_add(q, q3);
}
inline dd dd_div(dd a, double b) { return dd_div(a, dd{b, 0.0}); }
inline double dd_value(dd a) { return a.hi + a.lo; }

double log_dd(double x, double *tail);
void exp_dd(double x, double &hi, double &lo);
double exp_inline(double x, double xtail);

constexpr dd dd_ln2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

// e^a to double-double accuracy for |a| < 700: a = k ln2 + r, Taylor
// series for e^r.
inline dd dd_exp(dd a) {
  double k = __builtin_rint(a.hi * 0x1.71547652b82fep+0);
  dd r = dd_sub(a, dd_mul(dd_ln2, k));
  dd term = {1.0, 0.0}, sum = term;
  for (int i = 1; i < 40; i++) {
    term = dd_div(dd_mul(term, r), (double)i);
    sum = dd_add(sum, term);
    if (__builtin_fabs(term.hi) < 0x1p-108) break;
  }
  double s = asdouble((uint64_t)(0x3ff + (int)k) << 52);
  return {sum.hi * s, sum.lo * s};
}

// log(a) for a positive double-double: the table logarithm, then one
// Newton step y + a e^-y - 1 in double-double.
inline dd dd_log(dd a) {
  double t;
  double h = log_dd(a.hi, &t);
  dd y = fast_two_sum(h, t);
  dd e = dd_exp(dd_neg(y));
  dd c = dd_sub(dd_mul(a, e), dd{1.0, 0.0});
  return dd_add(y, c);
}

// sin(t) or cos(t) of a double-double |t| <= pi/4 by their Taylor series
// in double-double.
inline dd sincos_dd(dd t, bool cosine) {
  dd t2 = dd_mul(t, t);
  dd term = cosine ? dd{1.0, 0.0} : t, sum = term;
  for (int k = cosine ? 1 : 2; k < 60; k += 2) {
    term = dd_div(dd_mul(term, t2), -(double)k * (double)(k + 1));
    sum = dd_add(sum, term);
    if (__builtin_fabs(term.hi) < 0x1p-110 * __builtin_fabs(sum.hi)) break;
  }
  return sum;
}

// sqrt of a positive double-double.
inline dd dd_sqrt(dd a) {
  double s = __builtin_sqrt(a.hi);
  dd s2;
  mul_exact(s, s, s2.hi, s2.lo);
  dd r = dd_sub(a, s2);
  return fast_two_sum(s, r.hi / (2 * s));
}

}  // namespace tarn::math

#endif
