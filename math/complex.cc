// Complex functions in the three precisions, with the special values of
// the C standard's annex G.  One template per function; the long double
// exponential, hyperbolic, circular and square-root functions go through
// double complex.
#include <complex.h>

#include "math/common.h"

namespace {

// Maps a real type to its complex type. The primary template stays undefined, so using another T
// fails to compile.
template <class T> struct cx;
template <> struct cx<float> { using type = __complex__ float; };
template <> struct cx<double> { using type = __complex__ double; };
template <> struct cx<long double> { using type = __complex__ long double; };
// T cannot be deduced through this alias, which is why the calls below spell it out, as in
// clog_t<T>(...).
template <class T> using C = typename cx<T>::type;

template <class T> inline typename cx<T>::type make(T re, T im) {
  C<T> z;
  __real__ z = re;
  __imag__ z = im;
  return z;
}

// The real functions by type.
inline float r_exp(float x) { return expf(x); }
inline double r_exp(double x) { return exp(x); }
inline long double r_exp(long double x) { return expl(x); }
inline float r_log(float x) { return logf(x); }
inline double r_log(double x) { return log(x); }
inline long double r_log(long double x) { return logl(x); }
inline float r_log1p(float x) { return log1pf(x); }
inline double r_log1p(double x) { return log1p(x); }
inline long double r_log1p(long double x) { return log1pl(x); }
inline float r_sin(float x) { return sinf(x); }
inline double r_sin(double x) { return sin(x); }
inline long double r_sin(long double x) { return sinl(x); }
inline float r_cos(float x) { return cosf(x); }
inline double r_cos(double x) { return cos(x); }
inline long double r_cos(long double x) { return cosl(x); }
inline float r_tan(float x) { return tanf(x); }
inline double r_tan(double x) { return tan(x); }
inline long double r_tan(long double x) { return tanl(x); }
inline float r_sinh(float x) { return sinhf(x); }
inline double r_sinh(double x) { return sinh(x); }
inline long double r_sinh(long double x) { return sinhl(x); }
inline float r_cosh(float x) { return coshf(x); }
inline double r_cosh(double x) { return cosh(x); }
inline long double r_cosh(long double x) { return coshl(x); }
inline float r_tanh(float x) { return tanhf(x); }
inline double r_tanh(double x) { return tanh(x); }
inline long double r_tanh(long double x) { return tanhl(x); }
inline float r_atan2(float y, float x) { return atan2f(y, x); }
inline double r_atan2(double y, double x) { return atan2(y, x); }
inline long double r_atan2(long double y, long double x) { return atan2l(y, x); }
inline float r_hypot(float x, float y) { return hypotf(x, y); }
inline double r_hypot(double x, double y) { return hypot(x, y); }
inline long double r_hypot(long double x, long double y) { return hypotl(x, y); }
inline float r_sqrt(float x) { return sqrtf(x); }
inline double r_sqrt(double x) { return sqrt(x); }
inline long double r_sqrt(long double x) { return sqrtl(x); }
inline float r_fabs(float x) { return __builtin_fabsf(x); }
inline double r_fabs(double x) { return __builtin_fabs(x); }
inline long double r_fabs(long double x) { return __builtin_fabsl(x); }
inline float r_copysign(float x, float y) { return copysignf(x, y); }
inline double r_copysign(double x, double y) { return copysign(x, y); }
inline long double r_copysign(long double x, long double y) { return copysignl(x, y); }
inline float r_scalbn(float x, int n) { return scalbnf(x, n); }
inline double r_scalbn(double x, int n) { return scalbn(x, n); }
inline long double r_scalbn(long double x, int n) { return scalbnl(x, n); }

template <class T> inline bool fin(T x) { return __builtin_isfinite(x); }
template <class T> inline bool inf(T x) { return __builtin_isinf(x); }
// Only a NaN differs from itself, so this depends on the compiler keeping IEEE comparison rules.
template <class T> inline bool nan_(T x) { return x != x; }
// Unlike x < 0 this is also true for -0.0, which the inverse functions need to pick the right side
// of a branch cut.
template <class T> inline bool sgn(T x) { return __builtin_signbit(x); }
template <class T> constexpr T pi() { return (T)3.14159265358979323846264338327950288L; }
// The logarithm of the largest finite value, rounded down: about 88.7 for float, 709.8 for double
// and 11356.5 for long double. Up to this bound r_exp(x) stays finite.
template <class T> constexpr T big_exp() { return sizeof(T) == 4 ? (T)88 : sizeof(T) == 8 ? (T)709 : (T)11356; }

// ------------------------------------------------------------- exp family
template <class T> C<T> cexp_t(C<T> z) {
  T x = __real__ z, y = __imag__ z;
  // A zero y is returned as it is, which keeps its sign and avoids inf * 0 = NaN when exp(x) is
  // infinite.
  if (y == 0 && !nan_(x)) return make(r_exp(x), y);
  if (y == 0) return make(x, y);  // NaN + i0
  if (fin(x)) {
    if (!fin(y)) return make(y - y, y - y);  // NaN + iNaN, invalid for infinite y
    T c = r_cos(y), s = r_sin(y);
    if (x > big_exp<T>()) {
      // exp(x) overflows but the product may not: two half exponentials.
      T h = r_exp(x * (T)0.5);
      // The order of the products matters, since h * h alone would overflow. With x = 710 and cos
      // y = 0.5, e^710 is about 2.2e308 and too large for a double, but (h * 0.5) * h gives about
      // 1.1e308.
      return make((h * c) * h, (h * s) * h);
    }
    T e = r_exp(x);
    return make(e * c, e * s);
  }
  if (inf(x)) {
    if (x > 0) {
      if (!fin(y)) return make(x, y - y);  // inf + iNaN
      // A zero y has already returned, so sin(y) is not 0 here and only the signs of the two
      // factors matter.
      return make(x * r_cos(y), x * r_sin(y));
    }
    // The magnitude is 0 whatever the angle, so an infinite or NaN y gives zeros and not NaN.
    if (!fin(y)) return make((T)0, r_copysign((T)0, y));
    return make((T)0 * r_cos(y), (T)0 * r_sin(y));
  }
  return make(x, x + y);  // NaN real part
}

// sinh(x + iy) = sinh x cos y + i cosh x sin y. The zero cases go first so that an overflowed
// factor is never multiplied by 0. csin_t reaches this code through a rotation, so changes to the
// special cases here affect it too.
template <class T> C<T> csinh_t(C<T> z) {
  T x = __real__ z, y = __imag__ z;
  if (fin(x) && fin(y)) {
    if (y == 0) return make(r_sinh(x), y);
    if (x == 0) return make(x * r_cos(y), r_sin(y));
    T c = r_cos(y), s = r_sin(y);
    T a = r_fabs(x);
    // Beyond this bound e^-|x| is negligible, so sinh|x| and cosh x both equal e^|x| / 2. That
    // value is split into two factors h so that a small sine or cosine can bring the product back
    // into range.
    if (a > big_exp<T>()) {
      T h = r_exp(a * (T)0.5) * (T)0.7071067811865475244L;  // sqrt(e^a / 2)
      T sh = x < 0 ? -h : h;
      return make((sh * c) * h, (h * s) * h);
    }
    return make(r_sinh(x) * c, r_cosh(x) * s);
  }
  if (x == 0) return make(x, y - y);              // +-0 + iNaN
  if (y == 0) return make(x + x, y);              // inf or NaN + i0
  if (inf(x)) {
    // sinh keeps the sign of x while cosh is positive, hence x in one part and |x| in the other.
    if (fin(y)) return make(x * r_cos(y), r_fabs(x) * r_sin(y));
    return make(x * x, y - y);                    // +-inf + iNaN
  }
  // Here x is finite and nonzero, so y is the infinite or NaN part. y - y gives NaN, raising
  // invalid if y is infinite.
  if (fin(x)) return make(y - y, y - y);          // NaN + iNaN
  return make(x + y, x + y);
}

// cosh(x + iy) = cosh x cos y + i sinh x sin y, with the same order of cases as csinh_t. ccos_t
// relies on it.
template <class T> C<T> ccosh_t(C<T> z) {
  T x = __real__ z, y = __imag__ z;
  if (fin(x) && fin(y)) {
    // The imaginary part is a zero whose sign is the product of the signs of x and y, as sinh x
    // sin y would give.
    if (y == 0) return make(r_cosh(x), x * y);
    if (x == 0) return make(r_cos(y), x * r_sin(y));
    T c = r_cos(y), s = r_sin(y);
    T a = r_fabs(x);
    if (a > big_exp<T>()) {
      T h = r_exp(a * (T)0.5) * (T)0.7071067811865475244L;
      T sh = x < 0 ? -h : h;
      // Only the imaginary part contains sinh, so only it takes the sign of x.
      return make((h * c) * h, (sh * s) * h);
    }
    return make(r_cosh(x) * c, r_sinh(x) * s);
  }
  if (x == 0) return make(y - y, x * r_copysign((T)0, y));  // NaN +- i0
  // x * x turns either infinity into +inf and leaves a NaN a NaN.
  if (y == 0) return make(x * x, r_copysign((T)0, x) * y);  // inf + i0, NaN +- i0
  if (inf(x)) {
    if (fin(y)) return make(r_fabs(x) * r_cos(y), x * r_sin(y));
    return make(x * x, y - y);
  }
  if (fin(x)) return make(y - y, y - y);
  return make(x + y, x + y);
}

template <class T> C<T> ctanh_t(C<T> z) {
  T x = __real__ z, y = __imag__ z;
  if (nan_(x)) return make(x + x, y == 0 ? y : x + y);
  if (inf(x)) {
    // The real part is +-1 and the imaginary part a zero with the sign of sin y cos y, that is of
    // sin 2y. Without a finite y there is no such sign, and +0 is used.
    T s = fin(y) ? r_sin(y) * r_cos(y) : (T)0;
    return make(r_copysign((T)1, x), r_copysign((T)0, s));
  }
  // A zero x survives as the real part; otherwise both parts are NaN.
  if (!fin(y)) return make(x == 0 ? x : y - y, y - y);
  if (y == 0) return make(r_tanh(x), y);
  T a = r_fabs(x);
  // At 22, 1 - tanh(x) is about 2e^-44 = 1.6e-19, far below half an ulp of 1 in double. Leaving
  // here also keeps s * s below from overflowing.
  if (a >= (T)22) {
    // tanh saturates; the imaginary part is 4 sin y cos y e^-2|x|.
    T e = r_exp(-2 * a);
    return make(r_copysign((T)1, x), 4 * r_sin(y) * r_cos(y) * e);
  }
  // With t = tan y, beta = 1/cos^2 y, s = sinh x and rho = cosh x, the result is (beta rho s + i
  // t) / (1 + beta s^2). The denominator is a sum of positive terms, so it does not cancel.
  T t = r_tan(y);
  T beta = 1 + t * t;
  T s = r_sinh(x);
  T rho = r_sqrt(1 + s * s);
  T den = 1 + beta * s * s;
  return make(beta * rho * s / den, t / den);
}

// --------------------------------------------------------------- log, sqrt
// x^2 + y^2 - 1 without cancellation: the squares are formed exactly.
inline float norm_minus_one(float x, float y) { return (float)((double)x * x - 1.0 + (double)y * y); }
// Splits x at 2^27 + 1 into halves short enough for their products to be exact, so lo recovers the
// rounding error of hi. The callers pass values below 2, so the split cannot overflow.
inline void sq_exact(double x, double &hi, double &lo) {
  double c = x * 134217729.0;
  double xh = c - (c - x), xl = x - xh;
  hi = x * x;
  lo = ((xh * xh - hi) + 2 * xh * xl) + xl * xl;
}
// The same split with 2^32 + 1, to suit the 64-bit significand.
inline void sq_exact(long double x, long double &hi, long double &lo) {
  long double c = x * 4294967297.0L;
  long double xh = c - (c - x), xl = x - xh;
  hi = x * x;
  lo = ((xh * xh - hi) + 2 * xh * xl) + xl * xl;
}
// Used for double and long double; float picks the overload above, whose products are exact in
// double. The swap puts the larger square next to the -1. For 0.6 and 0.8, a is about -0.36 and yh
// about 0.36, so s nearly vanishes and the low parts supply the digits.
template <class T> inline T norm_minus_one(T x, T y) {
  if (x < y) {
    T t = x;
    x = y;
    y = t;
  }
  T xh, xl, yh, yl;
  sq_exact(x, xh, xl);
  sq_exact(y, yh, yl);
  // (xh - 1) is exact for xh in [1/2, 2]; the rest are small.
  T a = xh - 1;
  T s = a + yh;
  // Rounding error of a + yh. The subtraction has to start from the larger magnitude to be exact,
  // hence the test.
  T e = (r_fabs(a) > r_fabs(yh) ? (a - s) + yh : (yh - s) + a);
  return s + (e + xl + yl);
}

// log|z| + i arg z. The imaginary part comes from atan2, so the sign of a zero y selects the side
// of the cut along the negative real axis.
template <class T> C<T> clog_t(C<T> z) {
  T x = __real__ z, y = __imag__ z;
  T ax = r_fabs(x), ay = r_fabs(y);
  T re;
  // For z = 1 + 1e-10i the modulus rounds to 1 and its log would be 0, while this path returns
  // about 5e-21.
  if (fin(x) && fin(y) && ax + ay > (T)0.5 && ax < 2 && ay < 2) {
    // log|z| near |z| = 1: 0.5 log1p(x^2 + y^2 - 1) without cancellation.
    re = (T)0.5 * r_log1p(norm_minus_one(ax, ay));
  } else {
    // hypot does not overflow in the squares, and it returns infinity for an infinite part even if
    // the other is NaN.
    re = r_log(r_hypot(x, y));
  }
  return make(re, r_atan2(y, x));
}

// Principal square root, with a real part that is not negative. The special cases depend on their
// order, and the finite path on zero having been removed.
template <class T> C<T> csqrt_t(C<T> z) {
  T x = __real__ z, y = __imag__ z;
  // Must come before the NaN test: an infinite y gives an infinite real part even when x is NaN.
  if (inf(y)) return make((T)__builtin_inf(), y);
  if (nan_(x)) return make(x, x + y);
  if (inf(x)) {
    if (x > 0) return make(x, nan_(y) ? y : r_copysign((T)0, y));
    // The root of -inf lies on the imaginary axis: zero real part and an infinite imaginary part
    // with the sign of y.
    return make(nan_(y) ? y : (T)0, r_copysign(-x, y));
  }
  if (nan_(y)) return make(y, y);
  // Without this return, y / (2 * t) below would be 0 / 0.
  if (x == 0 && y == 0) return make((T)0, y);
  // Scale by an even power of two away from overflow and underflow.
  int e = 0;
  T ax = r_fabs(x), ay = r_fabs(y);
  T m = ax > ay ? ax : ay;
  // Near the top of the range ax + hypot(x, y) could overflow, so both parts are divided by 4
  // first.
  if (m > (T)(sizeof(T) == 4 ? 1e37L : sizeof(T) == 8 ? 1e307L : 1e4930L)) e = -2;
  else if (m < (T)(sizeof(T) == 4 ? 1e-37L : sizeof(T) == 8 ? 1e-307L : 1e-4930L)) e = sizeof(T) == 4 ? 60 : sizeof(T) == 8 ? 600 : 8000;
  if (e) {
    x = r_scalbn(x, e);
    y = r_scalbn(y, e);
    ax = r_fabs(x);
  }
  // t is the larger part of the root; adding |x| and not x avoids cancellation. The other part
  // follows from y = 2 re im. For -3 + 4i, hypot is 5 and t = sqrt(4) = 2, so re = 4 / 4 = 1 and
  // im = 2, and (1 + 2i)^2 = -3 + 4i.
  T t = r_sqrt((ax + r_hypot(x, y)) * (T)0.5);
  T re, im;
  if (x >= 0) {
    re = t;
    im = y / (2 * t);
  } else {
    re = r_fabs(y) / (2 * t);
    im = r_copysign(t, y);
  }
  // Scaling z by 2^e scales the root by 2^(e/2), so e has to be even: 600 is undone by -300, and
  // -2 by +1.
  if (e) {
    re = r_scalbn(re, -e / 2);
    im = r_scalbn(im, -e / 2);
  }
  return make(re, im);
}

// ----------------------------------------------------- inverse functions
template <class T> C<T> casinh_t(C<T> z) {
  T x = __real__ z, y = __imag__ z;
  if (!fin(x) || !fin(y)) {
    if (inf(x)) {
      if (nan_(y)) return make(x, y);
      // Two infinite parts lie on the diagonal and give pi/4; a finite y gives a zero with its
      // sign.
      return make(x, r_copysign(inf(y) ? pi<T>() / 4 : (T)0, y));
    }
    if (inf(y)) {
      if (nan_(x)) return make(y < 0 ? -y : y, x);
      return make(r_copysign(y < 0 ? -y : y, x), r_copysign(pi<T>() / 2, y));
    }
    if (nan_(x)) return make(x, y == 0 ? y : x);
    return make(y, y);  // finite x, NaN y
  }
  // Returned unchanged to keep the signs of both zeros.
  if (x == 0 && y == 0) return z;
  // Odd symmetry: work with x >= 0 where z + sqrt(z^2 + 1) does not cancel.
  bool neg = sgn(x);
  if (neg) {
    x = -x;
    y = -y;
  }
  T ax = x, ay = r_fabs(y);
  C<T> r;
  // Chosen so that the squares below stay finite, for example (1e150)^2 = 1e300, and so that the 1
  // in z^2 + 1 is lost to rounding anyway beyond it.
  T huge = (T)(sizeof(T) == 4 ? 1e18L : sizeof(T) == 8 ? 1e150L : 1e2400L);
  if (ax > huge || ay > huge) {
    // asinh(z) = log(2z) for large |z|.
    r = clog_t<T>(make(x, y));
    // Adding log 2 to the real part replaces doubling z, which could overflow.
    __real__ r += (T)0.6931471805599453094172321L;
  } else {
    // w = z^2 + 1 = (x^2 + (1 - y)(1 + y)) + 2ixy
    C<T> w = make(x * x + (1 - y) * (1 + y), 2 * x * y);
    C<T> s = csqrt_t<T>(w);
    r = clog_t<T>(make(x + __real__ s, y + __imag__ s));
  }
  if (neg) r = make(-__real__ r, -__imag__ r);
  return r;
}

// For z = x + iy, iz is -y + ix, and -i(u + iv) is v - iu. Both rotations only swap and negate
// parts, so signed zeros and infinities come through intact. The atan, sin and tan templates below
// use the same rotation.
template <class T> C<T> casin_t(C<T> z) {
  // asin(z) = -i asinh(iz).
  C<T> w = casinh_t<T>(make(-__imag__ z, __real__ z));
  return make(__imag__ w, -__real__ w);
}

// acos(z) = pi/2 - asin(z). NaN operands are sorted out first because their results do not follow
// from the subtraction; infinities without a NaN go through casin_t.
template <class T> C<T> cacos_t(C<T> z) {
  T x = __real__ z, y = __imag__ z;
  if (nan_(x) || nan_(y)) {
    if (inf(x)) return make(y, (T)__builtin_inf());  // NaN +- i inf
    if (inf(y)) return make(x, -y);                  // NaN -+ i inf
    if (x == 0) return make(pi<T>() / 2, y);         // pi/2 + iNaN
    return make(x + y, x + y);
  }
  C<T> w = casin_t<T>(z);
  return make(pi<T>() / 2 - __real__ w, -__imag__ w);
}

// acosh(z) is i or -i times acos(z), whichever makes the real part nonnegative. cacos(2 + 0i) is
// about 0 - 1.317i, so v is negative and the result is 1.317 + 0i.
template <class T> C<T> cacosh_t(C<T> z) {
  C<T> w = cacos_t<T>(z);
  T u = __real__ w, v = __imag__ w;
  if (nan_(u) && nan_(v)) return make(v, u);
  // The sign bit is tested so that v = -0.0 also takes this branch and yields +0.
  if (sgn(v)) return make(-v, u);
  return make(v, -u);
}

// The special cases leave finite parts and no pole, so d below is not the exact 0 of z = +-1.
template <class T> C<T> catanh_t(C<T> z) {
  T x = __real__ z, y = __imag__ z;
  T ax = r_fabs(x), ay = r_fabs(y);
  if (nan_(x) || nan_(y)) {
    // An infinite y decides the result even when x is NaN.
    if (inf(y)) return make(r_copysign((T)0, x), r_copysign(pi<T>() / 2, y));
    if (inf(x) || x == 0) return make(r_copysign((T)0, x), y + y);
    return make(x + y, x + y);
  }
  if (inf(x) || inf(y)) return make(r_copysign((T)0, x), r_copysign(pi<T>() / 2, y));
  // The division yields infinity with the sign of x and raises divide-by-zero.
  if (ax == 1 && y == 0) return make(x / (T)0, y);  // pole: +-inf + i0
  T huge = (T)(sizeof(T) == 4 ? 1e18L : sizeof(T) == 8 ? 1e150L : 1e2400L);
  T re, im;
  if (ax > huge || ay > huge) {
    // atanh(z) ~ 1/z: real part x/(x^2 + y^2), imaginary +-pi/2.
    T m = ax > ay ? ax : ay;
    // Dividing by the larger part first keeps xs^2 + ys^2 between 1 and 2, where the plain squares
    // could overflow.
    T xs = x / m, ys = y / m;
    re = (xs / (xs * xs + ys * ys)) / m;
    im = r_copysign(pi<T>() / 2, y);
  } else {
    // The real part is log(((1 + x)^2 + y^2) / ((1 - x)^2 + y^2)) / 4, rewritten for log1p. Using
    // |x| keeps the argument nonnegative, and the sign is put back after. For z = 0.5, d = 0.25
    // and 4 * 0.5 / 0.25 = 8, so re = log(9) / 4 = 0.549.
    T d = (1 - ax) * (1 - ax) + y * y;
    re = (T)0.25 * r_log1p(4 * ax / d);
    if (sgn(x)) re = -re;
    // Half the angle of (1 - x^2 - y^2) + 2iy. The factored form of 1 - x^2 loses no digits when
    // |x| is near 1.
    im = (T)0.5 * r_atan2(2 * y, (1 - ax) * (1 + ax) - y * y);
  }
  return make(re, im);
}

template <class T> C<T> catan_t(C<T> z) {
  C<T> w = catanh_t<T>(make(-__imag__ z, __real__ z));
  return make(__imag__ w, -__real__ w);
}

// sin(z) = -i sinh(iz), so overflow and special values are handled in csinh_t.
template <class T> C<T> csin_t(C<T> z) {
  C<T> w = csinh_t<T>(make(-__imag__ z, __real__ z));
  return make(__imag__ w, -__real__ w);
}

// cos(z) = cosh(iz), so no rotation back is needed.
template <class T> C<T> ccos_t(C<T> z) { return ccosh_t<T>(make(-__imag__ z, __real__ z)); }

template <class T> C<T> ctan_t(C<T> z) {
  C<T> w = ctanh_t<T>(make(-__imag__ z, __real__ z));
  return make(__imag__ w, -__real__ w);
}

// Maps every infinity, even one paired with a NaN, to +inf with a zero imaginary part that keeps
// the sign of the original.
template <class T> C<T> cproj_t(C<T> z) {
  if (inf(__real__ z) || inf(__imag__ z)) return make((T)__builtin_inf(), r_copysign((T)0, __imag__ z));
  return z;
}

template <class T> C<T> cmul(C<T> a, C<T> b) {
  // Annex G multiplication (the compiler's runtime routine).
  return a * b;
}

// x^y = exp(y log x) on the principal branch of the log. For x = -1 and y = 0.5, log x is i pi,
// half of it is i pi/2, and the result is about i.
template <class T> C<T> cpow_t(C<T> x, C<T> y) { return cexp_t<T>(cmul<T>(y, clog_t<T>(x))); }

using CF = __complex__ float;
using CD = __complex__ double;
using CL = __complex__ long double;

// Rounds to double, so functions that pass through here have double accuracy, and a part beyond
// the double range becomes infinite.
inline CD to_d(CL z) { return make((double)__real__ z, (double)__imag__ z); }
inline CL to_l(CD z) { return make((long double)__real__ z, (long double)__imag__ z); }
inline CD fd(CF z) { return make((double)__real__ z, (double)__imag__ z); }
inline CF df(CD z) { return make((float)__real__ z, (float)__imag__ z); }

}  // namespace

// Pastes the double and float entry points from one template name: exp gives cexp and cexpf, both
// calling cexp_t. The long double versions are written out below because some of them go through
// double.
#define TARN_COMPLEX_FAMILY(name)                                                  \
  extern "C" CD c##name(CD z) { return c##name##_t<double>(z); }                   \
  extern "C" CF c##name##f(CF z) { return c##name##_t<float>(z); }

TARN_COMPLEX_FAMILY(exp)
TARN_COMPLEX_FAMILY(sinh)
TARN_COMPLEX_FAMILY(cosh)
TARN_COMPLEX_FAMILY(tanh)
TARN_COMPLEX_FAMILY(sin)
TARN_COMPLEX_FAMILY(cos)
TARN_COMPLEX_FAMILY(tan)
TARN_COMPLEX_FAMILY(log)
TARN_COMPLEX_FAMILY(asin)
TARN_COMPLEX_FAMILY(acos)
TARN_COMPLEX_FAMILY(atan)
TARN_COMPLEX_FAMILY(asinh)
TARN_COMPLEX_FAMILY(acosh)
TARN_COMPLEX_FAMILY(atanh)
TARN_COMPLEX_FAMILY(proj)

extern "C" CD csqrt(CD z) { return csqrt_t<double>(z); }
// csqrtf in double: no scaling is needed and the result rounds once.
extern "C" CF csqrtf(CF z) { return df(csqrt_t<double>(fd(z))); }

// long double: exp, hyperbolic, circular functions and sqrt through double.
extern "C" CL cexpl(CL z) { return to_l(cexp(to_d(z))); }
extern "C" CL csinhl(CL z) { return to_l(csinh(to_d(z))); }
extern "C" CL ccoshl(CL z) { return to_l(ccosh(to_d(z))); }
extern "C" CL ctanhl(CL z) { return to_l(ctanh(to_d(z))); }
extern "C" CL csinl(CL z) { return to_l(csin(to_d(z))); }
extern "C" CL ccosl(CL z) { return to_l(ccos(to_d(z))); }
extern "C" CL ctanl(CL z) { return to_l(ctan(to_d(z))); }
extern "C" CL csqrtl(CL z) { return to_l(csqrt(to_d(z))); }
// From here on the long double templates run directly and keep extended precision; casinhl uses
// csqrt_t<long double> inside, not csqrtl.
extern "C" CL clogl(CL z) { return clog_t<long double>(z); }
extern "C" CL casinl(CL z) { return casin_t<long double>(z); }
extern "C" CL cacosl(CL z) { return cacos_t<long double>(z); }
extern "C" CL catanl(CL z) { return catan_t<long double>(z); }
extern "C" CL casinhl(CL z) { return casinh_t<long double>(z); }
extern "C" CL cacoshl(CL z) { return cacosh_t<long double>(z); }
extern "C" CL catanhl(CL z) { return catanh_t<long double>(z); }
extern "C" CL cprojl(CL z) { return cproj_t<long double>(z); }

extern "C" CD cpow(CD x, CD y) { return cpow_t<double>(x, y); }
extern "C" CF cpowf(CF x, CF y) { return cpow_t<float>(x, y); }
// The log and the product are computed in long double, but cexpl narrows the exponent to double,
// which limits the accuracy and range of the result.
extern "C" CL cpowl(CL x, CL y) { return cexpl(cmul<long double>(y, clogl(x))); }

extern "C" double cabs(CD z) { return hypot(__real__ z, __imag__ z); }
extern "C" float cabsf(CF z) { return hypotf(__real__ z, __imag__ z); }
extern "C" long double cabsl(CL z) { return hypotl(__real__ z, __imag__ z); }
// A signed zero picks the side of the cut: -1 + 0i gives pi and -1 - 0i gives -pi.
extern "C" double carg(CD z) { return atan2(__imag__ z, __real__ z); }
extern "C" float cargf(CF z) { return atan2f(__imag__ z, __real__ z); }
extern "C" long double cargl(CL z) { return atan2l(__imag__ z, __real__ z); }
extern "C" double creal(CD z) { return __real__ z; }
extern "C" float crealf(CF z) { return __real__ z; }
extern "C" long double creall(CL z) { return __real__ z; }
extern "C" double cimag(CD z) { return __imag__ z; }
extern "C" float cimagf(CF z) { return __imag__ z; }
extern "C" long double cimagl(CL z) { return __imag__ z; }
// Negation also flips the sign of a zero imaginary part, which moves z to the other side of a
// branch cut.
extern "C" CD conj(CD z) { return make(__real__ z, -__imag__ z); }
extern "C" CF conjf(CF z) { return make(__real__ z, -__imag__ z); }
extern "C" CL conjl(CL z) { return make(__real__ z, -__imag__ z); }
