// fdim, fmax, fmin: a NaN operand yields the other operand; -0 orders
// below +0.
#include "math/common.h"

using namespace tarn::math;

namespace {

// Only a NaN differs from itself, so one test serves all three floating types.
template <class T> inline bool nan_of(T x) { return x != x; }

template <class T> inline T fmax_t(T x, T y) {
  // With two NaNs the sum passes a NaN on; with one, the number is returned.
  if (nan_of(x)) return nan_of(y) ? x + y : y;
  if (nan_of(y)) return x;
  // Differing signs are settled by the sign bit because -0 and +0 compare equal: fmax(-0, +0)
  // gives +0 in either order.
  if (__builtin_signbit(x) != __builtin_signbit(y)) return __builtin_signbit(x) ? y : x;
  return x < y ? y : x;
}

template <class T> inline T fmin_t(T x, T y) {
  if (nan_of(x)) return nan_of(y) ? x + y : y;
  if (nan_of(y)) return x;
  // Mirrors fmax_t: the operand with the sign bit set is the smaller.
  if (__builtin_signbit(x) != __builtin_signbit(y)) return __builtin_signbit(x) ? x : y;
  return x < y ? x : y;
}

template <class T> inline T fdim_t(T x, T y) {
  if (nan_of(x) || nan_of(y)) return x + y;
  // Equal infinities fail x > y and give +0, where subtracting them would produce NaN.
  return x > y ? x - y : T(0);
}

}  // namespace

extern "C" double fmax(double x, double y) { return fmax_t(x, y); }
extern "C" float fmaxf(float x, float y) { return fmax_t(x, y); }
extern "C" long double fmaxl(long double x, long double y) { return fmax_t(x, y); }
extern "C" double fmin(double x, double y) { return fmin_t(x, y); }
extern "C" float fminf(float x, float y) { return fmin_t(x, y); }
extern "C" long double fminl(long double x, long double y) { return fmin_t(x, y); }
extern "C" double fdim(double x, double y) { return fdim_t(x, y); }
extern "C" float fdimf(float x, float y) { return fdim_t(x, y); }
extern "C" long double fdiml(long double x, long double y) { return fdim_t(x, y); }
