// Inline wrappers for the x87 instructions the long double functions use.
#ifndef TARN_MATH_X87_H
#define TARN_MATH_X87_H

namespace tarn::math {

// 2^x - 1 for |x| <= 1.
inline long double x87_f2xm1(long double x) {
  __asm__("f2xm1" : "+t"(x));
  return x;
}
// x * 2^trunc(n).
inline long double x87_fscale(long double x, long double n) {
  __asm__("fscale" : "+t"(x) : "u"(n));
  return x;
}
// Round to an integer in the current rounding direction.
inline long double x87_frndint(long double x) {
  __asm__("frndint" : "+t"(x));
  return x;
}
// y * log2(x).
inline long double x87_fyl2x(long double y, long double x) {
  long double r;
  __asm__("fyl2x" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
  return r;
}
// y * log2(1 + x) for |x| < 1 - sqrt(2)/2.
inline long double x87_fyl2xp1(long double y, long double x) {
  long double r;
  __asm__("fyl2xp1" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
  return r;
}
// atan(y / x) in the quadrant of (x, y).
inline long double x87_fpatan(long double y, long double x) {
  long double r;
  __asm__("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
  return r;
}

}  // namespace tarn::math

#endif
