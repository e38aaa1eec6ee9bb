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

// log(a) for a positive double-double.
inline dd dd_log(dd a) {
  double t;
  double h = log_dd(a.hi, &t);
  dd r = fast_two_sum(h, t);
  return dd_add(r, a.lo / a.hi);
}

}  // namespace tarn::math

#endif
