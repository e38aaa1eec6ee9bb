// Square roots: the SSE instruction for float and double, FSQRT for long
// double.  All three are correctly rounded in every rounding mode.
#include "math/common.h"

extern "C" double sqrt(double x) {
  __asm__("sqrtsd %1, %0" : "=x"(x) : "x"(x));
  return x;
}

extern "C" float sqrtf(float x) {
  __asm__("sqrtss %1, %0" : "=x"(x) : "x"(x));
  return x;
}

extern "C" long double sqrtl(long double x) {
  __asm__("fsqrt" : "+t"(x));
  return x;
}
